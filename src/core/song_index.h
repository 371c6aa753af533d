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

}  // namespace ac
