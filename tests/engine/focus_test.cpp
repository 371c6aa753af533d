// Keyboard focus over panels built from the UI's building blocks: which panel
// holds the keyboard, where the focus lands when a panel comes on top, and the
// panels' own lists of buttons.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

using namespace widgets;

// A screen with a menu panel of three buttons (a column) and a dialog of two
// (a row) over it, hidden; `pressed` collects the handlers Enter ran.
struct Screens {
    std::vector<std::string> pressed;
    Ref<GameObject> dialog;

    void Build(Scene& scene) {
        GameObject& root = UIObject(scene, "Root", nullptr, {640.0f, 360.0f}, {1280.0f, 720.0f});
        root.AddBehaviour<Canvas>();
        GameObject& menu = Panel(scene, root, "Menu", {0.0f, 0.0f}, {400.0f, 500.0f});
        for (int i = 0; i < 3; ++i) {
            const std::string name = "menu" + std::to_string(i);
            LabelButton(scene, menu, name, name, {0.0f, 150.0f - 150.0f * i},
                        [this, name] { pressed.push_back(name); });
        }
        GameObject& box = Panel(scene, root, "Dialog", {0.0f, 0.0f}, {700.0f, 300.0f});
        for (int i = 0; i < 2; ++i) {
            const std::string name = "dialog" + std::to_string(i);
            LabelButton(scene, box, name, name, {-170.0f + 340.0f * i, 0.0f},
                        [this, name] { pressed.push_back(name); });
        }
        box.SetActive(false);
        dialog = Ref<GameObject>(&box);
    }
};

std::string Focused(SceneHarness& h) {
    Ref<GameObject> focus = h.engine().ui().focusedObject();
    return focus ? focus->name() : "";
}

TEST(Focus, APanelThatComesOnTopTakesTheFocusAndGivesItBack) {
    SceneHarness h;
    Screens s;
    h.Load([&s](Scene& scene) { s.Build(scene); });
    h.Step();
    // The panel a scene starts with waits for the first arrow: it lands on the top button.
    EXPECT_EQ(Focused(h), "");
    h.Tap(Key::DownArrow);
    EXPECT_EQ(Focused(h), "menu0");
    h.Tap(Key::DownArrow);
    EXPECT_EQ(Focused(h), "menu1");

    // The dialog opens over it: its first button has the focus at once, and
    // Right then Enter presses the second.
    s.dialog->SetActive(true);
    h.Step();
    EXPECT_EQ(Focused(h), "dialog0");
    h.Tap(Key::RightArrow);
    h.Tap(Key::Return);
    EXPECT_EQ(s.pressed, std::vector<std::string>{"dialog1"});

    // Closed: the menu has its focus back where it was.
    s.dialog->SetActive(false);
    h.Step();
    EXPECT_EQ(Focused(h), "menu1");
    h.Tap(Key::Return);
    EXPECT_EQ(s.pressed, (std::vector<std::string>{"dialog1", "menu1"}));
}

TEST(Focus, TheTopPanelHoldsTheKeyboardEvenBeforeItHasAButton) {
    SceneHarness h;
    Screens s;
    h.Load([&s](Scene& scene) { s.Build(scene); });
    h.Step();
    h.Tap(Key::DownArrow);
    ASSERT_EQ(Focused(h), "menu0");
    // The dialog's buttons are off (an ad before its close button shows): the
    // menu under it hears nothing.
    for (const char* name : {"dialog0", "dialog1"}) s.dialog->FindChild(name)->SetActive(false);
    s.dialog->SetActive(true);
    h.Step();
    EXPECT_EQ(Focused(h), "");
    h.Tap(Key::DownArrow);
    h.Tap(Key::Return);
    EXPECT_EQ(Focused(h), "");
    EXPECT_TRUE(s.pressed.empty());
    // A button switched on later joins its panel; the first arrow lands on it.
    s.dialog->FindChild("dialog1")->SetActive(true);
    h.Step();
    h.Tap(Key::LeftArrow);
    EXPECT_EQ(Focused(h), "dialog1");
}

TEST(Focus, APanelsListFollowsItsButtons) {
    SceneHarness h;
    Screens s;
    h.Load([&s](Scene& scene) { s.Build(scene); });
    h.Step();
    GameObject& menu = *FindObject("Menu");
    auto panel = menu.GetBehaviour<FocusPanel>();
    EXPECT_EQ(panel->buttons().size(), 3u);  // the hidden dialog's are its own

    // A clone of the menu is a panel of its own with its own three buttons.
    Ref<GameObject> copy = Instantiate(menu, menu.parent());
    h.Step();
    EXPECT_EQ(copy->GetBehaviour<FocusPanel>()->buttons().size(), 3u);
    EXPECT_EQ(panel->buttons().size(), 3u);
    Destroy(*copy);
    h.Step();

    // A switched-off button leaves the list; the focus passes over it.
    FindObject("menu1")->SetActive(false);
    h.Step();
    EXPECT_EQ(panel->buttons().size(), 2u);
    h.Tap(Key::DownArrow);
    h.Tap(Key::DownArrow);
    EXPECT_EQ(Focused(h), "menu2");
    EXPECT_EQ(h.engine().ui().FocusCandidates().size(), 2u);
}

}  // namespace
}  // namespace ac::test
