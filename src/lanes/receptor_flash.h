#pragma once
// A receptor's flash: its glow lights up in FlashColor when the lane hits and
// fades out over FlashSeconds. The lane controller finds it on the receptor.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ac {

class SpriteRenderer;

class ReceptorFlash final : public BehaviourOf<ReceptorFlash> {
public:
    Ref<SpriteRenderer> Glow;  // drawn over the receptor; invisible between flashes
    Color FlashColor{1.0f, 1.0f, 1.0f, 1.0f};
    float FlashSeconds = 0.15f;  // scaled game time, so a paused match holds its flash

    // Lights the glow at full strength; a flash in progress starts over.
    void Flash();
    // 1 at a flash, falling linearly to 0 after FlashSeconds.
    float strength() const { return strength_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowStrength();
    float strength_ = 0.0f;
};

}  // namespace ac
