#pragma once
// Quick restart: holding R, or a pad's select (back) button, for a second
// restarts the song from its count-in, paused or not. The hold counts on
// real time from a press made in this scene, so a key still held from the
// last start does not restart again. While it is held HintText says so.

#include "platform/core/behaviour.h"
#include "platform/input/input.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class Text;

class QuickRestart final : public BehaviourOf<QuickRestart> {
public:
    std::vector<Key> Keys{Key::R, Key::PadBack};
    float HoldSeconds = 1.0f;
    Ref<Text> HintText;  // may be absent

    float heldSeconds() const { return held_; }

    void OnUpdate() override;

private:
    bool armed_ = false;  // one of the keys went down in this scene and is held since
    float held_ = 0.0f;
    bool restarting_ = false;
};

}  // namespace ac
