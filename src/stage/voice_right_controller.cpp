#include "stage/voice_right_controller.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "platform/audio/audio_source.h"

namespace ac {

void VoiceRightController::checkVoice() {
    if (!IsCatalogueSong(StoredSongIndex()) || !mysourcevoice) return;
    mysourcevoice->mute = true;
}

}  // namespace ac
