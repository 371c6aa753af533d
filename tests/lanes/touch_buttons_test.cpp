// The touch lane buttons on a small rig of the player's lanes, headless, and
// the letter key sets: each finger is its own pointer, a finger lifted
// anywhere releases its own button, only the selected button holds, the
// buttons show from the first touch, and a second player's key set plays the
// side with ID 1.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lanes/long_click.h"
#include "lanes/touch_reveal.h"
#include "platform/input/input_script.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "scenes/song_scene_parts.h"
#include "lane_rig.h"

namespace ac {
namespace {

using test::HeadlessGame;
using test::LeftRig;
using test::RightRig;

// The rig's lanes with the song scene's four buttons over them.
struct TouchRig {
    HeadlessGame game;
    RightRig rig;
    std::array<Vec2, 4> centres{};              // by lane: Up, Down, Left, Right
    std::vector<Ref<FallingArrowRight>> heads;  // of the StillHold notes
    bool HeadsHit() const {
        for (const auto& h : heads) {
            if (!h->removed()) return false;
        }
        return true;
    }

    explicit TouchRig(DisplayInfo display = {1920, 1080, false}) {
        game.harness().backend().SetDisplay(display);
        game.Load([this](Scene& s) {
            rig.Build(s, {});
            song_scene::LaneParts parts;
            parts.right = rig.lanes;
            centres = song_scene::BuildTouchButtons(s, parts);
        });
        game.Step();
    }
    Vec2 At(Direction lane) const { return centres[static_cast<std::size_t>(LaneIndex(lane))]; }
    void Down(Direction lane, int finger) {
        game.engine().input().QueuePointer(PointerEvent::Type::Down, At(lane), finger);
    }
    void Up(Vec2 where, int finger) { game.engine().input().QueuePointer(PointerEvent::Type::Up, where, finger); }
    // A hold note whose head sits on its receptor and stays there.
    Ref<FallingArrowRight> StillHold(Direction lane) {
        Ref<FallingArrowRight> head = rig.Spawn(lane, NoteType::Trail, 0.5f);
        heads.push_back(head);
        Ref<FallingArrowRight> hold = rig.LastHold();
        for (FallingArrowRight* a : {head.get(), hold.get()}) {
            a->ChartSpeed = 0.0f;
            a->NormalizedPosition = 1.0f;
        }
        return hold;
    }
    float ReceptorScale(Direction lane) {
        Ref<GameObject> r = lane == Direction::Left ? rig.lanes->LeftArrow : rig.lanes->RightArrow;
        return std::abs(r->transform().localScale().x);
    }
};

TEST(TouchButtons, TwoFingersPressTwoLanesAndEachLiftReleasesItsOwn) {
    TouchRig t;
    Ref<FallingArrowRight> left = t.StillHold(Direction::Left);
    Ref<FallingArrowRight> right = t.StillHold(Direction::Right);
    t.game.Step();  // the hold check takes both as the lanes' held notes

    t.Down(Direction::Left, 0);
    t.game.Step();
    EXPECT_TRUE(LongClickLeft::instance->pressed());
    EXPECT_TRUE(left->TrailBeingConsumed);
    t.Down(Direction::Right, 1);
    t.game.Step();
    EXPECT_TRUE(LongClickRight::instance->pressed());
    EXPECT_TRUE(LongClickLeft::instance->pressed());
    EXPECT_TRUE(right->TrailBeingConsumed);
    EXPECT_TRUE(t.HeadsHit());
    EXPECT_EQ(t.rig.score->ComboBreaks, 0.0f);

    // Only the selected button (the last pressed) gets the hold calls: its
    // receptor stays shrunk, the other lane's eases back to rest.
    t.game.Step(10);
    EXPECT_EQ(t.game.engine().ui().selectedObject().get(), &LongClickRight::instance->gameObject());
    EXPECT_LT(t.ReceptorScale(Direction::Right), 0.95f);
    EXPECT_GT(t.ReceptorScale(Direction::Left), 0.99f);
    // The unselected hold note, held once, still runs on.
    EXPECT_FALSE(left->removed());

    // Finger 0 lifted far away from its button lets its lane go (an early
    // release) and nothing else.
    t.Up(Vec2{100.0f, 100.0f}, 0);
    t.game.Step();
    EXPECT_FALSE(LongClickLeft::instance->pressed());
    EXPECT_TRUE(left->removed());
    EXPECT_EQ(t.rig.score->ComboBreaks, 1.0f);
    EXPECT_TRUE(LongClickRight::instance->pressed());
    EXPECT_FALSE(right->removed());

    t.Up(t.At(Direction::Right), 1);
    t.game.Step();
    EXPECT_FALSE(LongClickRight::instance->pressed());
    EXPECT_TRUE(right->removed());
}

// The same two fingers through the input script's pointer lines, as a
// scripted headless run drives them.
TEST(TouchButtons, ScriptedFingersPressAndReleaseTheirOwnLanes) {
    TouchRig t;
    Ref<FallingArrowRight> left = t.StillHold(Direction::Left);
    Ref<FallingArrowRight> right = t.StillHold(Direction::Right);
    auto at = [&](Direction lane) {
        const Vec2 p = t.At(lane);
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    };
    std::string error;
    const auto script =
        ParseInputScript("0.10 pointer_down " + at(Direction::Left) + " 0\n" + "0.15 pointer_down " +
                             at(Direction::Right) + " 1\n" + "0.30 pointer_up 20 20 1\n" + "0.40 pointer_up 20 20 0\n",
                         &error);
    ASSERT_TRUE(script) << error;
    t.game.harness().backend().SetScript(*script);
    t.game.RunUntil(0.2);
    EXPECT_TRUE(t.HeadsHit());
    EXPECT_TRUE(left->TrailBeingConsumed);
    EXPECT_TRUE(right->TrailBeingConsumed);
    t.game.RunUntil(0.35);
    EXPECT_TRUE(right->removed());  // finger 1 let its lane go, far from its button
    EXPECT_FALSE(left->removed());
    EXPECT_TRUE(LongClickLeft::instance->pressed());
    t.game.RunUntil(0.45);
    EXPECT_TRUE(left->removed());
    EXPECT_FALSE(LongClickLeft::instance->pressed());
}

TEST(TouchButtons, TwoFingersDownInOneFrameLeaveTheFirstHoldNoteUnheld) {
    TouchRig t;
    Ref<FallingArrowRight> left = t.StillHold(Direction::Left);
    Ref<FallingArrowRight> right = t.StillHold(Direction::Right);
    t.game.Step();
    t.Down(Direction::Left, 0);
    t.Down(Direction::Right, 1);
    t.game.Step();
    EXPECT_TRUE(t.HeadsHit());               // both presses judged
    EXPECT_FALSE(left->TrailBeingConsumed);  // the selection moved on before any hold call
    EXPECT_TRUE(right->TrailBeingConsumed);
}

TEST(TouchButtons, ATouchOnAnEmptyLaneChangesNothing) {
    TouchRig t;
    t.Down(Direction::Up, 0);
    t.game.Step();
    t.Up(t.At(Direction::Up), 0);
    t.game.Step();
    EXPECT_EQ(t.rig.score->ComboBreaks, 0.0f);
    EXPECT_EQ(t.rig.score->Score, 0.0f);
    EXPECT_EQ(t.rig.score->TotalNotes, 1.0f);
}

TEST(TouchButtons, HiddenOnTheDesktopUntilTheFirstTouchShownOnATouchDevice) {
    struct Case {
        bool touchDevice;
        int pointer;  // -1 mouse, else a finger
        bool shownAtStart, shownAfter;
    };
    for (const Case& c : {Case{false, kMousePointerId, false, false}, Case{false, 0, false, true},
                          Case{true, kMousePointerId, true, true}}) {
        TouchRig t(DisplayInfo{1920, 1080, c.touchDevice});
        Ref<TouchReveal> reveal = t.game.harness().Find<TouchReveal>();
        ASSERT_TRUE(reveal);
        EXPECT_EQ(reveal->shown(), c.shownAtStart);
        for (const Ref<Image>& image : reveal->Images) EXPECT_EQ(image->color.a > 0.0f, c.shownAtStart);
        // Hidden or not, the button takes the press.
        Ref<FallingArrowRight> arrow = t.rig.Spawn(Direction::Down);
        arrow->ChartSpeed = 0.0f;
        arrow->NormalizedPosition = 1.0f;
        t.Down(Direction::Down, c.pointer);
        t.game.Step();
        EXPECT_TRUE(arrow->removed());
        EXPECT_EQ(reveal->shown(), c.shownAfter);
        for (const Ref<Image>& image : reveal->Images) EXPECT_EQ(image->color.a > 0.0f, c.shownAfter);
    }
}

TEST(TouchButtons, FingerSizedAndClearOfThePauseButtonAndTheVolumeCorner) {
    TouchRig t;
    for (GameObject* o : {&LongClickLeft::instance->gameObject(), &LongClickDown::instance->gameObject(),
                          &LongClickUp::instance->gameObject(), &LongClickRight::instance->gameObject()}) {
        const UIRectArea a = o->GetBehaviour<UIRect>()->worldRect();
        EXPECT_GE(a.width, 100.0f) << o->name();
        EXPECT_GE(a.height, 100.0f) << o->name();
        EXPECT_GE(a.x, 670.0f) << o->name();             // the pause button is at x 614..666
        EXPECT_LE(a.y + a.height, 640.0f) << o->name();  // the volume display lives above
    }
}

struct KeySetCase {
    ControlType set;
    Key key;
    Direction lane;
};

class SecondPlayerKeys : public ::testing::TestWithParam<KeySetCase> {};

TEST_P(SecondPlayerKeys, ASecondPlayerPlaysTheSideWithIdOneWithTheSet) {
    const KeySetCase c = GetParam();
    const ControlList saved = SharedSettings::Player2ControlType;
    SharedSettings::Player2ControlType = MakeControlList({c.set});
    {
        HeadlessGame game;
        LeftRig rig;
        LeftRig::Options o;
        o.id = 1;
        game.Load([&](Scene& s) {
            rig.Build(s, o);
            rig.lanes->SecondPlayer = true;  // 2 PLAYERS
        });
        game.Step();
        EXPECT_FALSE(rig.lanes->Bot);
        Ref<FallingArrow> hold = nullptr;
        Ref<FallingArrow> head = rig.Spawn(c.lane, NoteType::Trail, 0.5f);
        hold = rig.LastHold();
        for (FallingArrow* a : {head.get(), hold.get()}) {
            a->ChartSpeed = 0.0f;
            a->NormalizedPosition = 1.0f;
        }
        game.Step();
        game.engine().input().QueueKey(c.key, true);
        game.Step();
        EXPECT_TRUE(head->removed());
        EXPECT_TRUE(hold->TrailBeingConsumed);  // held with the same key
        game.engine().input().QueueKey(c.key, false);
        game.Step();
        EXPECT_TRUE(hold->removed());  // and let go with it
    }
    SharedSettings::Player2ControlType = saved;
}

INSTANTIATE_TEST_SUITE_P(Sets, SecondPlayerKeys,
                         ::testing::Values(KeySetCase{ControlType::WASD, Key::A, Direction::Left},
                                           KeySetCase{ControlType::WASD, Key::W, Direction::Up},
                                           KeySetCase{ControlType::WASD, Key::D, Direction::Right},
                                           KeySetCase{ControlType::DFJK, Key::D, Direction::Left},
                                           KeySetCase{ControlType::DFJK, Key::F, Direction::Down},
                                           KeySetCase{ControlType::DFJK, Key::K, Direction::Right},
                                           KeySetCase{ControlType::Keys, Key::UpArrow, Direction::Up}));

// Handing a key set to player 2 in the settings does not turn the opponent
// off: without a second player chosen for the match it plays itself, and the
// set's keys do nothing on its lanes.
TEST(SecondPlayerKeysTest, WithoutASecondPlayerTheOpponentPlaysItselfWhateverTheKeySets) {
    for (const std::vector<ControlType>& sets :
         {std::vector<ControlType>{}, std::vector<ControlType>{ControlType::WASD},
          std::vector<ControlType>{ControlType::DFJK, ControlType::Keys}}) {
        const ControlList saved = SharedSettings::Player2ControlType;
        SharedSettings::Player2ControlType = MakeControlList(sets);
        {
            HeadlessGame game;
            LeftRig rig;
            LeftRig::Options o;
            o.id = 1;
            game.Load([&](Scene& s) { rig.Build(s, o); });
            game.Step();
            EXPECT_TRUE(rig.lanes->Bot) << sets.size();
            Ref<FallingArrow> arrow = rig.Spawn(Direction::Left);
            arrow->ChartSpeed = 0.0f;
            arrow->NormalizedPosition = 0.5f;  // a press would miss it
            for (Key k : {Key::A, Key::D, Key::LeftArrow}) game.engine().input().QueueKey(k, true);
            game.Step();
            EXPECT_FALSE(arrow->removed());
            EXPECT_EQ(rig.lanes->VoxVolume, 1.0f);  // a player's press would have missed and muted it
        }
        SharedSettings::Player2ControlType = saved;
    }
}

}  // namespace
}  // namespace ac
