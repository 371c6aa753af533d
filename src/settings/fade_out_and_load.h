#pragma once
// A full-screen cover that fades in when its object is shown and then loads
// the next scene: what follows the settings screen's FadeOutObject.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <string>

namespace ac {

class Image;

class FadeOutAndLoad final : public BehaviourOf<FadeOutAndLoad> {
public:
    Ref<Image> Cover;          // its alpha goes from 0 to 1
    float FadeSeconds = 0.5f;  // unscaled
    std::string NextScene;

    void OnEnable() override;
    void OnUpdate() override;

private:
    float elapsed_ = 0.0f;
    bool loading_ = false;
};

}  // namespace ac
