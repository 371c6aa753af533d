#pragma once
// A falling arrow: one note on its way from the spawn marker to its lane's
// receptor, moved on every fixed step in the lane controller's local frame.
// A hold note also draws its trail, eaten away at the receptor while held.
// The arrow reports on its own only what happens when it is late: it mutes
// its side's vocals past 1.1 and a plain arrow scores a miss past 1.5.

#include "core/chart.h"
#include "core/side.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <limits>

namespace ac {

class Animator;
class LineRenderer;

template <class Side>
class FallingArrowT : public BehaviourOf<typename Side::Arrow> {
public:
    using Lanes = typename Side::Lanes;

    NoteType Type = NoteType::Normal;  // from the template, never set at creation
    Ref<Animator> Anim;                // may be absent; gets "Speed" every step
    Ref<LineRenderer> Trail;           // two points; hold notes only
    Ref<Lanes> CurrentChart;           // the owner
    Direction direction = Direction::Right;
    float NormalizedPosition = 0.0f;  // 0 at the spawn point, 1 at the receptor
    Vec2 LocalStartPosition;          // in the owner's local frame
    Vec2 LocalEndPosition;
    float ChartSpeed = 5.0f;   // progress per second
    float TrailLenght = 0.5f;  // in units of progress
    bool TrailBeingConsumed = false;
    // How many times faster the arrow is drawn travelling than its progress
    // says (the note speed): it is drawn at progress 1 + (p - 1) x ScrollSpeed,
    // so it arrives when it did, from further off. Progress, and all that is
    // judged by it, is untouched.
    float ScrollSpeed = 1.0f;
    // Game time at which the arrow was drawn at the spawn marker (NaN until
    // it has been drawn there or beyond), for the travel-time report.
    double enteredAt = std::numeric_limits<double>::quiet_NaN();

    // One fixed step. Called once by the lane controller right after creation.
    void Advance();
    // The game time at which the arrow is (or was) at `progress`, from where
    // its last step put it: it moves linearly at ChartSpeed. An arrow that
    // does not move is forever at its progress: -inf for a progress behind
    // it, +inf for one ahead.
    double MomentAt(float progress) const;

    void OnStart() override;
    void OnFixedUpdate() override;
    // Puts a hold note's trail back on its head after the frame's updates
    // (see the definition).
    void OnLateUpdate() override;

    // True once this arrow has removed itself or been removed by the judge.
    // The removal takes effect at the end of the frame; until then the arrow
    // must not be judged or given up a second time by a later fixed step.
    bool removed() const { return removed_; }
    void Remove();

    // The song time of the note this arrow belongs to, for the timing report;
    // NaN when not known.
    float noteTime = std::numeric_limits<float>::quiet_NaN();

private:
    Vec3 LanePoint(float progress) const;
    // Where on the lane a progress is drawn.
    float Drawn(float progress) const { return 1.0f + (progress - 1.0f) * ScrollSpeed; }

    double steppedAt_ = 0.0;  // the fixed step time of NormalizedPosition
    Vec3 TrailEnd;
    Vec3 TrailWorldEnd;
    bool removed_ = false;
};

class FallingArrow final : public FallingArrowT<LeftSide> {};
class FallingArrowRight final : public FallingArrowT<RightSide> {};

extern template class FallingArrowT<LeftSide>;
extern template class FallingArrowT<RightSide>;

}  // namespace ac
