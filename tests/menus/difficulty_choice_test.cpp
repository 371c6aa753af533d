// The song list's difficulty choice: what it shows for each stored value, and
// that its buttons store and save the choice.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "menus/difficulty_choice.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

using test::SceneHarness;

struct ChoiceScene {
    Ref<DifficultyChoice> choice;
    Ref<Text> text;
    Ref<Button> normal, hard;
};

// Two buttons side by side at y 100..140 and the label, as a song list
// would lay them out, bound to the handlers the way a scene builder binds them.
ChoiceScene Build(Scene& s) {
    ChoiceScene c;
    auto button = [&](const char* name, float x) {
        GameObject& o = s.CreateObject(name);
        o.transform().SetLocalPosition({x + 50.0f, 120.0f, 0.0f});
        o.AddBehaviour<UIRect>()->size = {100.0f, 40.0f};
        o.AddBehaviour<Image>();
        return o.AddBehaviour<Button>();
    };
    c.normal = button("NormalButton", 100.0f);
    c.hard = button("HardButton", 300.0f);
    GameObject& label = s.CreateObject("DifficultyText");
    label.AddBehaviour<UIRect>()->size = {200.0f, 30.0f};
    c.text = label.AddBehaviour<Text>();
    c.choice = s.CreateObject("DifficultyChoice").AddBehaviour<DifficultyChoice>();
    c.choice->DifficultyText = c.text;
    c.choice->NormalButton = c.normal;
    c.choice->HardButton = c.hard;
    Ref<DifficultyChoice> choice = c.choice;
    c.normal->onClick.Subscribe(*c.choice, [choice] { choice->setNormal(); });
    c.hard->onClick.Subscribe(*c.choice, [choice] { choice->setHard(); });
    return c;
}

struct ShownCase {
    std::optional<int> stored;
    const char* shown;
    bool hard;
};

class DifficultyShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(DifficultyShown, StartShowsTheStoredChoice) {
    SceneHarness h;
    if (GetParam().stored) h.engine().store().SetInt("difficulty", *GetParam().stored);
    ChoiceScene c;
    h.Load([&](Scene& s) { c = Build(s); });
    h.Step();
    EXPECT_EQ(c.text->text, GetParam().shown);
    EXPECT_EQ(c.normal->interactable, GetParam().hard);
    EXPECT_EQ(c.hard->interactable, !GetParam().hard);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, DifficultyShown,
                         ::testing::Values(ShownCase{std::nullopt, "Normal", false}, ShownCase{0, "Normal", false},
                                           ShownCase{1, "Hard", true}, ShownCase{7, "Normal", false},
                                           ShownCase{-1, "Normal", false}));

TEST(DifficultyChoice, ButtonsStoreAndSaveTheChoice) {
    SceneHarness h;
    ChoiceScene c;
    h.Load([&](Scene& s) { c = Build(s); });
    h.Step();
    h.Click({350, 120});  // Hard
    EXPECT_EQ(h.engine().store().GetInt("difficulty"), 1);
    EXPECT_EQ(Store::Open(h.dataFolder()).GetInt("difficulty"), 1) << "saved at once";
    EXPECT_EQ(c.text->text, "Hard");
    EXPECT_FALSE(c.hard->interactable);
    EXPECT_TRUE(c.normal->interactable);

    h.Click({350, 120});  // Hard again: the button no longer takes clicks
    EXPECT_EQ(h.engine().store().GetInt("difficulty"), 1);
    h.Click({150, 120});  // Normal
    EXPECT_EQ(h.engine().store().GetInt("difficulty"), 0);
    EXPECT_TRUE(h.engine().store().HasKey("difficulty"));
    EXPECT_EQ(Store::Open(h.dataFolder()).GetInt("difficulty"), 0);
    EXPECT_EQ(c.text->text, "Normal");
    EXPECT_TRUE(c.hard->interactable);
    EXPECT_FALSE(c.normal->interactable);
}

}  // namespace
}  // namespace ac
