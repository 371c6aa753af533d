#pragma once
// The song being played: the stored integer "play", written by the song list
// and the results panel before the song scene loads (0 when absent). It may
// lie outside the song table; every reader falls back as its behaviour says.

namespace ac {

int StoredSongIndex();

}  // namespace ac
