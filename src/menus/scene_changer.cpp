/*
 * Hands scene loads to the engine; the two indirect ones first record the destination, in memory
 * or in the store, for the scene in between to read.
 */
#include "menus/scene_changer.h"

#include "menus/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

void SceneChanger::LoadScene(const std::string& sceneName) { scenes().LoadScene(sceneName); }

void SceneChanger::LoadSceneWithLoadingScreen(const std::string& sceneName) {
    NextSceneName = sceneName;
    scenes().LoadScene(LoadingScreenSceneName);
}

void LoadThroughTransition(std::string_view next) {
    store().SetString("nextscene", next);
    scenes().LoadScene(scene_names::kTransition);
}

}  // namespace ac
