#pragma once
// The song being played: the stored integer "play", written by the song list
// and the results panel before the song scene loads (0 when absent). It may
// lie outside the song table; every reader falls back as its behaviour says.

namespace ac {

int StoredSongIndex();

// The chart difficulty the song list chose: the stored integer "difficulty",
// 1 for the hard charts (content::kDifficultyHard), anything else (absent
// too) the normal ones.
int StoredDifficulty();

// Whether the next match is played by two players (free play's "2 PLAYERS"):
// the stored integer "players" is 2. Story mode and a fresh store play alone.
bool StoredTwoPlayers();

// The note speed: how many times faster than the charts' own pace the
// arrows travel to their receptors, from 0.5 to 3 in steps of 0.1 (the
// stored float "NoteSpeed"; absent or out of range reads as the nearest
// allowed value, absent as 1). It never moves when a note is due or how it
// is judged.
inline constexpr float kMinNoteSpeed = 0.5f;
inline constexpr float kMaxNoteSpeed = 3.0f;
inline constexpr float kNoteSpeedStep = 0.1f;
float StoredNoteSpeed();
// A note speed on the allowed steps.
float ClampNoteSpeed(float speed);

}  // namespace ac
