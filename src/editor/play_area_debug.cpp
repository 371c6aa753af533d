#include "editor/play_area_debug.h"

#include "platform/ui/text.h"

namespace ac {

void PlayAreaDebug::OnUpdate() {
    if (Display) Display->text = kPlayAreaLabel;
}

}  // namespace ac
