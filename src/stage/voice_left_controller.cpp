#include "stage/voice_left_controller.h"

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "stage/song_catalogue.h"

#include <string>

namespace ac {

void VoiceLeftController::checkVoice() {
    const SongEntry* song = SongOf(StoredSongIndex());
    if (!song) return;
    switch (song->vocalChoice) {
        case VocalChoice::EmptyPath:
            // The empty path names no clip: the source is left without one.
            myclip = resources().LoadClip("");
            if (mysourcevoice) {
                mysourcevoice->clip = myclip;
                mysourcevoice->mute = true;
            }
            break;
        case VocalChoice::SongClip:
            myclip = resources().LoadClip(song->vocal);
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
