// Game time and fixed steps: how many steps run for given frame times and
// time scales, the frame-time cap, and what the clocks read.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

class StepCounter : public BehaviourOf<StepCounter> {
public:
    int fixed = 0;
    std::vector<int> perFrame;  // fixed steps seen in each frame
    float fixedDelta = 0;       // deltaTime() read inside a fixed step

protected:
    void OnFixedUpdate() override {
        ++fixed;
        fixedDelta = time().deltaTime();
    }
    void OnLateUpdate() override {
        perFrame.push_back(fixed - counted_);
        counted_ = fixed;
    }

private:
    int counted_ = 0;
};

struct FixedCase {
    const char* name;
    int fps;
    float timeScale;
    double stall;  // length of every frame when > 0 (else 1/fps)
    int frames;
    int expectedSteps;
    std::vector<int> firstFrames;  // steps in the first frames (prefix), if given
};

class FixedSteps : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedSteps, CountMatchesScaledTimeInWholeSteps) {
    const FixedCase& c = GetParam();
    HarnessOptions o;
    o.fps = c.fps;
    SceneHarness h(o);
    h.Load([](Scene& s) { s.CreateObject("A").AddBehaviour<StepCounter>(); });
    h.time().SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) {
        if (c.stall > 0) h.backend().StallNextFrame(c.stall);
        h.Step();
    }
    auto counter = h.Find<StepCounter>();
    EXPECT_EQ(counter->fixed, c.expectedSteps);
    ASSERT_GE(counter->perFrame.size(), c.firstFrames.size());
    for (std::size_t i = 0; i < c.firstFrames.size(); ++i) {
        EXPECT_EQ(counter->perFrame[i], c.firstFrames[i]) << "frame " << i + 1;
    }
    if (counter->fixed > 0) {
        EXPECT_FLOAT_EQ(counter->fixedDelta, 1.0f / 120.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FixedSteps,
                         ::testing::Values(FixedCase{"120fps", 120, 1.0f, 0, 120, 120, {1, 1, 1}},
                                           FixedCase{"60fps", 60, 1.0f, 0, 60, 120, {2, 2, 2}},
                                           FixedCase{"30fps", 30, 1.0f, 0, 30, 120, {4, 4}},
                                           FixedCase{"240fps", 240, 1.0f, 0, 240, 120, {0, 1, 0, 1}},
                                           FixedCase{"144fps", 144, 1.0f, 0, 144, 120, {0, 1, 1, 1, 1, 1}},
                                           FixedCase{"half_speed", 120, 0.5f, 0, 120, 60, {0, 1, 0, 1}},
                                           FixedCase{"double_speed", 120, 2.0f, 0, 60, 120, {2, 2}},
                                           FixedCase{"paused", 120, 0.0f, 0, 120, 0, {0, 0}},
                                           FixedCase{"paused_stall", 120, 0.0f, 2.0, 3, 0, {0, 0, 0}},
                                           // A 1 s stall is capped at 1/3 s: 40 steps, not 120.
                                           FixedCase{"stall_capped", 120, 1.0f, 1.0, 1, 40, {40}},
                                           FixedCase{"stall_capped_half_speed", 120, 0.5f, 1.0, 2, 40, {20, 20}},
                                           FixedCase{"stall_under_cap", 120, 1.0f, 0.25, 4, 120, {30, 30, 30, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Time, ClocksAdvanceInDoubleAndTheScaleOnlyChangesGameTime) {
    HarnessOptions o;
    o.fps = 144;
    SceneHarness h(o);
    h.Load([](Scene&) {});
    h.Step(144 * 10);
    EXPECT_EQ(h.time().frameCount(), 1440);
    EXPECT_NEAR(h.time().time(), 10.0, 1e-9);
    EXPECT_NEAR(h.time().realtimeSinceStartup(), 10.0, 1e-9);
    h.time().SetTimeScale(0.0f);
    h.Step(144);
    EXPECT_NEAR(h.time().time(), 10.0, 1e-9);
    EXPECT_FLOAT_EQ(h.time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(h.time().unscaledDeltaTime(), 1.0f / 144.0f);
    EXPECT_NEAR(h.time().unscaledTime(), 11.0, 1e-9);
    EXPECT_NEAR(h.time().realtimeSinceStartup(), 11.0, 1e-9);
}

TEST(Time, FrameTimeIsCappedButTheRealClockIsNot) {
    SceneHarness h;
    h.Load([](Scene&) {});
    h.backend().StallNextFrame(2.0);
    h.Step();
    EXPECT_FLOAT_EQ(h.time().deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(h.time().unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_NEAR(h.time().time(), 1.0 / 3.0, 1e-6);
    EXPECT_DOUBLE_EQ(h.time().realtimeSinceStartup(), 2.0);
}

}  // namespace
}  // namespace ac::test

// --- the master clock ------------------------------------------------------

namespace ac::master_clock_test {

// Game time after `frames` frames of 1/120 s with the master `ahead` seconds
// in front of the frames' own clock.
struct GapCase {
    const char* what;
    double ahead;
    int frames;
    double maxLeft;  // |gap| left at the end
};

class MasterGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(MasterGap, ClosesWithinAFewFrames) {
    const GapCase& c = GetParam();
    Time time;
    double real = 0.0;
    time.SetMasterClock(&time, [&] { return real + c.ahead; });
    double largestStep = 0.0;
    for (int i = 0; i < c.frames; ++i) {
        real += 1.0 / 120.0;
        const double before = time.time();
        time.BeginFrame(1.0 / 120.0);
        largestStep = std::max(largestStep, std::fabs(time.time() - before - 1.0 / 120.0));
    }
    EXPECT_LE(std::fabs(real + c.ahead - time.time()), c.maxLeft) << c.what;
    // Never more than the catch-up limit per frame, and never backwards.
    EXPECT_LE(largestStep, Time::kMaxCatchUp + 1e-12) << c.what;
    EXPECT_GE(time.deltaTime(), 0.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Gaps, MasterGap,
                         ::testing::Values(GapCase{"small lead, closed smoothly", 0.010, 40, 1e-5},
                                           GapCase{"small lag, closed smoothly", -0.010, 40, 1e-5},
                                           GapCase{"stall-sized lead, caught up", 1.7, 70, 1e-5},
                                           GapCase{"game ahead of a held-back device", -0.5, 100, 1e-5}));

TEST(MasterClock, SmallGapsNeverJumpAndAStalledFrameIsCaughtUp) {
    Time time;
    double real = 0.0;
    time.SetMasterClock(&time, [&] { return real; });
    real = 0.004;  // a 4 ms lead: a fifth of it per frame
    time.BeginFrame(0.0);
    EXPECT_NEAR(time.time(), 0.0008, 1e-12);
    // A 2 s frame is cut to the cap, and the master brings back the rest.
    real = time.time() + 2.0;
    time.BeginFrame(2.0);
    EXPECT_NEAR(time.masterGap(), 2.0 - time.maximumDeltaTime(), 1e-6);
    EXPECT_NEAR(time.time(), real, 1e-6);  // in that same frame
    // A lead beyond what one frame catches up takes more frames.
    real = time.time() + Time::kMaxCatchUp + 1.0;
    time.BeginFrame(0.0);
    EXPECT_NEAR(real - time.time(), 1.0, 1e-6);
    time.BeginFrame(0.0);
    EXPECT_NEAR(time.time(), real, 1e-6);
}

TEST(MasterClock, HasNoSayWhilePausedOrWhenItNamesNothing) {
    Time time;
    double want = 5.0;
    time.SetMasterClock(&time, [&] { return want; });
    time.SetTimeScale(0.0f);
    time.BeginFrame(0.1);
    EXPECT_EQ(time.time(), 0.0);
    time.SetTimeScale(1.0f);
    want = std::numeric_limits<double>::quiet_NaN();
    time.BeginFrame(0.1);
    EXPECT_NEAR(time.time(), 0.1, 1e-12);
    // Only its owner takes it away.
    int other = 0;
    time.ClearMasterClock(&other);
    EXPECT_TRUE(time.hasMasterClock());
    time.ClearMasterClock(&time);
    EXPECT_FALSE(time.hasMasterClock());
}

TEST(EventTimes, MapOntoGameTimeWithinTheFrameTheyWaitedFor) {
    Time time;
    time.BeginFrame(0.1);
    time.SetFrameRealtime(10.0);
    time.BeginFrame(0.05);  // this frame began at real 10.05 ...
    time.SetFrameRealtime(10.05);
    // The frame's length is kept in single precision.
    EXPECT_NEAR(time.GameTimeAt(10.03), 0.15 - 0.02, 1e-6);
    // In the wait before the previous frame (a scripted player's late event).
    EXPECT_NEAR(time.GameTimeAt(9.97), 0.15 - 0.08, 1e-6);
    EXPECT_NEAR(time.GameTimeAt(9.0), 0.0, 1e-6);    // before that: where that wait began
    EXPECT_NEAR(time.GameTimeAt(10.2), 0.15, 1e-6);  // "later" than now: now
    EXPECT_EQ(time.GameTimeAt(std::numeric_limits<double>::quiet_NaN()), time.time());
    time.SetTimeScale(0.5f);
    time.BeginFrame(0.04);
    time.SetFrameRealtime(10.09);
    EXPECT_NEAR(time.GameTimeAt(10.07), 0.17 - 0.02 * 0.5, 1e-6);
}

}  // namespace ac::master_clock_test
