#include "menus/scene_changer.h"

#include "platform/engine.h"
#include "platform/scene.h"

namespace ac {

void SceneChanger::LoadScene(const std::string& sceneName) { scenes().LoadScene(sceneName); }

void SceneChanger::LoadSceneWithLoadingScreen(const std::string& sceneName) {
    NextSceneName = sceneName;
    scenes().LoadScene(LoadingScreenSceneName);
}

}  // namespace ac
