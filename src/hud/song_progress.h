#pragma once
// A thin bar of how far the song has come, with the elapsed and total time
// ("0:42 / 1:38") beside it, read off the instrumental track every frame.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <string>

namespace ac {

class AudioSource;
class Text;
class UIRect;

// "m:ss" of whole seconds (rounded down; negative and NaN as 0:00).
std::string MinutesSeconds(float seconds);

class SongProgress final : public BehaviourOf<SongProgress> {
public:
    Ref<AudioSource> Music;
    Ref<UIRect> Fill;  // its width grows from 0 to FullWidth (pivot at its left end)
    Ref<Text> TimeText;
    float FullWidth = 100.0f;

    float fraction() const { return fraction_; }

    void OnUpdate() override;

private:
    float fraction_ = 0.0f;
};

}  // namespace ac
