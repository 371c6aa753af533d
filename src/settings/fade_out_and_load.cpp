#include "settings/fade_out_and_load.h"

#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

#include <algorithm>

namespace ac {

void FadeOutAndLoad::OnEnable() {
    elapsed_ = 0.0f;
    loading_ = false;
    if (Cover) Cover->color.a = 0.0f;
}

void FadeOutAndLoad::OnUpdate() {
    if (loading_) return;
    elapsed_ += time().unscaledDeltaTime();
    const float t = FadeSeconds > 0.0f ? std::min(1.0f, elapsed_ / FadeSeconds) : 1.0f;
    if (Cover) Cover->color.a = t;
    if (t < 1.0f) return;
    loading_ = true;
    if (!scenes().IsRegistered(NextScene)) {
        LogLine("Settings: no scene \"" + NextScene + "\" to go back to");
        return;
    }
    scenes().LoadScene(NextScene);
}

}  // namespace ac
