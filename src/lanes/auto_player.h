#pragma once
// A scripted perfect player for the right-hand lanes (--autoplay). It plays
// through the keyboard's own path: after each frame's updates it looks at the
// arrows in flight and queues arrow-key events into the engine's input, so the
// next frame's input phase sees them exactly as if a player had pressed.
//
// Each plain arrow (and each hold note's head) is pressed at the moment it
// reaches its receptor (progress 1): once a frame has run past that moment,
// a key event carrying it as its device time goes to the next frame, so the
// press is judged where the arrow was then, whatever the frame rate or the
// frames' lengths. A tapped key goes up again in the following frame. A hold note's key stays down until the
// hold note has ended by itself. A key is never let go while a hold note of
// its lane is in (or about to enter) the hit window: the release would end
// that hold note early. It stays down instead, and the next press in the lane
// goes up and down again within one frame.

#include "lanes/player_chart.h"
#include "platform/core/behaviour.h"
#include "platform/input/input.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ac {

class AutoPlayer final : public BehaviourOf<AutoPlayer> {
public:
    // The lanes to play; when absent at start, the registered right-hand lanes.
    Ref<PlayerChartRight> Lanes;

    // The keys pressed for the lanes Up, Down, Left, Right (the named
    // buttons' default keys).
    std::array<Key, 4> LaneKeys{Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow};
    // Plays with fingers instead: one pointer per lane (ids 0..3 by lane),
    // going down and up at the lane's point of the reference layout (the
    // centres of the touch lane buttons), for the lanes Up, Down, Left, Right.
    bool UseTouch = false;
    std::array<Vec2, 4> TouchPoints{};

    void OnStart() override;
    void OnLateUpdate() override;

private:
    struct LaneState {
        bool down = false;               // our key is down
        bool releaseNext = false;        // a tap: let go in the next frame
        bool releaseWhenClear = false;   // let go once no hold note of the lane is near
        Ref<FallingArrowRight> holding;  // the hold note kept held
    };

    // The live hold notes of one lane by progress, with a min-tree over
    // their places in Lanes->HoldNotes, so that "the first hold note in
    // list order at this progress" costs a logarithm instead of a walk.
    struct HoldIndex {
        std::vector<std::pair<float, std::uint32_t>> notes;  // (progress, place in HoldNotes), sorted
        std::vector<std::uint32_t> tree;                     // min of places, leaves at notes.size()
    };

    void SetKey(std::size_t lane, bool down, double at = kNoEventTime);
    double DeviceTimeOf(double moment) const;
    void BuildHoldIndex();
    Ref<FallingArrowRight> HoldNoteOf(const FallingArrowRight& head) const;
    bool HoldNoteNear(Direction lane, float dt) const;

    std::array<LaneState, 4> lanes_{};
    // Arrows already pressed for, still in flight, by address (an object
    // stays put until its scene goes).
    std::unordered_map<const FallingArrowRight*, Ref<FallingArrowRight>> pressed_;
    std::array<HoldIndex, 4> holdIndex_{};
    bool holdIndexBuilt_ = false;  // this frame
};

}  // namespace ac
