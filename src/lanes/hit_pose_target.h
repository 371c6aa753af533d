#pragma once
// A character that shows the judge's outcomes in its poses: one for every
// hit or hold tick and one for every miss in a lane. Declared here with the
// lanes and implemented on the stage (CharacterSpriteData), so the judge can
// reach the characters without knowing the stage; the scene builder hands
// each lane controller its characters.

#include "core/chart.h"
#include "platform/core/behaviour.h"

namespace ac {

class HitPoseTarget : public Behaviour {
public:
    // A lane outside the four shows nothing.
    virtual void PlayHitAnimation(Direction dir, bool hit) = 0;
};

}  // namespace ac
