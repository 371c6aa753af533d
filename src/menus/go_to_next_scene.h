#pragma once
// The transition scene's behaviour: 4 seconds after its start it loads the
// scene named under "nextscene" (the home screen when that is empty or names
// no scene of the game), and it asks for the paced interstitial at once. A
// match waits until the backend has the song's audio (a browser page fetches
// it on demand), asking again every kAudioPollSeconds.

#include <string>

#include "platform/core/behaviour.h"

namespace ac {

class GoToNextScene final : public BehaviourOf<GoToNextScene> {
public:
    std::string nextpage;  // what "nextscene" held when it was read
    static constexpr float kAudioPollSeconds = 0.1f;

protected:
    void OnStart() override;
    NamedMethods namedMethods() const override;

private:
    void _go_next_scene();
    int waitedForAudio_ = 0;  // polls that found the song's audio still missing
};

}  // namespace ac
