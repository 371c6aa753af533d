#include "menus/game_over_manager.h"

#include "menus/scene_changer.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"

namespace ac {

void GameOverManager::playNextSong() {
    time().SetTimeScale(1.0f);
    const int played = store().GetInt("play");
    nextSong = played + 1;
    store().SetInt("play", nextSong);
    store().Save();
    store().SetString("nextscene", "SongScene");
    scenes().LoadScene("TransitionScene");
}

void GameOverManager::restartSong() {
    time().SetTimeScale(1.0f);
    SceneChanger::LoadScene(scenes().currentSceneName());
}

void GameOverManager::goSongsScene() {
    time().SetTimeScale(1.0f);
    store().SetString("nextscene", "SongsList");
    scenes().LoadScene("TransitionScene");
}

void GameOverManager::rate() {
    store().SetInt("updateok", 1);
    store().Save();
    engine().OpenURL(linkGame);
}

}  // namespace ac
