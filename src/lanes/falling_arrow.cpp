#include "lanes/falling_arrow.h"

#include "hud/player_score.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/render/animator.h"
#include "platform/render/line_renderer.h"
#include "platform/core/transform.h"

#include <cmath>

namespace ac {

template <class Side>
Vec3 FallingArrowT<Side>::LanePoint(float progress) const {
    const Vec2 p = LocalStartPosition + (LocalEndPosition - LocalStartPosition) * progress;
    return Vec3(p.x, p.y, 0.0f);
}

template <class Side>
void FallingArrowT<Side>::OnStart() {
    if (Type == NoteType::Trail && Trail) Trail->SetEnabled(true);
}

template <class Side>
void FallingArrowT<Side>::OnFixedUpdate() {
    // Removed earlier in this frame (by a previous fixed step or the judge):
    // the object goes at the end of the frame and must not act again. An
    // arrow no lane controller made (a template left active) has no lane.
    if (removed_ || !CurrentChart.get()) return;
    Advance();
}

// The trail's points are world positions set on the fixed step, but the lanes
// ride on the stage camera, which moves in the updates after the fixed steps.
// Without this the trail would be drawn one frame's camera move away from its
// head while the camera eases. Same points as the last step, taken through the
// lane controller's transform as it is now; progress is not touched.
template <class Side>
void FallingArrowT<Side>::OnLateUpdate() {
    if (removed_ || Type != NoteType::Trail || !Trail || !Trail->enabled() || !CurrentChart) return;
    const Transform& frame = CurrentChart->transform();
    TrailWorldEnd = frame.TransformPoint(TrailEnd);
    if (TrailBeingConsumed) {
        Trail->SetPosition(0, frame.TransformPoint(Vec3(LocalEndPosition.x, LocalEndPosition.y, 0.0f)));
    } else {
        Trail->SetPosition(0, this->transform().position());
    }
    Trail->SetPosition(1, TrailWorldEnd);
}

template <class Side>
void FallingArrowT<Side>::Remove() {
    if (removed_) return;
    removed_ = true;
    Destroy(this->gameObject());
}

template <class Side>
double FallingArrowT<Side>::MomentAt(float progress) const {
    const double ahead = static_cast<double>(progress) - static_cast<double>(NormalizedPosition);
    if (!(ChartSpeed > 0.0f)) {
        if (ahead == 0.0) return steppedAt_;
        return ahead < 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return steppedAt_ + ahead / static_cast<double>(ChartSpeed);
}

template <class Side>
void FallingArrowT<Side>::Advance() {
    const float before = NormalizedPosition;
    NormalizedPosition += ChartSpeed * time().fixedDeltaTime();
    steppedAt_ = time().fixedTime();
    Transform& own = this->transform();
    own.SetLocalPosition(LanePoint(Drawn(NormalizedPosition)));
    Lanes& owner = *CurrentChart;

    // The moment it was drawn at the spawn marker, from its first step there
    // or beyond (it moves linearly).
    const float drawn = Drawn(NormalizedPosition);
    if (std::isnan(enteredAt) && drawn >= 0.0f && ChartSpeed * ScrollSpeed > 0.0f) {
        enteredAt = time().fixedTime() - static_cast<double>(drawn) / static_cast<double>(ChartSpeed * ScrollSpeed);
    }

    if (before < 1.0f && NormalizedPosition >= 1.0f)
        owner.ArrowArrived(static_cast<const typename Side::Arrow&>(*this));

    if (Type == NoteType::Trail) {
        const Transform& frame = owner.transform();
        TrailEnd = LanePoint(Drawn(NormalizedPosition - TrailLenght));
        TrailWorldEnd = frame.TransformPoint(TrailEnd);
        own.SetRotation(Quat{});
        if (TrailBeingConsumed) {
            if (Trail) {
                Trail->SetPosition(0, frame.TransformPoint(Vec3(LocalEndPosition.x, LocalEndPosition.y, 0.0f)));
                Trail->SetPosition(1, TrailWorldEnd);
            }
            if (NormalizedPosition > TrailLenght + 1.0f) Remove();
        } else {
            if (Trail) {
                Trail->SetEnabled(true);
                Trail->SetPosition(0, own.position());
                Trail->SetPosition(1, TrailWorldEnd);
            }
            if (NormalizedPosition > 1.1f) {
                owner.VoxVolume = 0.0f;
                Remove();
            }
        }
    } else {
        if (NormalizedPosition > 1.1f) owner.VoxVolume = 0.0f;
        if (NormalizedPosition > 1.5f && !removed_) {
            Side::Score::AddScore(owner.ID, owner, 0, 0.0f, 1, 0.0f);
            owner.ArrowMissed();
            Remove();
        }
    }

    if (Anim) Anim->SetFloat("Speed", ChartSpeed);
}

template class FallingArrowT<LeftSide>;
template class FallingArrowT<RightSide>;

}  // namespace ac
