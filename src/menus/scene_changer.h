#pragma once
// Scene loads used by the menus: straight to a scene, or through the loading
// screen, which loads NextSceneName in the background.

#include <string>

namespace ac {

class SceneChanger {
public:
    // Empty until LoadSceneWithLoadingScreen; held in memory only.
    static inline std::string NextSceneName;
    static inline std::string LoadingScreenSceneName = "[LoadingScreen]";

    // Replaces the current scene at the end of the frame.
    static void LoadScene(const std::string& sceneName);
    // Keeps the name for the loading screen, then loads the loading screen.
    static void LoadSceneWithLoadingScreen(const std::string& sceneName);
};

}  // namespace ac
