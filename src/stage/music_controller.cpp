#include "stage/music_controller.h"

#include "core/content_paths.h"
#include "core/song_index.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/storage/resources.h"

#include <string>

namespace ac {

void MusicController::OnCreate() {
    if (!instance) instance = this;
}

void MusicController::OnStart() { checkMusic(); }

void MusicController::checkMusic() {
    const int song = StoredSongIndex();
    if (!IsCatalogueSong(song)) return;
    // The scene builder may have opened it already (its length sizes the beat track).
    if (!myclip) myclip = resources().LoadClip(content::InstrumentalPath(song));
    if (mysourcesong) mysourcesong->clip = myclip;
}

}  // namespace ac
