#include "core/song_index.h"

#include "platform/engine.h"
#include "platform/store.h"

namespace ac {

int StoredSongIndex() { return store().GetInt("play"); }

}  // namespace ac
