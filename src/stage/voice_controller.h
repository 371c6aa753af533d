#pragma once
// The vocal sources of the two sides: the left one loads the song's vocal
// clip (or mutes it), the right one is muted for every song. They only set
// clips and mute flags; the chart spawners play the sources.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <memory>

namespace ac {

class AudioClip;
class AudioSource;

// Fields and registration shared by both voice controllers; each class keeps
// its own instance.
template <class Self>
class VoiceControllerT : public BehaviourOf<Self> {
public:
    static inline Ref<Self> instance;  // the first one created

    Ref<AudioSource> mysourcevoice;
    std::shared_ptr<AudioClip> myclip;

    void OnCreate() override {
        if (!instance) instance = static_cast<Self*>(this);
    }
    void OnStart() override { static_cast<Self*>(this)->checkVoice(); }
};

}  // namespace ac
