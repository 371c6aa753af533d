#pragma once
// The lane speed every song is played with: arrow progress per second, so an
// arrow needs 1 / kNotesSpeed seconds (about 1.43 s) from its spawn point to
// its receptor. The song scene gives it to both lane controllers' NotesSpeed,
// and the content generator writes hold-note trails in the same unit
// (TrailLenght = sustain seconds x kNotesSpeed), so the two must agree.

namespace ac {

inline constexpr float kNotesSpeed = 0.7f;

}  // namespace ac
