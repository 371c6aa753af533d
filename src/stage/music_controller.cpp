#include "stage/music_controller.h"

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "stage/song_catalogue.h"

#include <string>

namespace ac {

void MusicController::OnCreate() {
    if (!instance) instance = this;
}

void MusicController::OnStart() { checkMusic(); }

void MusicController::checkMusic() {
    const SongEntry* song = SongOf(StoredSongIndex());
    if (!song) return;
    myclip = resources().LoadClip(song->instrumental);
    if (mysourcesong) mysourcesong->clip = myclip;
}

}  // namespace ac
