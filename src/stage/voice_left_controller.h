#pragma once
// Loads the song's vocal clip into the opponent side's vocal source, or mutes it.

#include "stage/voice_controller.h"

namespace ac {

class VoiceLeftController final : public VoiceControllerT<VoiceLeftController> {
public:
    // Song 0: the empty path, muted; 1..8 and 13..19: the song's vocal clip,
    // unmuted; 9..12: muted, nothing loaded; other indices: nothing.
    void checkVoice();
};

}  // namespace ac
