#pragma once
// Puts the song's instrumental clip into the music source (never plays it:
// the chart spawners do).

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <memory>

namespace ac {

class AudioClip;
class AudioSource;

class MusicController final : public BehaviourOf<MusicController> {
public:
    static inline Ref<MusicController> instance;  // the first one created

    std::shared_ptr<AudioClip> myclip;
    Ref<AudioSource> mysourcesong;

    // Songs 0..19: gives the instrumental to the source, loading it unless
    // myclip holds it already.
    void checkMusic();

    void OnCreate() override;
    void OnStart() override;
};

}  // namespace ac
