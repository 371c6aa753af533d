#include "lanes/auto_player.h"

#include "lanes/falling_arrow.h"
#include "lanes/judging.h"
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

namespace ac {

void AutoPlayer::OnStart() {
    if (!Lanes) Lanes = PlayerChartRight::instance;
}

void AutoPlayer::SetKey(std::size_t lane, bool down) {
    input().QueueKey(LaneKeys[lane], down);
    lanes_[lane].down = down;
}

// A hold note and its head are made together and stepped alike, so they
// share lane and progress.
Ref<FallingArrowRight> AutoPlayer::HoldNoteOf(const FallingArrowRight& head) const {
    for (const Ref<FallingArrowRight>& note : Lanes->HoldNotes) {
        if (!note || note->removed()) continue;
        if (note->direction == head.direction &&
            std::fabs(note->NormalizedPosition - head.NormalizedPosition) < 1e-4f) {
            return note;
        }
    }
    return {};
}

// A live hold note of the lane that the next frame's hold check may take as
// the lane's held note.
bool AutoPlayer::HoldNoteNear(Direction lane, float dt) const {
    const float entry = HitWindowStart(Lanes->InputLeaniency);
    for (const Ref<FallingArrowRight>& note : Lanes->HoldNotes) {
        if (!note || note->removed() || note->direction != lane) continue;
        if (note->NormalizedPosition + note->ChartSpeed * dt >= entry) return true;
    }
    return false;
}

void AutoPlayer::OnLateUpdate() {
    if (!Lanes) return;
    const float dt = time().deltaTime();
    if (dt <= 0.0f) return;  // paused: nothing moves, nothing to decide

    // Let go of taps from the last frame and of hold notes that have ended.
    for (std::size_t lane = 0; lane < lanes_.size(); ++lane) {
        LaneState& s = lanes_[lane];
        if (!s.down) continue;
        const bool done = s.holding ? s.holding->removed() : (s.releaseNext || s.releaseWhenClear);
        if (!done) continue;
        s.holding.Reset();
        s.releaseNext = false;
        s.releaseWhenClear = HoldNoteNear(static_cast<Direction>(lane), dt);
        if (!s.releaseWhenClear) SetKey(lane, false);
    }

    std::erase_if(pressed_, [](const Ref<FallingArrowRight>& a) { return !a || a->removed(); });

    const float limit = HitWindowEnd(Lanes->InputLeaniency);
    for (const Ref<FallingArrowRight>& arrow : Lanes->Arrows) {
        if (!arrow || arrow->removed() || !IsLane(arrow->direction)) continue;
        if (std::find(pressed_.begin(), pressed_.end(), arrow) != pressed_.end()) continue;
        // Progress gained over the next frame's fixed steps, taken from this
        // frame's length.
        const float gain = arrow->ChartSpeed * dt;
        const float next = arrow->NormalizedPosition + gain;
        // Press in the next frame when that frame lands nearer to 1 than the
        // one after it would.
        if (next + 0.5f * gain < 1.0f) continue;
        pressed_.push_back(arrow);
        if (next > limit) continue;  // already out of reach: leave it
        const std::size_t lane = static_cast<std::size_t>(LaneIndex(arrow->direction));
        LaneState& s = lanes_[lane];
        if (s.down) SetKey(lane, false);  // up and down again within one frame
        SetKey(lane, true);
        s.holding = HoldNoteOf(*arrow);
        s.releaseNext = !s.holding;
        s.releaseWhenClear = false;
    }
}

}  // namespace ac
