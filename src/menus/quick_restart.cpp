/*
 * Arms on a fresh key press, adds up the hold and reloads the current scene once it reaches
 * HoldSeconds.
 */
#include "menus/quick_restart.h"

#include "menus/scene_changer.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace ac {

void QuickRestart::OnUpdate() {
    if (restarting_) return;
    const Input& in = input();
    const bool down = std::any_of(Keys.begin(), Keys.end(), [&](Key k) { return in.GetKeyDown(k); });
    const bool held = std::any_of(Keys.begin(), Keys.end(), [&](Key k) { return in.GetKey(k); });
    if (down) armed_ = true;
    // Swapping from one key to the other without a gap keeps the hold going.
    if (!held) armed_ = false;
    held_ = armed_ ? held_ + time().unscaledDeltaTime() : 0.0f;
    if (HintText) HintText->gameObject().SetActive(armed_);
    if (!armed_ || held_ < HoldSeconds) return;
    restarting_ = true;
    SceneChanger::LoadScene(scenes().currentSceneName());
    // From a paused match the scale is still 0, which would freeze the restarted song.
    time().SetTimeScale(1.0f);
}

}  // namespace ac
