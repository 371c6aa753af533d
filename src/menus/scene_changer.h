#pragma once
// Scene loads that the menus share: a plain load, and the load through the
// loading screen.

#include <string>

#include "platform/core/behaviour.h"

namespace ac {

class SceneChanger final : public BehaviourOf<SceneChanger> {
public:
    // The scene the loading screen goes on to; empty until the first
    // LoadSceneWithLoadingScreen. Held in memory only.
    static inline std::string NextSceneName;
    static inline std::string LoadingScreenSceneName = "[LoadingScreen]";

    // Replaces the current scene at the end of the frame.
    static void LoadScene(const std::string& sceneName);
    // Keeps `sceneName` in NextSceneName and loads the loading screen, which
    // loads it in the background.
    static void LoadSceneWithLoadingScreen(const std::string& sceneName);
};

// The menus' hand-off through the transition scene: "nextscene" = `next`,
// then "TransitionScene" loads. Not saved: a later save takes it along.
void LoadThroughTransition(std::string_view next);

}  // namespace ac
