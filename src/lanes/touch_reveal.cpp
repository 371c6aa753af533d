#include "lanes/touch_reveal.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"

namespace ac {

void TouchReveal::OnStart() { Show(engine().display().touchScreen); }

void TouchReveal::OnUpdate() {
    if (shown_) return;
    for (const PointerEvent& e : input().pointerEvents()) {
        if (e.pointerId != kMousePointerId) {
            Show(true);
            return;
        }
    }
}

void TouchReveal::Show(bool shown) {
    shown_ = shown;
    Color hidden = ShownColor;
    hidden.a = 0.0f;
    for (const Ref<Image>& image : Images) {
        if (image) image->color = shown ? ShownColor : hidden;
    }
}

}  // namespace ac
