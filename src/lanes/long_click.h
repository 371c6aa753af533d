#pragma once
// The touch lane buttons of the player's side (and of a second player's), one per lane: a finger going
// down on a button presses its lane, keeping it down holds the lane's hold
// note (the UI's per-frame call to its selected object), and lifting it,
// wherever it is lifted, releases the lane.
//
// Only the selected object gets the per-frame call, so of several buttons
// held at once only the one pressed last keeps holding; each still gets its
// own press and release.

#include "core/chart.h"
#include "lanes/player_chart.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"

namespace ac {

template <class Self, Direction Lane, class Lanes = PlayerChartRight>
class LongClickT : public BehaviourOf<Self>,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IUpdateSelectedHandler {
public:
    static inline Ref<Self> instance;

    Ref<Lanes> pChart;

    bool pressed() const { return isPressed; }

    void OnCreate() override {
        if (!instance) instance = Ref<Self>(static_cast<Self*>(this));
    }
    // The lane's handlers come from the lanes' own table.
    void OnPointerDown(const PointerEventData&) override {
        isPressed = true;
        if (pChart) (pChart.get()->*Row().press)();
    }
    void OnPointerUp(const PointerEventData&) override {
        isPressed = false;
        if (pChart) (pChart.get()->*Row().release)();
    }
    void OnUpdateSelected() override {
        if (isPressed && pChart) (pChart.get()->*Row().hold)();
    }

private:
    static const typename Lanes::LaneRow& Row() { return Lanes::LaneOf(Lane); }

    bool isPressed = false;
};

class LongClickLeft final : public LongClickT<LongClickLeft, Direction::Left> {};
class LongClickDown final : public LongClickT<LongClickDown, Direction::Down> {};
class LongClickUp final : public LongClickT<LongClickUp, Direction::Up> {};
class LongClickRight final : public LongClickT<LongClickRight, Direction::Right> {};

// A second player's buttons on the left half, for the left lanes (2 PLAYERS).
class LongClickLeftP2 final : public LongClickT<LongClickLeftP2, Direction::Left, PlayerChart> {};
class LongClickDownP2 final : public LongClickT<LongClickDownP2, Direction::Down, PlayerChart> {};
class LongClickUpP2 final : public LongClickT<LongClickUpP2, Direction::Up, PlayerChart> {};
class LongClickRightP2 final : public LongClickT<LongClickRightP2, Direction::Right, PlayerChart> {};

}  // namespace ac
