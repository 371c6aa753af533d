#pragma once

// The screen-space UI, laid out in the 1280 x 720 reference layout: x right,
// y up, origin at the bottom-left corner (the frame of Camera screen points).
// A UI object's Transform places it: its world position is a point of the
// layout in reference pixels, its scale multiplies its size; parenting works
// as for any object. The SDL backend scales the layout to the window.
//
// Draw order: UI is drawn over the stage, canvas by canvas (Canvas
// sortingOrder, then scene order), and within a canvas in hierarchy order,
// parents before children, siblings in creation order. Pointer hit tests go
// the other way: the topmost raycast target under the pointer wins, and the
// event goes to the first object from it up through its parents that handles
// it. An open dropdown's list is on top of everything.
//
// Pointers: the mouse is pointer kMousePointerId, each touch finger its own
// pointer id; every pointer is pressed, released and tracked on its own.
// Selection: a pointer going down selects the first selectable (Button,
// Dropdown, InputField, interactable) from the hit object upwards, or clears
// the selection when there is none. The selected object gets
// OnUpdateSelected every frame in the UI phase.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"

namespace ac {

class Dropdown;
class FocusPanel;
class GameObject;
class Input;

// The UI event dispatcher; the engine owns one and runs ProcessFrame in the
// UI pointer-events phase of every frame.
class UISystem {
public:
    // Pointer events of this frame (from the Input model) go to their objects:
    // down, then up and click, in the order they happened; then the selected
    // input field takes this frame's typed text (Input::inputString) and
    // editing keys; then the selected object gets OnUpdateSelected.
    void ProcessFrame(Input& input);

    Ref<GameObject> selectedObject() const { return selected_; }
    // The selected object is an input field being edited: the keyboard is the
    // player's typing, so shortcuts (notes, volume) leave it alone.
    bool typingInTextField() const;
    // Deselects the old (ending an input field's edit) and selects the new.
    void SetSelectedGameObject(Ref<GameObject> object);

    // The topmost raycast target under a reference-layout point, or empty.
    Ref<GameObject> Raycast(Vec2 point) const;
    // Every raycast target under the point, topmost first.
    std::vector<Ref<GameObject>> RaycastAll(Vec2 point) const;

    // For the state tints: a pointer is down on the object / the mouse was
    // over it when this frame's pointer events were handled.
    bool IsPressed(const GameObject& object) const;
    bool IsHovered(const GameObject& object) const;
    // The dropdown whose list is open, if any (at most one at a time).
    Ref<Dropdown> openDropdown() const { return open_; }

    // Keyboard focus (FocusPanel, focus_panel.h): the focused button, drawn
    // with a frame.
    Ref<GameObject> focusedObject() const { return focus_; }
    bool IsFocused(const GameObject& object) const { return focus_ && focus_.get() == &object; }
    void SetFocus(Ref<GameObject> object) { focus_ = std::move(object); }
    // The panel on top and the buttons the focus moves between now, in draw
    // order; found from the enabled panels' own lists.
    Ref<FocusPanel> FocusedPanel() const;
    std::vector<GameObject*> FocusCandidates() const;

    // The pointer's press ends without a click (a drag took it over).
    void CancelPress(int pointerId);
    // Whether a pointer is down.
    bool IsPointerDown(int pointerId) const;

    // Forget every pointer, the selection and the focus (scene change).
    void Reset();

private:
    friend class Dropdown;
    friend class FocusPanel;
    struct PointerState {
        int id = 0;
        Vec2 position;
        Vec2 pressPosition;
        bool down = false;
        Ref<GameObject> press;
    };
    PointerState& Pointer(int id);
    void PointerDown(PointerState& pointer);
    void PointerUp(PointerState& pointer);
    bool DropdownTakes(PointerState& pointer);
    void EditSelected(Input& input);
    void NavigateFocus(const Input& input);
    void AddPanel(FocusPanel& panel);
    void RemovePanel(const FocusPanel& panel);

    // By pointer id: a touch screen may hold any number of fingers down, and
    // each event finds its own at once.
    std::unordered_map<int, PointerState> pointers_;
    // The objects some pointer holds pressed, gathered when first asked after
    // a change (the draw list asks for every button each frame).
    mutable std::unordered_set<const GameObject*> pressed_;
    mutable bool pressedStale_ = true;
    Ref<GameObject> selected_;
    Ref<Dropdown> open_;
    Ref<GameObject> hover_;                // what the mouse points at, found once per frame
    Ref<GameObject> focus_;                // keyboard focus
    std::vector<Ref<FocusPanel>> panels_;  // enabled, in the order they were
    Ref<FocusPanel> topPanel_;             // the panel on top at the last frame
    bool focusSettled_ = false;            // a frame ran since the last Reset
    Vec2 mouse_{-1.0f, -1.0f};
};

// UI objects (active, with a UIRect and something to show or hit) of every
// loaded scene in draw order: by canvas order, then hierarchy order.
std::vector<GameObject*> UIObjectsInDrawOrder();
// Whether a reference point lies inside the object's UIRect, rotation and
// scale included (false without a UIRect).
bool UIContains(const GameObject& object, Vec2 point);

// Where a scripted tap on the UI object named `name` lands: the centre of the
// topmost drawn, active object of that name. Nothing when there is none, when
// its centre is off the layout or when another object covers it there;
// `why` then says which.
std::optional<Vec2> UITapPoint(std::string_view name, std::string* why = nullptr);

}  // namespace ac
