#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ac {

class GameObject;

inline constexpr int kMousePointerId = -1;

// Where a pointer is and what it pressed.
struct PointerEventData {
    int pointerId = kMousePointerId;
    Vec2 position;                 // reference layout
    Vec2 pressPosition;            // where it went down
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

}  // namespace ac
