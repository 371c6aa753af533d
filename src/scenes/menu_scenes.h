#pragma once
// The scenes around the match: the splash (first scene), the home screen,
// the main menu, the transition scene, the loading screen and the song list.

namespace ac {

class SceneManager;

void RegisterMenuScenes(SceneManager& scenes);

void BuildSplashScene(class Scene& scene);
void BuildHomeScene(Scene& scene);
void BuildMainMenuScene(Scene& scene);
void BuildTransitionScene(Scene& scene);
void BuildLoadingScreenScene(Scene& scene);
void BuildSongsListScene(Scene& scene);

}  // namespace ac
