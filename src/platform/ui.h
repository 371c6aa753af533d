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

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/render.h"

namespace ac {

class GameObject;
class Input;

inline constexpr int kMousePointerId = -1;

// An axis-aligned rectangle of the reference layout (y up).
struct UIRectArea {
  float x = 0.0f;  // left
  float y = 0.0f;  // bottom
  float width = 0.0f;
  float height = 0.0f;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// The rectangle of a UI object: `size` reference pixels before the object's
// world scale, placed so that `pivot` (0..1 of the rectangle; 0,0 the
// bottom-left corner) sits at the object's world position.
class UIRect : public BehaviourOf<UIRect> {
 public:
  Vec2 size{100.0f, 100.0f};
  Vec2 pivot{0.5f, 0.5f};

  float width() const { return size.x; }
  float height() const { return size.y; }
  void SetWidth(float w) { size.x = w; }
  void SetHeight(float h) { size.y = h; }
  // The rectangle as drawn (world scale applied; a negative scale flips it
  // about the pivot but the area stays a proper rectangle).
  UIRectArea worldRect() const;
  bool Contains(Vec2 referencePoint) const { return worldRect().Contains(referencePoint); }
};

// Groups UI under an object: everything below it draws in its sortingOrder
// (higher on top). UI outside any canvas draws at order 0.
class Canvas : public BehaviourOf<Canvas> {
 public:
  int sortingOrder = 0;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class FontStyle { Normal, Bold };

// A text inside its object's UIRect. fontSize is in reference pixels; long
// lines wrap at the rectangle's width when `wrap` is set, otherwise they run
// past it. Lines break at '\n' either way.
class Text : public BehaviourOf<Text> {
 public:
  std::string text;
  int fontSize = 14;
  Color color{0.196f, 0.196f, 0.196f, 1.0f};
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool wrap = true;
  bool raycastTarget = true;
};

// An image filling its object's UIRect, tinted by `color`; without a sprite
// it is a plain rectangle of that colour.
class Image : public BehaviourOf<Image> {
 public:
  std::string sprite;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;
  std::shared_ptr<Material> material;
};

// Tints of a selectable's Image by state (multiplied with the image colour).
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Where a pointer is and what it pressed.
struct PointerEventData {
  int pointerId = kMousePointerId;
  Vec2 position;       // reference layout
  Vec2 pressPosition;  // where it went down
  Ref<GameObject> pointerPress;  // the object that took the pointer-down (may be empty)
  Ref<GameObject> hovered;       // the topmost raycast target under the pointer
};

// Handlers a behaviour implements to receive UI events; the UI finds them on
// the objects it dispatches to (every enabled behaviour of the object that
// implements the interface gets the call, in creation order).
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected() = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

// A clickable control: a click (pointer down and up on it, interactable)
// fires onClick. Its Image (same object) shows the state tints.
class Button : public BehaviourOf<Button> {
 public:
  bool interactable = true;
  ColorBlock colors;
  Event<> onClick;
};

// A closed dropdown shows the chosen option; a click opens the list of
// options below it (above it when there is no room), a click on an option
// chooses it, a click anywhere else closes the list.
class Dropdown : public BehaviourOf<Dropdown> {
 public:
  bool interactable = true;
  ColorBlock colors;
  std::vector<std::string> options;
  int fontSize = 14;
  Color textColor{0.196f, 0.196f, 0.196f, 1.0f};
  Color listColor{1.0f, 1.0f, 1.0f, 1.0f};
  float itemHeight = 0.0f;  // reference pixels per option in the list; 0 = the dropdown's height
  Event<int> onValueChanged;

  int value() const { return value_; }
  // Clamped to the options; fires onValueChanged when the value changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  const std::string& captionText() const;  // the shown option ("" without options)

  bool isExpanded() const { return expanded_; }
  void Show();
  void Hide();
  // The list rectangle and one option's row while expanded (reference layout).
  UIRectArea ListArea() const;
  UIRectArea ItemArea(int index) const;
  float ItemHeight() const;

 private:
  int value_ = 0;
  bool expanded_ = false;
};

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

// A one-line text box. While selected it takes typed text at its caret, and
// Backspace, Delete, Left, Right, Home and End; Enter ends the edit
// (onEndEdit, then deselected); losing the selection also ends it.
class InputField : public BehaviourOf<InputField> {
 public:
  bool interactable = true;
  ColorBlock colors;
  InputContentType contentType = InputContentType::Standard;
  int characterLimit = 0;  // 0 = no limit (counted in UTF-8 code points)
  int fontSize = 14;
  Color textColor{0.196f, 0.196f, 0.196f, 1.0f};
  std::string placeholder;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (filtered by content type and limit), caret to the end.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  int caretPosition() const { return caret_; }  // in code points, 0..length
  void SetCaretPosition(int position);
  bool isFocused() const { return focused_; }

  // Editing operations (the UI calls them for the selected field).
  void Insert(const std::string& utf8);
  void Backspace();
  void Delete();
  void MoveCaret(int delta);
  void Focus();
  void EndEdit();

 private:
  std::string Filter(const std::string& utf8, int roomLeft) const;

  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
};

// Marks a panel for keyboard focus: the arrow keys move a visible focus
// between the interactable buttons of the panel shown on top (the panel of
// the topmost such button), Enter or the keypad's Enter presses the focused
// one. Buttons outside every focus panel never take the keyboard focus, so
// screens that use the arrow keys for play keep them.
class FocusPanel : public BehaviourOf<FocusPanel> {};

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

  // Keyboard focus (FocusPanel): the focused button, drawn with a frame.
  Ref<GameObject> focusedObject() const { return focus_; }
  bool IsFocused(const GameObject& object) const { return focus_ && focus_.get() == &object; }
  void SetFocus(Ref<GameObject> object) { focus_ = std::move(object); }
  // The buttons the focus moves between now, in draw order.
  std::vector<GameObject*> FocusCandidates() const;

  // The pointer's press ends without a click (a drag took it over).
  void CancelPress(int pointerId);
  // Whether a pointer is down and, if so, on which object.
  bool IsPointerDown(int pointerId) const;

  // Forget every pointer, the selection and the focus (scene change).
  void Reset();

 private:
  friend class Dropdown;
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

  std::vector<PointerState> pointers_;
  Ref<GameObject> selected_;
  Ref<Dropdown> open_;
  Ref<GameObject> hover_;  // what the mouse points at, found once per frame
  Ref<GameObject> focus_;  // keyboard focus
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
