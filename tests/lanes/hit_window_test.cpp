// The judge's arithmetic on its own: window edges, accuracy, early and late
// hits alike, and the early-release limit.

#include "core/lane_speed.h"
#include "lanes/judging.h"
#include "lanes/player_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ac::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
float Below(float x) { return std::nextafter(x, -kInf); }
float Above(float x) { return std::nextafter(x, kInf); }

// --- the hit window -----------------------------------------------------------

struct WindowCase {
    const char* what;
    float progress;
    float leniency;
    bool inside;
};

class Window : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Window, BothEdgesBelongToTheWindow) {
    const WindowCase c = GetParam();
    EXPECT_EQ(InHitWindow(c.progress, c.leniency), c.inside) << c.what << " at " << c.progress;
}

INSTANTIATE_TEST_SUITE_P(Edges, Window,
                         ::testing::Values(WindowCase{"early edge", 0.9f, 0.1f, true},
                                           WindowCase{"late edge", 1.1f, 0.1f, true},
                                           WindowCase{"just inside the early edge", Above(0.9f), 0.1f, true},
                                           WindowCase{"just inside the late edge", Below(1.1f), 0.1f, true},
                                           WindowCase{"just before the window", Below(0.9f), 0.1f, false},
                                           WindowCase{"just after the window", Above(1.1f), 0.1f, false},
                                           WindowCase{"at the receptor", 1.0f, 0.1f, true},
                                           WindowCase{"half way down the lane", 0.5f, 0.1f, false},
                                           WindowCase{"wider window, early edge", 0.7f, 0.3f, true},
                                           WindowCase{"wider window, late edge", 1.3f, 0.3f, true},
                                           WindowCase{"wider window, just after", Above(1.3f), 0.3f, false},
                                           WindowCase{"no leniency, at the receptor", 1.0f, 0.0f, true},
                                           WindowCase{"no leniency, just early", Below(1.0f), 0.0f, false},
                                           WindowCase{"no leniency, just late", Above(1.0f), 0.0f, false}));

// The shipped window: the edges come out as the nearest floats to 0.9 and
// 1.1, so a chart note written at those progress values is still a hit.
TEST(Window, TheShippedLeniencyGivesPointNineToOnePointOne) {
    EXPECT_EQ(HitWindowStart(kInputLeaniency), 0.9f);
    EXPECT_EQ(HitWindowEnd(kInputLeaniency), 1.1f);
}

// --- accuracy -----------------------------------------------------------------

struct AccuracyCase {
    float distance;  // from the receptor
    float accuracy;
};

class Accuracy : public ::testing::TestWithParam<AccuracyCase> {};

// The distances are multiples of 2^-10, so 1 - d and 1 + d are both exact
// and early and late hits must agree to the bit.
TEST_P(Accuracy, EarlyAndLateHitsScoreAlike) {
    const AccuracyCase c = GetParam();
    const float early = HitAccuracy(1.0f - c.distance);
    const float late = HitAccuracy(1.0f + c.distance);
    EXPECT_EQ(early, late) << "distance " << c.distance;
    EXPECT_NEAR(early, c.accuracy, 1e-5f) << "distance " << c.distance;
    EXPECT_EQ(InHitWindow(1.0f - c.distance, kInputLeaniency), InHitWindow(1.0f + c.distance, kInputLeaniency));
}

INSTANTIATE_TEST_SUITE_P(Distances, Accuracy,
                         ::testing::Values(AccuracyCase{0.0f, 1.0f},
                                           AccuracyCase{0.015625f, 1.0f},     // within 0.02: clamped to full
                                           AccuracyCase{0.03125f, 0.94375f},  // 5 less per unit beyond 0.02
                                           AccuracyCase{0.0625f, 0.7875f},
                                           AccuracyCase{0.09765625f, 0.61171875f},  // just inside the shipped window
                                           AccuracyCase{0.125f, 0.475f},            // outside it: still defined
                                           AccuracyCase{0.21875f, 0.00625f},  // nearly at 0.22, where it reaches 0
                                           AccuracyCase{0.25f, 0.0f},         // past 0.22: clamped to nothing
                                           AccuracyCase{0.5f, 0.0f}));

TEST(Accuracy, AtTheShippedWindowEdgesItIsAboutSixTenths) {
    EXPECT_NEAR(HitAccuracy(0.9f), 0.6f, 1e-5f);
    EXPECT_NEAR(HitAccuracy(1.1f), 0.6f, 1e-5f);
    EXPECT_EQ(HitAccuracy(0.9f), HitAccuracy(1.1f));
}

TEST(Accuracy, NeverLeavesZeroToOne) {
    for (float p : {-3.0f, 0.0f, 0.78f, 0.99f, 1.0f, 1.01f, 1.22f, 2.0f, 5.0f}) {
        const float a = HitAccuracy(p);
        EXPECT_GE(a, 0.0f) << p;
        EXPECT_LE(a, 1.0f) << p;
    }
}

TEST(Remap, IsLinearAndUnclamped) {
    EXPECT_FLOAT_EQ(Remap(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    EXPECT_FLOAT_EQ(Remap(20.0f, 0.0f, 10.0f, 0.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Remap(-10.0f, 0.0f, 10.0f, 0.0f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(Remap(2.5f, 0.0f, 10.0f, 1.0f, 0.0f), 0.75f);  // a falling target range
    // The lanes offer the same function.
    EXPECT_EQ(PlayerChartRight::Remap(0.93f, 0.8f, 1.0f, 0.0f, 1.0f), Remap(0.93f, 0.8f, 1.0f, 0.0f, 1.0f));
}

// --- release limits -------------------------------------------------------------

struct ReleaseCase {
    const char* what;
    float trail;
    float threshold;
    float progress;
    bool early;
};

class ReleaseLimits : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseLimits, BeforeTheLimitIsEarly) {
    const ReleaseCase c = GetParam();
    EXPECT_EQ(IsEarlyRelease(c.progress, c.trail, c.threshold), c.early) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Limits, ReleaseLimits,
                         ::testing::Values(
                             // The default divisor 0.5 puts the limit at 1 + 2 x trail, beyond the
                             // tail's own end at 1 + trail: every release of a live hold note is early.
                             ReleaseCase{"default, at the receptor", 0.5f, 0.5f, 1.0f, true},
                             ReleaseCase{"default, where the note ends itself", 0.5f, 0.5f, 1.5f, true},
                             ReleaseCase{"default, just before the limit", 0.5f, 0.5f, Below(2.0f), true},
                             ReleaseCase{"default, at the limit", 0.5f, 0.5f, 2.0f, false},
                             // A divisor of 2: half the trail past the receptor is enough.
                             ReleaseCase{"halves, just before", 0.5f, 2.0f, Below(1.25f), true},
                             ReleaseCase{"halves, at the limit", 0.5f, 2.0f, 1.25f, false},
                             ReleaseCase{"halves, after", 0.5f, 2.0f, 1.3f, false},
                             // No trail: free from the receptor on.
                             ReleaseCase{"no trail, just early", 0.0f, 0.5f, Below(1.0f), true},
                             ReleaseCase{"no trail, at the receptor", 0.0f, 0.5f, 1.0f, false}));

TEST(ReleaseLimits, LimitIsTrailOverDivisorPastTheReceptor) {
    EXPECT_EQ(ReleaseLimit(0.5f, 0.5f), 2.0f);
    EXPECT_EQ(ReleaseLimit(0.5f, 2.0f), 1.25f);
    EXPECT_EQ(ReleaseLimit(0.5f, 1.0f), 1.5f);  // exactly where a held note ends itself
    EXPECT_EQ(ReleaseLimit(0.0f, 0.5f), 1.0f);
}

}  // namespace
}  // namespace ac::test
