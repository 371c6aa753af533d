#include "core/song_index.h"

#include "core/content_paths.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

int StoredSongIndex() { return store().GetInt("play"); }

int StoredDifficulty() {
    return store().GetInt("difficulty") == content::kDifficultyHard ? content::kDifficultyHard
                                                                    : content::kDifficultyNormal;
}

}  // namespace ac
