// Judging in the lanes: the hit window and accuracy as presses see them,
// presses and misses, holds with their shared tick timer, releases, and the
// bot. The arithmetic alone is in hit_window_test.cpp.

#include "lanes/lane_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ac::test {
namespace {

template <class Rig>
struct Match {
    HeadlessGame game;
    Rig rig;

    explicit Match(int fps = 120, typename Rig::Options options = {}) : game(fps) {
        game.Load([&](Scene& s) { rig.Build(s, options); });
        game.Step();  // set-up: lanes, score keeper, bar
    }
    // A plain arrow parked at progress p (it does not move on its own).
    auto Park(Direction lane, float p) {
        auto arrow = rig.Spawn(lane);
        arrow->ChartSpeed = 0.0f;
        arrow->NormalizedPosition = p;
        return arrow;
    }
    // A hold note parked at p; its head is parked with it, or taken away
    // when `keepHead` is false (so that a key press finds the lane empty).
    auto ParkHold(Direction lane, float p, float trail = 0.5f, bool keepHead = true) {
        auto head = rig.Spawn(lane, NoteType::Trail, trail);
        auto hold = rig.LastHold();
        for (auto a : {head, hold}) {
            a->ChartSpeed = 0.0f;
            a->NormalizedPosition = p;
        }
        if (!keepHead) head->Remove();
        return std::make_pair(head, hold);
    }
    void Key(Direction lane, bool down) { game.engine().input().QueueKey(LaneKey(lane), down); }
};

// --- the hit window and accuracy ------------------------------------------------

struct WindowCase {
    float progress;
    bool hit;
    float accuracy;  // of a hit
};

class HitWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(HitWindow, PressJudgesTheArrowByItsProgress) {
    const WindowCase c = GetParam();
    Match<RightRig> m;
    auto arrow = m.Park(Direction::Left, c.progress);
    m.rig.lanes->VoxVolume = 0.5f;

    m.rig.lanes->PressLeft();

    auto& score = *m.rig.score;
    auto& lanes = *m.rig.lanes;
    if (c.hit) {
        EXPECT_TRUE(arrow->removed());
        EXPECT_FLOAT_EQ(score.TotalNotes, 2.0f);
        EXPECT_NEAR(score.AccuracyPercent - 1.0f, c.accuracy, 1e-5f);
        EXPECT_FLOAT_EQ(score.ComboBreaks, 0.0f);
        EXPECT_FLOAT_EQ(lanes.VoxVolume, 1.0f);
        // Right side, ID 1, bar at the middle: it moves up by accuracy x gain.
        EXPECT_NEAR(m.rig.bar->BarPosition, 0.5f + c.accuracy * 0.05f, 1e-6f);
        EXPECT_TRUE(m.rig.Triggered(Direction::Left, true));
        EXPECT_TRUE(m.rig.particles[LaneIndex(Direction::Left)]->isPlaying());
        EXPECT_EQ(lanes.stats().hits, 1);
    } else {
        EXPECT_FALSE(arrow->removed());
        EXPECT_FLOAT_EQ(score.TotalNotes, 1.0f);
        EXPECT_FLOAT_EQ(score.ComboBreaks, 1.0f);
        EXPECT_FLOAT_EQ(lanes.VoxVolume, 0.0f);
        EXPECT_NEAR(m.rig.bar->BarPosition, 0.4f, 1e-6f);
        EXPECT_TRUE(m.rig.Triggered(Direction::Left, false));
        EXPECT_FALSE(m.rig.particles[LaneIndex(Direction::Left)]->isPlaying());
        EXPECT_EQ(lanes.stats().hits, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EdgesAndAccuracy, HitWindow,
    ::testing::Values(WindowCase{0.9f, true, 0.6f},                                     // lower edge included
                      WindowCase{1.1f, true, 0.6f},                                     // upper edge included
                      WindowCase{1.0f, true, 1.0f}, WindowCase{0.98f, true, 1.0f},      // within 0.02: full accuracy
                      WindowCase{1.02f, true, 1.0f}, WindowCase{0.95f, true, 0.85f},    // 5 per unit beyond 0.02
                      WindowCase{1.06f, true, 0.8f}, WindowCase{0.8999f, false, 0.0f},  // just outside
                      WindowCase{1.1001f, false, 0.0f}, WindowCase{0.5f, false, 0.0f}));

TEST(Press, WindowFollowsTheLeniency) {
    Match<RightRig> m;
    m.rig.lanes->InputLeaniency = 0.3f;
    auto arrow = m.Park(Direction::Up, 0.75f);
    m.rig.lanes->PressUp();
    EXPECT_TRUE(arrow->removed());
}

// --- presses -----------------------------------------------------------------

TEST(Press, OlderArrowOutsideTheWindowIsMissedNewerOneHit) {
    Match<RightRig> m;
    auto older = m.Park(Direction::Up, 1.2f);
    auto newer = m.Park(Direction::Up, 1.0f);
    auto other = m.Park(Direction::Down, 1.0f);

    m.rig.lanes->PressUp();

    EXPECT_FALSE(older->removed());
    EXPECT_TRUE(newer->removed());
    EXPECT_FALSE(other->removed());
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 1.0f);
    EXPECT_FLOAT_EQ(m.rig.score->TotalNotes, 2.0f);
    EXPECT_FLOAT_EQ(m.rig.score->AccuracyPercent, 2.0f);
}

TEST(Press, MissLeavesTheArrowToBeHitLater) {
    Match<RightRig> m;
    auto arrow = m.Park(Direction::Right, 0.5f);
    m.rig.lanes->PressRight();
    EXPECT_FALSE(arrow->removed());
    EXPECT_EQ(m.rig.lanes->Arrows.size(), 1u);

    arrow->NormalizedPosition = 1.0f;
    m.rig.lanes->PressRight();
    EXPECT_TRUE(arrow->removed());
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 1.0f);
    EXPECT_FLOAT_EQ(m.rig.score->TotalNotes, 2.0f);
}

TEST(Press, EmptyLaneChangesNothing) {
    Match<RightRig> m;
    auto arrow = m.Park(Direction::Left, 1.0f);
    m.rig.lanes->VoxVolume = 0.5f;
    const float scoreBefore = m.rig.score->Score;

    m.rig.lanes->PressRight();
    m.rig.lanes->PressDown();

    EXPECT_FALSE(arrow->removed());
    EXPECT_FLOAT_EQ(m.rig.score->Score, scoreBefore);
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
    EXPECT_FLOAT_EQ(m.rig.bar->BarPosition, 0.5f);
    EXPECT_FLOAT_EQ(m.rig.lanes->VoxVolume, 0.5f);
    EXPECT_FALSE(m.rig.Triggered(Direction::Right, false));
}

TEST(Press, TheKeyboardPathJudgesInTheFrameTheKeyGoesDown) {
    Match<RightRig> m;
    auto arrow = m.Park(Direction::Down, 1.0f);
    m.Key(Direction::Down, true);
    m.game.Step();
    EXPECT_TRUE(arrow->removed());
    EXPECT_FLOAT_EQ(m.rig.score->TotalNotes, 2.0f);

    // Holding the key does not press again.
    auto next = m.Park(Direction::Down, 1.0f);
    m.game.Step(3);
    EXPECT_FALSE(next->removed());
}

TEST(Press, AHitArrowIsNotHitTwiceInItsLastFrame) {
    // The arrow stays in the scene until the end of the frame; a second press
    // in the same frame (key and touch) must find the lane empty.
    Match<RightRig> m;
    auto arrow = m.Park(Direction::Left, 1.0f);
    m.rig.lanes->PressLeft();
    m.rig.lanes->PressLeft();
    EXPECT_FLOAT_EQ(m.rig.score->TotalNotes, 2.0f);
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
}

TEST(Press, ControlWithoutKeysTakesNoKeyInput) {
    Match<RightRig> m;
    m.rig.lanes->Control = MakeControlList({ControlType::WASD, ControlType::DFJK});
    auto arrow = m.Park(Direction::Left, 1.0f);
    m.Key(Direction::Left, true);
    m.game.Step();
    EXPECT_FALSE(arrow->removed());
    m.rig.lanes->PressLeft();  // the touch handlers still work
    EXPECT_TRUE(arrow->removed());
}

// --- holds ---------------------------------------------------------------------

// A hold is counted in game time from the fixed step its key press was judged
// at, and its ticks are scored a frame behind (a press may come a frame late).
// At 128 frames per second (fixed steps of 1/120 s) the 13th frame after the
// press is the first whose steps make 0.1 s (13 / 128 = 0.1016), so the tick
// comes in the 14th.
constexpr int kExactFps = 128;

TEST(Hold, OneLaneTicksOnTheFourteenthFrame) {
    Match<RightRig> m(kExactFps);
    auto [head, hold] = m.ParkHold(Direction::Left, 1.0f, 0.5f, false);
    m.Key(Direction::Left, true);
    const float before = m.rig.score->Score;
    m.game.Step(13);
    EXPECT_TRUE(hold->TrailBeingConsumed);
    EXPECT_FLOAT_EQ(m.rig.score->Score, before);
    m.game.Step();
    // A tick: 3.5 x 0.05 at combo 1 -> (1 + 1) x 0.175.
    EXPECT_NEAR(m.rig.score->Score - before, 0.35f, 1e-5f);
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
    EXPECT_FLOAT_EQ(m.rig.lanes->VoxVolume, 1.0f);
}

// A lane held by its key and by the player's pad at once holds once a frame,
// and letting go of one of the two keeps the hold.
TEST(Hold, AKeyAndAPadOnOneLaneHoldOnce) {
    Match<RightRig> m(kExactFps);
    m.rig.lanes->UseOwnControls = true;
    auto [head, hold] = m.ParkHold(Direction::Left, 1.0f, 0.5f, false);
    Input& in = m.game.engine().input();
    const int dpleft = *PadButtonFromName("dpleft");
    m.Key(Direction::Left, true);
    in.QueueDeviceControl(0, DeviceKind::Controller, dpleft, true);
    const float before = m.rig.score->Score;
    m.game.Step(13);
    EXPECT_FLOAT_EQ(m.rig.score->Score, before);  // not two advances a frame
    m.Key(Direction::Left, false);
    m.game.Step();
    EXPECT_NEAR(m.rig.score->Score - before, 0.35f, 1e-5f);  // the pad still holds
    EXPECT_FALSE(hold->removed());
    in.QueueDeviceControl(0, DeviceKind::Controller, dpleft, false);
    m.game.Step();
    EXPECT_TRUE(hold->removed());
}

// Two lanes held at once run the shared timer at twice the pace: a tick every
// 0.05 s, the lanes taking them in turn (Right first, polled before Left).
TEST(Hold, TwoLanesShareOneTickTimer) {
    Match<RightRig> m;  // 120 frames per second: one fixed step a frame
    m.ParkHold(Direction::Right, 1.0f, 0.5f, false);
    m.ParkHold(Direction::Left, 1.0f, 0.5f, false);
    m.Key(Direction::Right, true);
    m.Key(Direction::Left, true);
    m.game.Step();  // both caught
    const float before = m.rig.score->Score;

    m.game.Step(6);  // 2 x 5 / 120 s counted (the count keeps a frame behind)
    EXPECT_FLOAT_EQ(m.rig.score->Score, before);
    EXPECT_FALSE(m.rig.particles[LaneIndex(Direction::Right)]->isPlaying());

    m.game.Step();  // 2 x 6 / 120 = 0.1 s: Right's
    EXPECT_NEAR(m.rig.score->Score - before, 0.35f, 1e-5f);
    EXPECT_TRUE(m.rig.particles[LaneIndex(Direction::Right)]->isPlaying());
    EXPECT_FALSE(m.rig.particles[LaneIndex(Direction::Left)]->isPlaying());

    m.game.Step(6);  // the next 0.1 s: Left's
    EXPECT_NEAR(m.rig.score->Score - before, 0.70f, 1e-5f);
    EXPECT_TRUE(m.rig.particles[LaneIndex(Direction::Left)]->isPlaying());
}

// A moving hold note held from before it reaches the window until its tail
// passes the receptor: held from progress 0.9 to 1.73 at 1 per second, so
// 0.83 s and eight ticks, however the time is cut into frames. (Counting
// frame by frame and starting over at each tick gave one fewer at 45 and 144
// fps.)
class HoldAtFrameRate : public ::testing::TestWithParam<int> {};

TEST_P(HoldAtFrameRate, TicksComeFromTheTimeHeldNotTheFrames) {
    Match<RightRig> m(GetParam());
    m.rig.lanes->NotesSpeed = 1.0f;
    m.Key(Direction::Up, true);
    m.game.Step();
    m.rig.Spawn(Direction::Up, NoteType::Trail, 0.73f)->Remove();  // the hold note alone
    auto hold = m.rig.LastHold();
    const float before = m.rig.score->Score;
    for (int frame = 0; frame < 3 * GetParam() && !hold->removed(); ++frame) m.game.Step();
    m.game.Step();
    ASSERT_TRUE(hold->removed());
    EXPECT_TRUE(hold->TrailBeingConsumed);
    EXPECT_NEAR(m.rig.score->Score - before, 8 * 0.35f, 1e-4f);
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Fps, HoldAtFrameRate, ::testing::Values(30, 45, 60, 120, 144));

// Let go part-way, the hold counts up to the release: 0.45 s from the catch,
// four ticks, at any frame rate.
TEST_P(HoldAtFrameRate, ALetGoHoldCountsToTheRelease) {
    Match<RightRig> m(GetParam());
    auto [head, hold] = m.ParkHold(Direction::Down, 1.0f, 0.5f, false);
    Input& in = m.game.engine().input();
    const Time& clock = m.game.engine().time();
    // Key events with their device times, each in the wait before the frame
    // that takes it.
    const double start = clock.realtimeSinceStartup();
    in.QueueKey(LaneKey(Direction::Down), true, start);
    m.game.Step();
    const float before = m.rig.score->Score;
    const double heldUntil = start + 0.45;
    while (clock.realtimeSinceStartup() + 1.0 / GetParam() < heldUntil) m.game.Step();
    in.QueueKey(LaneKey(Direction::Down), false, heldUntil);
    m.game.Step();
    ASSERT_TRUE(hold->removed());
    EXPECT_NEAR(m.rig.score->Score - before, 4 * 0.35f, 1e-4f);
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 1.0f);  // an early release
}

// A touch button that loses the per-frame call (another button was pressed
// since) lets its hold go; held again without a new press, the hold counts
// from then on, not from the press or from when the note reached the window.
TEST(Hold, HeldAgainAfterALetGoCountsFromThen) {
    Match<RightRig> m;  // 120 frames per second
    m.rig.lanes->NotesSpeed = 0.1f;
    m.rig.Spawn(Direction::Left, NoteType::Trail, 0.5f)->Remove();  // the hold note alone
    auto hold = m.rig.LastHold();
    hold->NormalizedPosition = 0.95f;  // in the window for half a second already
    m.game.Step();
    m.rig.lanes->PressLeft();
    const float before = m.rig.score->Score;
    for (int frame = 0; frame < 6; ++frame) {
        m.rig.lanes->holdLeftKey();
        m.game.Step();
    }
    m.game.Step(20);  // not held: no ticks for this time
    for (int frame = 0; frame < 3; ++frame) {
        m.rig.lanes->holdLeftKey();
        m.game.Step();
    }
    EXPECT_FLOAT_EQ(m.rig.score->Score, before);
    for (int frame = 0; frame < 12; ++frame) {
        m.rig.lanes->holdLeftKey();
        m.game.Step();
    }
    EXPECT_NEAR(m.rig.score->Score - before, 0.35f, 1e-5f);  // about 0.16 s held in all
    EXPECT_FALSE(hold->removed());
}

TEST(Hold, HoldingAnEmptyLaneDoesNotAdvanceTheTimer) {
    Match<RightRig> m;  // 120 frames per second: one fixed step a frame
    m.Key(Direction::Up, true);
    m.game.Step(40);  // nothing to hold
    m.ParkHold(Direction::Up, 1.0f, 0.5f, false);
    const float before = m.rig.score->Score;
    m.game.Step(13);
    EXPECT_FLOAT_EQ(m.rig.score->Score, before);
    m.game.Step();
    EXPECT_NEAR(m.rig.score->Score - before, 0.35f, 1e-5f);
}

TEST(Hold, ReceptorShrinksWhileHeldAndEasesBack) {
    Match<RightRig> m;
    const Vec3 rest = m.rig.lanes->LeftArrow->transform().localScale();
    m.Key(Direction::Left, true);
    m.game.Step(3);
    EXPECT_NEAR(m.rig.lanes->LeftArrow->transform().localScale().x, rest.x * 0.9f, 1e-6f);
    m.Key(Direction::Left, false);
    m.game.Step();
    // One easing step at 1/120 s: a third of the way back.
    EXPECT_NEAR(m.rig.lanes->LeftArrow->transform().localScale().x, 0.9f + 0.1f * (40.0f / 120.0f), 1e-5f);
    m.game.Step(30);
    EXPECT_NEAR(m.rig.lanes->LeftArrow->transform().localScale().x, rest.x, 1e-4f);
}

struct ReleaseCase {
    float threshold;
    float trail;
    float releaseAt;
    bool early;
};

class Release : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, BeforeTheLimitIsAComboBreak) {
    const ReleaseCase c = GetParam();
    Match<RightRig> m;
    m.rig.lanes->ReleaseCountsAsMissThreshold = c.threshold;
    auto [head, hold] = m.ParkHold(Direction::Right, 1.0f, c.trail, false);
    m.Key(Direction::Right, true);
    m.game.Step();  // the hold note enters the lane's held-note field
    ASSERT_TRUE(hold->TrailBeingConsumed);
    hold->NormalizedPosition = c.releaseAt;
    m.Key(Direction::Right, false);
    m.game.Step();
    EXPECT_TRUE(hold->removed());
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, c.early ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Limits, Release,
                         ::testing::Values(ReleaseCase{0.5f, 0.5f, 1.0f, true},
                                           ReleaseCase{0.5f, 0.5f, 1.45f, true},  // limit 2.0
                                           ReleaseCase{2.0f, 0.5f, 1.2f, true},   // limit 1.25
                                           ReleaseCase{2.0f, 0.5f, 1.3f, false},
                                           ReleaseCase{2.0f, 0.5f, 1.25f, false}));  // not strictly less

TEST(Hold, ReleasingAfterTheHoldNoteEndedChangesNothing) {
    Match<RightRig> m;
    auto [head, hold] = m.ParkHold(Direction::Down, 1.0f, 0.2f, false);
    m.Key(Direction::Down, true);
    m.game.Step();
    hold->ChartSpeed = 12.0f;  // 0.1 per step: the tail passes within a few steps
    m.game.Step(4);
    EXPECT_TRUE(hold->removed());
    const float breaks = m.rig.score->ComboBreaks;
    m.Key(Direction::Down, false);
    m.game.Step();
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, breaks);
    EXPECT_FLOAT_EQ(breaks, 0.0f);
}

TEST(Hold, ReleasingInTheFrameTheHoldNoteEndsChangesNothing) {
    // The hold note ends in this frame's fixed step and goes at the frame's
    // end; the key going up in the same frame must not count as an early
    // release of a hold note that was completed.
    Match<RightRig> m;
    auto [head, hold] = m.ParkHold(Direction::Down, 1.0f, 0.2f, false);
    m.Key(Direction::Down, true);
    m.game.Step();
    ASSERT_TRUE(hold->TrailBeingConsumed);
    hold->NormalizedPosition = 1.195f;
    hold->ChartSpeed = 1.2f;  // the next step takes it past 1 + 0.2
    m.Key(Direction::Down, false);
    m.game.Step();
    EXPECT_TRUE(hold->removed());
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
}

TEST(Hold, ATapOnAHoldHeadHitsItHoldsForAFrameAndReleasesEarly) {
    Match<RightRig> m;
    auto [head, hold] = m.ParkHold(Direction::Left, 1.0f);
    m.Key(Direction::Left, true);
    m.game.Step();
    EXPECT_TRUE(head->removed());
    EXPECT_TRUE(hold->TrailBeingConsumed);
    EXPECT_FLOAT_EQ(m.rig.score->TotalNotes, 2.0f);
    m.Key(Direction::Left, false);
    m.game.Step();
    EXPECT_TRUE(hold->removed());
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 1.0f);
}

TEST(Hold, TheLaterOfTwoHoldNotesInTheWindowIsHeld) {
    Match<RightRig> m;
    auto first = m.ParkHold(Direction::Up, 0.95f, 0.5f, false);
    auto second = m.ParkHold(Direction::Up, 1.05f, 0.5f, false);
    m.rig.lanes->HoldCheck();
    m.rig.lanes->holdUpKey();
    EXPECT_FALSE(first.second->TrailBeingConsumed);
    EXPECT_TRUE(second.second->TrailBeingConsumed);
}

// --- the bot -------------------------------------------------------------------

TEST(Bot, PressesAt098WithFullAccuracyAndAQuarterOfTheBarGain) {
    Match<LeftRig> m;
    ASSERT_TRUE(m.rig.lanes->Bot);
    m.rig.lanes->NotesSpeed = 1.2f;  // 0.01 per fixed step
    auto arrow = m.rig.Spawn(Direction::Up);
    // The lanes step before their arrows, so the bot presses on the step
    // after the one that brought the arrow to 0.98, at that progress.
    float before = 0.0f;
    float last = 0.0f;
    for (int i = 0; i < 200 && !arrow->removed(); ++i) {
        before = last;
        last = arrow->NormalizedPosition;
        m.game.Step();
    }
    ASSERT_TRUE(arrow->removed());
    EXPECT_FLOAT_EQ(arrow->NormalizedPosition, last);
    EXPECT_GE(last, 0.98f);
    EXPECT_LT(before, 0.98f);
    EXPECT_FLOAT_EQ(m.rig.score->AccuracyPercent, 2.0f);
    // Left side, ID 0: 1 x 0.25 x 0.05 moves the bar down from the middle.
    EXPECT_NEAR(m.rig.bar->BarPosition, 0.5f - 0.0125f, 1e-6f);
}

TEST(Bot, MissesCostNothing) {
    Match<LeftRig> m;
    auto older = m.Park(Direction::Left, 0.5f);
    auto due = m.Park(Direction::Left, 0.985f);
    m.rig.lanes->VoxVolume = 0.25f;
    m.game.Step();
    EXPECT_FALSE(older->removed());
    EXPECT_TRUE(due->removed());
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
    EXPECT_NEAR(m.rig.bar->BarPosition, 0.5f - 0.0125f, 1e-6f);
}

TEST(Bot, TakesNoKeyInput) {
    Match<LeftRig> m;
    auto arrow = m.Park(Direction::Right, 0.95f);  // in the window, below the bot's press point
    m.Key(Direction::Right, true);
    m.game.Step();
    EXPECT_FALSE(arrow->removed());
}

TEST(Bot, HoldsHoldNotesToTheirEnd) {
    Match<LeftRig> m;
    m.rig.lanes->NotesSpeed = 1.2f;
    m.rig.Spawn(Direction::Down, NoteType::Trail, 0.3f);
    auto hold = m.rig.LastHold();
    const float before = m.rig.score->Score;
    int frames = 0;
    while (!hold->removed() && frames++ < 400) m.game.Step();
    ASSERT_TRUE(hold->removed());
    EXPECT_TRUE(hold->TrailBeingConsumed);
    EXPECT_GT(hold->NormalizedPosition, 1.3f);  // ended by its tail, not released
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
    // Held from 0.9 to 1.3: 40 steps of 1/120 s, so three ticks besides the head hit.
    EXPECT_GT(m.rig.score->Score - before, 10.0f);
}

TEST(Bot, ActiveCharGatesTheLeftCharacters) {
    Match<LeftRig> m;
    m.rig.activeChar->SetActive(false);
    auto arrow = m.Park(Direction::Up, 1.0f);
    m.rig.lanes->PressUp();
    EXPECT_TRUE(arrow->removed());
    EXPECT_FALSE(m.rig.Triggered(Direction::Up, true));
    m.rig.activeChar->SetActive(true);
    m.Park(Direction::Up, 1.0f);
    m.rig.lanes->PressUp();
    EXPECT_TRUE(m.rig.Triggered(Direction::Up, true));
}

// --- the lane table --------------------------------------------------------------

// Each lane's handlers, receptor and hit emitter. The fields named Up and Down
// serve the opposite lanes.
struct LaneCase {
    Direction lane;
    void (PlayerChartRight::*press)();
    void (PlayerChartRight::*hold)();
    void (PlayerChartRight::*release)();
    Ref<GameObject> PlayerChartRight::*receptor;
    Ref<ParticleSystem> PlayerChartRight::*fx;
};

class LaneTable : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LaneTable, HandlersReachTheLanesOwnReceptorEmitterAndHeldNote) {
    const LaneCase c = GetParam();
    Match<RightRig> m;
    PlayerChartRight& lanes = *m.rig.lanes;
    Ref<GameObject> PlayerChartRight::*receptors[] = {&PlayerChartRight::RightArrow, &PlayerChartRight::UpArrow,
                                                      &PlayerChartRight::DownArrow, &PlayerChartRight::LeftArrow};
    Ref<ParticleSystem> PlayerChartRight::*emitters[] = {
        &PlayerChartRight::RightArrowParticle, &PlayerChartRight::UpArrowParticle, &PlayerChartRight::DownArrowParticle,
        &PlayerChartRight::LeftArrowParticle};

    // A press hits the lane's arrow and plays only the lane's emitter.
    auto arrow = m.Park(c.lane, 1.0f);
    (lanes.*c.press)();
    EXPECT_TRUE(arrow->removed());
    for (auto fx : emitters) EXPECT_EQ((lanes.*fx)->isPlaying(), fx == c.fx);

    // A hold handler holds the lane's hold note and shrinks only its receptor.
    auto [head, hold] = m.ParkHold(c.lane, 1.0f, 0.5f, false);
    lanes.HoldCheck();
    (lanes.*c.hold)();
    EXPECT_TRUE(hold->TrailBeingConsumed);
    for (auto r : receptors) {
        EXPECT_NEAR((lanes.*r)->transform().localScale().x, r == c.receptor ? 0.9f : 1.0f, 1e-6f);
    }

    // The release handler ends that hold note (early: a combo break).
    (lanes.*c.release)();
    EXPECT_TRUE(hold->removed());
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Lanes, LaneTable,
                         ::testing::Values(LaneCase{Direction::Up, &PlayerChartRight::PressUp,
                                                    &PlayerChartRight::holdUpKey, &PlayerChartRight::releaseUpKey,
                                                    &PlayerChartRight::DownArrow, &PlayerChartRight::DownArrowParticle},
                                           LaneCase{Direction::Down, &PlayerChartRight::PressDown,
                                                    &PlayerChartRight::holdDownKey, &PlayerChartRight::releaseDownKey,
                                                    &PlayerChartRight::UpArrow, &PlayerChartRight::UpArrowParticle},
                                           LaneCase{Direction::Left, &PlayerChartRight::PressLeft,
                                                    &PlayerChartRight::holdLeftKey, &PlayerChartRight::releaseLeftKey,
                                                    &PlayerChartRight::LeftArrow, &PlayerChartRight::LeftArrowParticle},
                                           LaneCase{Direction::Right, &PlayerChartRight::PressRight,
                                                    &PlayerChartRight::holdRightKey, &PlayerChartRight::releaseRightKey,
                                                    &PlayerChartRight::RightArrow,
                                                    &PlayerChartRight::RightArrowParticle}));

// --- orders ---------------------------------------------------------------------

// Presses of one frame are judged Right, Left, Down, Up: the later lane's
// outcome is what the vocal target ends at.
struct PollCase {
    Direction hitLane;
    Direction missLane;
    float vox;  // VoxVolume after the frame
};

class PollOrder : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollOrder, KeysArePolledRightLeftDownUp) {
    const PollCase c = GetParam();
    Match<RightRig> m;
    m.Park(c.hitLane, 1.0f);
    m.Park(c.missLane, 0.5f);
    m.Key(c.hitLane, true);
    m.Key(c.missLane, true);
    m.game.Step();
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 1.0f);
    EXPECT_FLOAT_EQ(m.rig.lanes->VoxVolume, c.vox);
}

INSTANTIATE_TEST_SUITE_P(Pairs, PollOrder,
                         ::testing::Values(PollCase{Direction::Right, Direction::Left, 0.0f},
                                           PollCase{Direction::Left, Direction::Right, 1.0f},
                                           PollCase{Direction::Left, Direction::Down, 0.0f},
                                           PollCase{Direction::Down, Direction::Left, 1.0f},
                                           PollCase{Direction::Down, Direction::Up, 0.0f},
                                           PollCase{Direction::Up, Direction::Down, 1.0f}));

// All four lanes held (by keys, or by the bot): the shared timer runs at four
// times the pace, a tick every 0.025 s, and the lanes take the ticks in turn.
// Returns the lanes of the first four ticks, in order.
template <class Rig>
std::vector<Direction> TickOrderWithFourLanesHeld() {
    Match<Rig> m;
    const Direction all[] = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};
    for (Direction d : all) m.ParkHold(d, 1.0f, 0.5f, false);
    for (Direction d : all) m.Key(d, true);
    std::vector<Direction> ticks;
    for (int frame = 0; frame < 16 && ticks.size() < 4; ++frame) {
        m.game.Step();
        for (Direction d : all) {
            auto& fx = m.rig.particles[LaneIndex(d)];
            if (fx->isPlaying()) ticks.push_back(d);
            fx->Stop();
        }
    }
    return ticks;
}

TEST(HoldOrder, ThePlayerHoldsRightLeftDownUp) {
    const std::vector<Direction> expected{Direction::Right, Direction::Left, Direction::Down, Direction::Up};
    EXPECT_EQ(TickOrderWithFourLanesHeld<RightRig>(), expected);
}

TEST(HoldOrder, TheBotHoldsRightLeftDownUp) {
    const std::vector<Direction> expected{Direction::Right, Direction::Left, Direction::Down, Direction::Up};
    EXPECT_EQ(TickOrderWithFourLanesHeld<LeftRig>(), expected);
}

// The tick comes when 0.1 s has been held, the limit included: at 20 frames
// per second, the second frame after the one that caught the hold makes it,
// and the next one scores it.
TEST(Hold, TicksWhenTheTimerReachesExactlyATenth) {
    Match<RightRig> m(20);
    m.ParkHold(Direction::Left, 1.0f, 0.5f, false);
    m.Key(Direction::Left, true);
    m.game.Step();  // caught
    const float before = m.rig.score->Score;
    m.game.Step(2);
    EXPECT_FLOAT_EQ(m.rig.score->Score, before);
    m.game.Step();
    EXPECT_NEAR(m.rig.score->Score - before, 0.35f, 1e-5f);
}

}  // namespace
}  // namespace ac::test
