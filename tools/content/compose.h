#pragma once
// Writes a song's score from its seed: form, harmony, drums, bass, chords and
// the call-and-response melody.

#include "score.h"

namespace ac::gen {

Score Compose(const SongPlan& plan);

// Shortest sung length that counts as a sustained (hold) note, in seconds.
inline constexpr double kHoldMinSeconds = 0.36;

}  // namespace ac::gen
