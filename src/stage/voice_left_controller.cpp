#include "stage/voice_left_controller.h"

#include "core/content_paths.h"
#include "core/song_index.h"
#include "core/song_table.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/storage/resources.h"

#include <string>

namespace ac {

void VoiceLeftController::checkVoice() {
    const int index = StoredSongIndex();
    const SongRow* song = SongOf(index);
    if (!song) return;
    switch (song->vocal) {
        case VocalChoice::EmptyPath:
            // The empty path names no clip: the source is left without one.
            myclip = resources().LoadClip("");
            if (mysourcevoice) {
                mysourcevoice->clip = myclip;
                mysourcevoice->mute = true;
            }
            break;
        case VocalChoice::SongClip:
            myclip = resources().LoadClip(content::VoicesPath(index));
            if (mysourcevoice) {
                mysourcevoice->clip = myclip;
                mysourcevoice->mute = false;
            }
            break;
        case VocalChoice::MuteOnly:
            if (mysourcevoice) mysourcevoice->mute = true;
            break;
    }
}

}  // namespace ac
