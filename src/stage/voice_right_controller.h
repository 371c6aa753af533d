#pragma once
// Mutes the player side's vocal source.

#include "stage/voice_controller.h"

namespace ac {

class VoiceRightController final : public VoiceControllerT<VoiceRightController> {
public:
    // Songs 0..19: mutes the source; other indices: nothing.
    void checkVoice();
};

}  // namespace ac
