#include "scenes/scenes.h"

#include "platform/scene.h"
#include "scenes/engine_demo.h"
#include "scenes/song_scene.h"
#include "scenes/showcase.h"

namespace ac {

namespace {
// The scene the game opens with.
constexpr std::string_view kFirstScene = "EngineDemo";
}  // namespace

void RegisterScenes(SceneManager& scenes) {
  scenes.Register("EngineDemo", BuildEngineDemo);
  scenes.Register(std::string(kSongSceneName), BuildSongScene);
  RegisterShowcase(scenes);
}

std::string_view FirstScene() { return kFirstScene; }

}  // namespace ac
