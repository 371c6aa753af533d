#pragma once
// The two difficulties of a song's charts. The hard chart plays every sung
// note of its side and adds chords on strong notes; the normal chart plays
// the strongest share of them, holding only the long sustains. Both sit on
// the sung onsets, so the audio is the same for both.

#include "score.h"

namespace ac::gen {

// Notes per second of a side's phrases that the normal chart aims at, by
// song difficulty 0 (first song) .. 1 (last).
inline double NormalDensity(double d) { return 1.5 + 2.5 * d; }
// Share of the sung notes that the hard chart doubles into a chord.
inline double ChordShare(double d) { return 0.05 + 0.35 * d; }
// Shortest sustain the normal chart still plays as a hold, in seconds.
inline constexpr double kNormalHoldMinSeconds = 0.65;

// Chooses the normal subset with its lanes and the hard chords, phrase by
// phrase; the melody's lanes (the hard chart's) must be set.
void WriteDifficulties(Score& score);

}  // namespace ac::gen
