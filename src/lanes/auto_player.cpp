#include "lanes/auto_player.h"

#include "lanes/falling_arrow.h"
#include "lanes/judging.h"
#include "platform/engine/engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace ac {

void AutoPlayer::OnStart() {
    if (!Lanes) Lanes = PlayerChartRight::instance;
}

void AutoPlayer::SetKey(std::size_t lane, bool down, double at) {
    if (UseTouch) {
        input().QueuePointer(down ? PointerEvent::Type::Down : PointerEvent::Type::Up, TouchPoints[lane],
                             static_cast<int>(lane), at);
    } else {
        input().QueueKey(LaneKeys[lane], down, at);
    }
    lanes_[lane].down = down;
}

// The device time at which the game was at `moment` (in this frame's wait):
// an event with that time, taken by the next frame, is judged at the moment
// itself.
double AutoPlayer::DeviceTimeOf(double moment) const {
    const Time& clock = time();
    if (!(clock.timeScale() > 0.0f)) return kNoEventTime;
    return clock.frameRealtime() + (moment - clock.time()) / static_cast<double>(clock.timeScale());
}

void AutoPlayer::BuildHoldIndex() {
    holdIndexBuilt_ = true;
    for (HoldIndex& index : holdIndex_) index.notes.clear();
    const auto& notes = Lanes->HoldNotes;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Ref<FallingArrowRight>& note = notes[i];
        if (!note || note->removed() || !IsLane(note->direction)) continue;
        holdIndex_[static_cast<std::size_t>(LaneIndex(note->direction))].notes.emplace_back(
            note->NormalizedPosition, static_cast<std::uint32_t>(i));
    }
    for (HoldIndex& index : holdIndex_) {
        std::sort(index.notes.begin(), index.notes.end());
        const std::size_t n = index.notes.size();
        index.tree.assign(2 * n, 0);
        for (std::size_t i = 0; i < n; ++i) index.tree[n + i] = index.notes[i].second;
        for (std::size_t i = n; i-- > 1;) index.tree[i] = std::min(index.tree[2 * i], index.tree[2 * i + 1]);
    }
}

// A hold note and its head are made together and stepped alike, so they
// share lane and progress: the first live hold note in list order of the
// head's lane within a hair of its progress.
Ref<FallingArrowRight> AutoPlayer::HoldNoteOf(const FallingArrowRight& head) const {
    if (!IsLane(head.direction)) return {};
    const HoldIndex& index = holdIndex_[static_cast<std::size_t>(LaneIndex(head.direction))];
    constexpr float kSame = 1e-4f;
    const auto byProgress = [](const std::pair<float, std::uint32_t>& a, float p) { return a.first < p; };
    const auto first = std::lower_bound(index.notes.begin(), index.notes.end(),
                                        std::nextafter(head.NormalizedPosition - kSame, 2.0f), byProgress);
    const auto last = std::lower_bound(first, index.notes.end(), head.NormalizedPosition + kSame, byProgress);
    if (first == last) return {};
    // Minimum place over the leaves [lo, hi).
    const std::size_t n = index.notes.size();
    std::uint32_t best = UINT32_MAX;
    for (std::size_t lo = static_cast<std::size_t>(first - index.notes.begin()) + n,
                     hi = static_cast<std::size_t>(last - index.notes.begin()) + n;
         lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1) best = std::min(best, index.tree[lo++]);
        if (hi & 1) best = std::min(best, index.tree[--hi]);
    }
    return Lanes->HoldNotes[best];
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

    std::erase_if(pressed_, [](const auto& entry) { return !entry.second || entry.second->removed(); });
    holdIndexBuilt_ = false;

    const float limit = HitWindowEnd(Lanes->InputLeaniency);
    const double now = time().time();
    for (const Ref<FallingArrowRight>& arrow : Lanes->Arrows) {
        if (!arrow || arrow->removed() || !IsLane(arrow->direction)) continue;
        if (pressed_.contains(arrow.get())) continue;
        // Pressed in the next frame once the arrow has reached its receptor,
        // with the moment it did: how long the next frame will be is not
        // known, so a press meant for it could come early.
        const double arrives = arrow->MomentAt(1.0f);
        if (!(arrives <= now)) continue;
        pressed_.emplace(arrow.get(), arrow);
        if (arrow->NormalizedPosition + arrow->ChartSpeed * dt > limit) continue;  // already out of reach: leave it
        const std::size_t lane = static_cast<std::size_t>(LaneIndex(arrow->direction));
        LaneState& s = lanes_[lane];
        if (s.down) SetKey(lane, false);  // up and down again within one frame
        SetKey(lane, true, DeviceTimeOf(arrives));
        if (!holdIndexBuilt_) BuildHoldIndex();
        s.holding = HoldNoteOf(*arrow);
        s.releaseNext = !s.holding;
        s.releaseWhenClear = false;
    }
}

}  // namespace ac
