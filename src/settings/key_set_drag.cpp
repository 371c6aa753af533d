#include "settings/key_set_drag.h"

#include "settings/main_ui_and_settings.h"

namespace ac {

// The press itself needs no work; taking it is what routes the pointer's
// release back here wherever it happens.
void KeySetDrag::OnPointerDown(const PointerEventData&) {}

void KeySetDrag::OnPointerUp(const PointerEventData& event) {
    if (!Screen) return;
    const float dx = event.position.x - event.pressPosition.x;
    if (dx >= DragDistance) {
        Screen->MoveSet(Set, 1);
    } else if (dx <= -DragDistance) {
        Screen->MoveSet(Set, -1);
    }
}

}  // namespace ac
