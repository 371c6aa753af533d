#include "stage/voice_right_controller.h"

#include "platform/audio_source.h"
#include "stage/song_catalogue.h"

namespace ac {

void VoiceRightController::checkVoice() {
    if (!IsCatalogueSong(StoredSongIndex()) || !mysourcevoice) return;
    mysourcevoice->mute = true;
}

}  // namespace ac
