#include "core/song_index.h"

#include "core/content_paths.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace ac {

int StoredSongIndex() { return store().GetInt("play"); }

bool StoredTwoPlayers() { return store().GetInt("players") == 2; }

int StoredDifficulty() {
    return store().GetInt("difficulty") == content::kDifficultyHard ? content::kDifficultyHard
                                                                    : content::kDifficultyNormal;
}

}  // namespace ac
