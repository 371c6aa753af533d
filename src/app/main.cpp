// arrowclash: the game.

#include "app/app.h"
#include "platform/engine/engine.h"
#include "scenes/run_services.h"
#include "scenes/scenes.h"
#include "settings/stored_screen.h"

namespace {

// The game's scenes, and the window as the player left it, before the first
// scene loads.
void StartGame(ac::SceneManager& scenes) {
    ac::RegisterScenes(scenes);
    ac::ApplyStoredScreen(ac::engine());
}

}  // namespace

int main(int argc, char** argv) {
    return ac::RunApp(argc, argv, {StartGame, ac::FirstScene(), ac::SceneNames(), ac::StartRunIn});
}
