#pragma once
// Dragging a key set's picture sideways moves it one slot that way on the
// settings screen: a press on the picture that is let go at least
// DragDistance reference pixels to the left or right of where it went down.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"
#include "core/control_type.h"

namespace ac {

class MainUIAndSettings;

class KeySetDrag final : public BehaviourOf<KeySetDrag>, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<MainUIAndSettings> Screen;
    ControlType Set = ControlType::Keys;
    float DragDistance = 60.0f;

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
};

}  // namespace ac
