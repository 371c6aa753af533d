#pragma once
// The lane speed every song is played with: arrow progress per second, so an
// arrow needs 1 / kNotesSpeed seconds (about 1.43 s) from its spawn point to
// its receptor. The song scene gives it to both lane controllers' NotesSpeed,
// and the content generator writes hold-note trails in the same unit
// (TrailLenght = sustain seconds x kNotesSpeed), so the two must agree.

namespace ac {

inline constexpr float kNotesSpeed = 0.7f;

// Half-width of the hit window the shipped charts are spaced for, in progress
// units: the song scene gives it to both lane controllers' InputLeaniency
// (whose own 0.1 is only a construction default). A note can be hit from
// kInputLeaniency / kNotesSpeed seconds (about 0.143 s) before its time until
// as long after it.
inline constexpr float kInputLeaniency = 0.1f;

// Chart spacing, in seconds, per lane of one side. Two notes in one lane need
// more than two hit windows between them, or one press may fall inside both
// windows and take the wrong one.
// After a hold note's end the next head in its lane must still be outside the
// hit window when the key goes up, with a reaction time to spare: otherwise
// letting go of the first hold releases the second one early.
inline constexpr double kHitWindowSeconds = static_cast<double>(kInputLeaniency) / kNotesSpeed;
inline constexpr double kSameLaneMinSeconds = 0.30;                      // two windows are 0.286 s
inline constexpr double kAfterHoldMinSeconds = kHitWindowSeconds + 0.1;  // 0.243 s
static_assert(kSameLaneMinSeconds >= 2.0 * kHitWindowSeconds);

}  // namespace ac
