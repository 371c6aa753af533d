#include "menus/go_to_scene_in_time.h"

#include "menus/scene_changer.h"

namespace ac {

namespace {
Routine WaitThenLoad(float seconds, std::string scene) {
    co_await Wait(seconds);
    SceneChanger::LoadSceneWithLoadingScreen(scene);
}
}  // namespace

void GoToSceneInTime::OnStart() { StartRoutine(WaitThenLoad(Time, NextScene)); }

}  // namespace ac
