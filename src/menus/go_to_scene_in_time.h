#pragma once
// Goes on to `NextScene` through the loading screen `Time` seconds after its
// start.

#include <string>

#include "platform/core/behaviour.h"

namespace ac {

class GoToSceneInTime final : public BehaviourOf<GoToSceneInTime> {
public:
    float Time = 1.0f;  // seconds of game time
    std::string NextScene;

protected:
    void OnStart() override;
};

}  // namespace ac
