#pragma once
// The link between a character on the stage and the match: an animator
// trigger on every beat of the chosen rate, and one for every hit, hold tick
// or miss the judge reports in a lane (through HitPoseTarget).

#include "core/chart.h"
#include "lanes/hit_pose_target.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace ac {

class Animator;

class CharacterSpriteData final : public BehaviourOf<CharacterSpriteData, HitPoseTarget> {
public:
    Ref<Animator> Anim;
    BeatRate BopRate = BeatRate::Full;  // the left spawner's beat event that fires "Beat"

    // Fires "Beat".
    void BeatResponse();
    // Fires "Hit_<Lane>" (hit) or "Miss_<Lane>"; a lane outside the four fires nothing.
    void PlayHitAnimation(Direction dir, bool hit) override;

    void OnStart() override;
    void OnDestroy() override;

private:
    Event<>* subscribedTo_ = nullptr;
    EventToken token_ = 0;
};

}  // namespace ac
