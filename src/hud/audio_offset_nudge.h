#pragma once
// Nudging the audio offset during a match: "[" makes it 1 ms smaller, "]"
// 1 ms larger (stored at once; the match follows within a few frames), and
// the new value shows for 2 seconds.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

#include <string>

namespace ac {

class Text;

class AudioOffsetNudge final : public BehaviourOf<AudioOffsetNudge> {
public:
    Ref<Text> OffsetText;          // shows the offset
    Ref<GameObject> OffsetObject;  // the display, shown after a change
    float ShowSeconds = 2.0f;

    // "Audio offset: +12 ms".
    static std::string Describe(int ms);

    void OnStart() override;
    void OnUpdate() override;

private:
    float shownFor_ = 0.0f;
};

}  // namespace ac
