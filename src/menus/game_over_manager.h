#pragma once
// The results panels' buttons: on to the next song, play this one again, back
// to the song list, rate the game. The match end leaves the time scale at 0;
// every button that leaves the scene sets it back to 1 first.

#include "core/game_config.h"
#include "platform/core/behaviour.h"

#include <string>

namespace ac {

class GameOverManager final : public BehaviourOf<GameOverManager> {
public:
    std::string linkGame{config::kStoreLink};  // the store page
    int nextSong = 0;                          // the song index stored by the last playNextSong

    // Stores "play" + 1 (unbounded: after song 19 comes 20) and goes through
    // the transition scene to the song scene.
    void playNextSong();
    // Reloads the current scene by its own name.
    void restartSong();
    void goSongsScene();
    void rate();
};

}  // namespace ac
