// The UI model on the headless backend: layout, hit tests, pointer events,
// selection, buttons, dropdowns and input fields, driven through the Input
// model like a player would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

using test::SceneHarness;

// Places an Image of the given world area (y up, x and y its lower left corner). The object sits
// at the area's centre, which fits the middle pivot the tests rely on. The size is set unscaled,
// so under a parent with a scale other than 1 the panel would not cover the area asked for.
GameObject& Panel(Scene& s, const char* name, UIRectArea area, GameObject* parent = nullptr) {
    GameObject& o = s.CreateObject(name, parent);
    Vec3 at{area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0};
    // The area is in world coordinates but the position is local to the parent. Child at 100..200
    // in the raycast test has its centre at 150, and under Back, centred at 200, that becomes -50.
    if (parent) at = parent->transform().InverseTransformPoint(at);
    o.transform().SetLocalPosition(at);
    o.AddBehaviour<UIRect>()->size = {area.width, area.height};
    // The Image makes the panel both visible, as one quad, and a target for raycasts.
    o.AddBehaviour<Image>();
    return o;
}

// Records what reaches it.
class Probe : public BehaviourOf<Probe>,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IUpdateSelectedHandler {
public:
    // Events in order of arrival, each with its pointer id; presses made without a finger number
    // show up as -1.
    std::vector<std::string> log;
    // Frames in which this object was told that it holds the selection.
    int updates = 0;
    void OnPointerDown(const PointerEventData& e) override { log.push_back("down " + std::to_string(e.pointerId)); }
    void OnPointerUp(const PointerEventData& e) override { log.push_back("up " + std::to_string(e.pointerId)); }
    void OnPointerClick(const PointerEventData& e) override { log.push_back("click " + std::to_string(e.pointerId)); }
    void OnUpdateSelected() override { ++updates; }
};

TEST(UIRect, WorldRectFollowsPivotScaleAndParent) {
    SceneHarness h;
    Ref<UIRect> rect;
    h.Load([&](Scene& s) {
        GameObject& parent = s.CreateObject("Parent");
        parent.transform().SetLocalPosition({100, 100, 0});
        parent.transform().SetLocalScale({2, 2, 1});
        GameObject& child = s.CreateObject("Bar", &parent);
        child.transform().SetLocalPosition({10, 0, 0});
        rect = child.AddBehaviour<UIRect>();
        rect->size = {50, 20};
        rect->pivot = {0, 0.5f};  // grows to the right, as a bar half does
    });
    // The pivot lands at 100 + 10 * 2 = 120 across and at 100 up. The size doubles to 100 x 40.
    // Pivot x 0 puts the left edge on 120, and pivot y 0.5 puts the lower edge at 100 - 20 = 80.
    UIRectArea r = rect->worldRect();
    EXPECT_FLOAT_EQ(r.x, 120);
    EXPECT_FLOAT_EQ(r.y, 80);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 40);
    // The width is in local units, so 25 becomes 50 in the world. The left edge stays at 120,
    // where the pivot is, which is why 121 is inside and 119 outside.
    rect->SetWidth(25);
    EXPECT_FLOAT_EQ(rect->worldRect().width, 50);
    EXPECT_TRUE(rect->Contains({121, 81}));
    EXPECT_FALSE(rect->Contains({119, 81}));
}

TEST(UIRaycast, TopmostTargetWinsByCanvasThenHierarchyOrder) {
    SceneHarness h;
    GameObject *back = nullptr, *child = nullptr, *sibling = nullptr, *overlay = nullptr;
    h.Load([&](Scene& s) {
        GameObject& canvasB = s.CreateObject("CanvasB");
        // This canvas is created first, so its panel can come out on top through sortingOrder
        // alone and not through creation order.
        canvasB.AddBehaviour<Canvas>()->sortingOrder = 5;
        overlay = &Panel(s, "Overlay", {0, 0, 50, 50}, &canvasB);
        GameObject& canvasA = s.CreateObject("CanvasA");
        canvasA.AddBehaviour<Canvas>();
        back = &Panel(s, "Back", {0, 0, 400, 400}, &canvasA);
        child = &Panel(s, "Child", {100, 100, 100, 100}, back);
        sibling = &Panel(s, "Sibling", {150, 150, 100, 100}, &canvasA);
    });
    UISystem& ui = h.engine().ui();
    EXPECT_EQ(ui.Raycast({300, 300}).get(), back);
    EXPECT_EQ(ui.Raycast({120, 120}).get(), child);    // children over parents
    EXPECT_EQ(ui.Raycast({175, 175}).get(), sibling);  // later siblings over earlier
    EXPECT_EQ(ui.Raycast({10, 10}).get(), overlay);    // higher canvas order, though made first
    EXPECT_FALSE(ui.Raycast({500, 500}));
    // The point lies in Back (0..400), Child (100..200) and Sibling (150..250) but not in the
    // overlay (0..50). The hits come topmost first.
    const auto all = ui.RaycastAll({175, 175});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].get(), child);
    EXPECT_EQ(all[2].get(), back);

    // This takes the image out of hit tests but not out of drawing: its quad is still counted in
    // the draw list below.
    sibling->GetBehaviour<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.Raycast({175, 175}).get(), child);
    child->SetActive(false);
    EXPECT_EQ(ui.Raycast({175, 175}).get(), back);

    // Drawn in the same order: the overlay's canvas last.
    DrawList list;
    BuildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 12u);  // back, sibling (child inactive), overlay
    // With four vertices to a quad, the third quad starts at index 8. Its first two corners span x
    // 0 to 50, which is the overlay.
    EXPECT_FLOAT_EQ(list.vertices[8].x, 0.0f);
    EXPECT_FLOAT_EQ(list.vertices[9].x, 50.0f);
}

TEST(UIPointer, EventsBubbleToTheHandlerAndUpGoesWhereDownWent) {
    SceneHarness h;
    Ref<Probe> probe;
    h.Load([&](Scene& s) {
        GameObject& pad = Panel(s, "Pad", {0, 0, 200, 200});
        probe = pad.AddBehaviour<Probe>();
        Panel(s, "Label", {50, 50, 20, 20}, &pad);  // a child without handlers
    });
    // The press hits Label, which handles nothing, so it goes up to Pad. The release at (500, 500)
    // is over neither, yet Pad still gets it because it took the press.
    h.PointerDown({60, 60});
    h.Step();
    h.PointerUp({500, 500});  // released outside: up, but no click
    h.Step();
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down -1", "up -1"}));
    probe->log.clear();
    h.Click({10, 10});
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down -1", "up -1", "click -1"}));
}

TEST(UIPointer, EachFingerIsItsOwnPointer) {
    SceneHarness h;
    Ref<Probe> left, right;
    h.Load([&](Scene& s) {
        left = Panel(s, "L", {0, 0, 100, 100}).AddBehaviour<Probe>();
        right = Panel(s, "R", {200, 0, 100, 100}).AddBehaviour<Probe>();
    });
    // Both presses are queued before one step, and the fingers then lift in the opposite order, so
    // each release has to be matched to its press by pointer id.
    h.PointerDown({50, 50}, 0);
    h.PointerDown({250, 50}, 1);
    h.Step();
    h.PointerUp({250, 50}, 1);
    h.Step();
    h.PointerUp({50, 50}, 0);
    h.Step();
    EXPECT_EQ(left->log, (std::vector<std::string>{"down 0", "up 0", "click 0"}));
    EXPECT_EQ(right->log, (std::vector<std::string>{"down 1", "up 1", "click 1"}));
}

TEST(UISelection, PressSelectsTheButtonWhichGetsPerFrameCallsUntilDeselected) {
    SceneHarness h;
    Ref<Probe> a, b;
    h.Load([&](Scene& s) {
        GameObject& ao = Panel(s, "A", {0, 0, 100, 100});
        ao.AddBehaviour<Button>();
        a = ao.AddBehaviour<Probe>();
        GameObject& bo = Panel(s, "B", {200, 0, 100, 100});
        bo.AddBehaviour<Button>();
        b = bo.AddBehaviour<Probe>();
        Panel(s, "Empty", {400, 0, 100, 100});
    });
    UISystem& ui = h.engine().ui();
    h.PointerDown({50, 50}, 0);
    // The press is handled before the per-frame call of the same step, so three steps give three
    // updates, not two.
    h.Step(3);
    EXPECT_EQ(ui.selectedObject().get(), &a->gameObject());
    EXPECT_EQ(a->updates, 3);
    // A second finger on B takes the selection: only one object holds it.
    h.PointerDown({250, 50}, 1);
    // The selection moves before the calls of that first step go out: A stays at 3 and B gets
    // both.
    h.Step(2);
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(b->updates, 2);
    // A's finger still lifts on A.
    h.PointerUp({50, 50}, 0);
    h.Step();
    // The click follows the finger's own press, not the selection, which B holds by now.
    EXPECT_EQ(a->log.back(), "click 0");
    // Pressing where nothing is selectable clears the selection.
    h.PointerUp({250, 50}, 1);
    // Empty has an Image and so is hit, but it has no Button to select.
    h.PointerDown({450, 50});
    h.Step();
    EXPECT_FALSE(ui.selectedObject());
    // Counted after the step that cleared the selection, so that whatever B received until then
    // does not matter.
    const int before = b->updates;
    h.Step(2);
    EXPECT_EQ(b->updates, before);
}

TEST(UIButton, ClickFiresOnlyWhenInteractable) {
    SceneHarness h;
    Ref<Button> button;
    int clicks = 0;
    h.Load([&](Scene& s) { button = Panel(s, "B", {100, 100, 100, 40}).AddBehaviour<Button>(); });
    button->onClick.Subscribe([&] { ++clicks; });
    h.Click({150, 120});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    h.Click({150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(h.engine().ui().selectedObject());  // a disabled button is not selected
    button->interactable = true;
    // Down on the button, up beside it: no click.
    h.PointerDown({150, 120});
    h.Step();
    // The button spans x 100..200, so this release is beside it.
    h.PointerUp({300, 120});
    h.Step();
    EXPECT_EQ(clicks, 1);
}

TEST(UIButton, StateTintsShowOnItsImage) {
    SceneHarness h;
    Ref<Button> button;
    h.Load([&](Scene& s) { button = Panel(s, "B", {0, 0, 100, 100}).AddBehaviour<Button>(); });
    // Builds a new list on each call. The panel is the scene's sole image, so vertex 0 is its own,
    // and at() throws if nothing was drawn.
    auto alphaOfFirstVertex = [] {
        DrawList list;
        BuildDrawList(list);
        return list.vertices.at(0).a;
    };
    EXPECT_EQ(alphaOfFirstVertex(), 255);
    // No step runs before the next list is built, so the tint has to follow the flag at once.
    button->interactable = false;
    EXPECT_EQ(alphaOfFirstVertex(), ColorByte(0.5f));
}

TEST(UIDropdown, ClickOpensChoosingAnOptionFiresAndClosesOutsideClickCloses) {
    SceneHarness h;
    Ref<Dropdown> dropdown;
    std::vector<int> changes;
    h.Load([&](Scene& s) { dropdown = Panel(s, "D", {100, 500, 200, 40}).AddBehaviour<Dropdown>(); });
    dropdown->AddOptions({"a", "b", "c"});
    dropdown->onValueChanged.Subscribe([&](int v) { changes.push_back(v); });
    h.Click({200, 520});
    ASSERT_TRUE(dropdown->isExpanded());
    EXPECT_EQ(h.engine().ui().openDropdown(), dropdown);
    // The list hangs below: option 2 is the third row of 40 under y = 500.
    const UIRectArea third = dropdown->ItemArea(2);
    EXPECT_FLOAT_EQ(third.y, 380.0f);
    h.Click(third.center());
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText(), "c");
    EXPECT_EQ(changes, std::vector<int>{2});

    h.Click({200, 520});
    ASSERT_TRUE(dropdown->isExpanded());
    // Far from both the box and its list: the click closes the list and leaves the value alone, so
    // no second change is recorded.
    h.Click({900, 100});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(changes.size(), 1u);

    // 7 becomes 2, which is already the value, so the handler is not called.
    dropdown->SetValue(7);  // clamped to the last option: no change
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(changes.size(), 1u);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(dropdown->captionText(), "");
}

TEST(UIInputField, TakesTypedTextWhileSelectedAndEndsOnEnter) {
    SceneHarness h;
    Ref<InputField> field;
    std::vector<std::string> ended;
    h.Load([&](Scene& s) { field = Panel(s, "F", {0, 0, 300, 40}).AddBehaviour<InputField>(); });
    field->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });
    h.input().QueueText("ignored");  // not selected yet
    // Text that arrives while nothing is selected is dropped, not kept: it does not turn up after
    // the click either.
    h.Step();
    EXPECT_EQ(field->text(), "");
    h.Click({150, 20});
    EXPECT_TRUE(field->isFocused());
    h.input().QueueText("Grüße");
    h.Step();
    EXPECT_EQ(field->text(), "Grüße");
    // The caret counts characters, not bytes: the text has 5 characters in 7 bytes of UTF-8.
    EXPECT_EQ(field->caretPosition(), 5);
    // Leaves "Grüß" with the caret at 4. The left arrow moves it to 3, between ü and ß, so the
    // next backspace takes the ü and keeps the ß.
    h.Tap(Key::Backspace);
    h.Tap(Key::LeftArrow);
    h.Tap(Key::Backspace);  // removes the two-byte ü
    EXPECT_EQ(field->text(), "Grß");
    // Return ends the edit, gives up the selection and reports the final text once.
    h.Tap(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(h.engine().ui().selectedObject());
    EXPECT_EQ(ended, std::vector<std::string>{"Grß"});
}

TEST(UIInputField, NumberFieldsAndLimitsFilterWhatIsTyped) {
    SceneHarness h;
    Ref<InputField> field;
    h.Load([&](Scene& s) { field = Panel(s, "F", {0, 0, 300, 40}).AddBehaviour<InputField>(); });
    struct Case {
        InputContentType type;
        int limit;
        const char* typed;
        const char* expected;
    };
    // Unfit characters are skipped one by one and the rest goes in. In "1.5.6,7" the first point
    // stays, and the second point and the comma, another separator, are dropped. In "x-0,25" the x
    // is dropped first, so the minus still stands at the start. A limit of 0 means no limit.
    for (Case c : {Case{InputContentType::IntegerNumber, 0, "-12a3-4", "-1234"},
                   Case{InputContentType::DecimalNumber, 0, "1.5.6,7", "1.567"},
                   Case{InputContentType::DecimalNumber, 0, "x-0,25", "-0,25"},
                   Case{InputContentType::Standard, 4, "abcdef", "abcd"},
                   Case{InputContentType::Standard, 0, "two\nlines", "twolines"}}) {
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // Emptied before each case, since Insert adds at the caret to whatever the field holds.
        field->SetText("");
        field->Insert(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
    }
    field->contentType = InputContentType::IntegerNumber;
    field->characterLimit = 0;
    field->SetText("42");
    // Moves the caret in front of the 4, the one place where a minus is accepted.
    field->SetCaretPosition(0);
    field->Insert("-");
    EXPECT_EQ(field->text(), "-42");
    // Now the caret is behind the minus, in "-|42", so a second one is refused.
    field->SetCaretPosition(1);
    field->Insert("-");  // a minus only at the start
    EXPECT_EQ(field->text(), "-42");
}

}  // namespace
}  // namespace ac
