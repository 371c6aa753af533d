#include "lanes/receptor_flash.h"

#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"

#include <algorithm>

namespace ac {

void ReceptorFlash::Flash() {
    strength_ = 1.0f;
    ShowStrength();
}

void ReceptorFlash::OnStart() { ShowStrength(); }

void ReceptorFlash::OnUpdate() {
    if (strength_ <= 0.0f) return;
    // A flash of no length is over at the next frame.
    const float fall = FlashSeconds > 0.0f ? time().deltaTime() / FlashSeconds : 1.0f;
    strength_ = std::max(0.0f, strength_ - fall);
    ShowStrength();
}

void ReceptorFlash::ShowStrength() {
    if (Glow) Glow->color = FlashColor.WithAlpha(FlashColor.a * strength_);
}

}  // namespace ac
