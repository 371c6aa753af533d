#include "core/song_index.h"

#include "core/content_paths.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"

#include <algorithm>
#include <cmath>

namespace ac {

int StoredSongIndex() { return store().GetInt("play"); }

float ClampNoteSpeed(float speed) {
    if (!std::isfinite(speed)) return 1.0f;
    const float steps = std::round(std::clamp(speed, kMinNoteSpeed, kMaxNoteSpeed) / kNoteSpeedStep);
    return steps * kNoteSpeedStep;
}

float StoredNoteSpeed() { return store().HasKey("NoteSpeed") ? ClampNoteSpeed(store().GetFloat("NoteSpeed")) : 1.0f; }

bool StoredTwoPlayers() { return store().GetInt("players") == 2; }

int StoredDifficulty() {
    return store().GetInt("difficulty") == content::kDifficultyHard ? content::kDifficultyHard
                                                                    : content::kDifficultyNormal;
}

}  // namespace ac
