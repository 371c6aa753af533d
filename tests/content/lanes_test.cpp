// The lane chooser on small phrases: it moves a note out of a lane that a
// hold or a quick note still occupies, without going against the pitch, and
// says where no lane is left.

#include "compose.h"
#include "lanes.h"

#include "core/lane_speed.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ac::gen {
namespace {

SungNote At(double onset, int degree, double holdLength = 0) {
    SungNote n;
    n.onset = onset;
    n.degree = degree;
    n.hold = holdLength > 0;
    n.length = n.hold ? holdLength : 0.1;
    return n;
}

TEST(ContentLanes, SpacingRule) {
    struct Case {
        const char* name;
        SungNote prev, next;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"plain notes 0.30 s apart", At(1.0, 0), At(1.3, 0), true},
        {"plain notes 0.25 s apart", At(1.0, 0), At(1.25, 0), false},
        {"head 0.25 s after a hold's end", At(1.0, 0, 0.5), At(1.75, 0), true},
        {"head 0.12 s after a hold's end", At(1.0, 0, 0.5), At(1.62, 0), false},
        {"head inside a hold", At(1.0, 0, 1.0), At(1.5, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameLaneSpacingOk(c.prev, c.next), c.ok) << c.name;
}

TEST(ContentLanes, ChoiceKeepsContourAndSpacing) {
    struct Case {
        const char* name;
        std::vector<SungNote> phrase;
        bool found;
        std::size_t failedAt;
    };
    const std::vector<Case> cases = {
        // Over a range of ten steps, a one-step rise would stay in the
        // hold's lane; the hold ends 0.1 s before it.
        {"step after a hold", {At(0.0, 0, 0.5), At(0.6, 1), At(1.2, 9), At(1.8, 5)}, true, 0},
        {"quick repeat", {At(0.0, 3), At(0.2, 3), At(0.6, 5)}, false, 1},
        // Notes 0.12 s apart: each of three neighbours needs its own lane, so
        // a rising run of five has nowhere to go at its fifth note.
        {"long quick run", {At(0.0, 0), At(0.12, 1), At(0.24, 2), At(0.36, 3), At(0.48, 4)}, false, 4},
        {"quick zigzag", {At(0.0, 0), At(0.15, 4), At(0.3, 2), At(0.45, 6), At(0.6, 3)}, true, 0},
        {"repeat after a hold", {At(0.0, 2, 0.5), At(0.6, 2)}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaneChoice choice = ChooseLanes(c.phrase);
        ASSERT_EQ(choice.lanes.has_value(), c.found);
        if (!c.found) {
            EXPECT_EQ(choice.failedAt, c.failedAt);
            continue;
        }
        const std::vector<int>& lanes = *choice.lanes;
        ASSERT_EQ(lanes.size(), c.phrase.size());
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            ASSERT_GE(lanes[i], 0);
            ASSERT_LT(lanes[i], kLaneCount);
            if (i == 0) continue;
            const int rise = c.phrase[i].degree - c.phrase[i - 1].degree;
            if (rise > 0) {
                EXPECT_GE(lanes[i], lanes[i - 1]) << i;
            } else if (rise < 0) {
                EXPECT_LE(lanes[i], lanes[i - 1]) << i;
            } else {
                EXPECT_EQ(lanes[i], lanes[i - 1]) << i;
            }
            for (std::size_t k = 0; k < i; ++k) {
                if (lanes[k] == lanes[i]) {
                    EXPECT_TRUE(SameLaneSpacingOk(c.phrase[k], c.phrase[i])) << k << " " << i;
                }
            }
        }
    }
    // The highest and lowest pitches of a spread-out phrase take the outer lanes.
    const LaneChoice spread = ChooseLanes(std::vector<SungNote>{At(0.0, 0), At(0.5, 4), At(1.0, 8)});
    ASSERT_TRUE(spread.lanes);
    EXPECT_EQ(spread.lanes->front(), 0);
    EXPECT_EQ(spread.lanes->back(), 3);
}

// Where no lane fits, the melody gives way: another pitch first, a shorter
// hold (or a plain note) when no pitch helps; the result always has lanes
// that keep the spacing.
TEST(ContentLanes, MelodyGivesWayWhereNoLaneFits) {
    const auto midiOf = [](int degree) { return 60 + degree; };
    const auto plain = [](std::size_t) { return 0.12; };
    struct Case {
        const char* name;
        std::vector<SungNote> phrase;
        int lo, hi;
        int changedDegree;  // degree of the note at `changed` afterwards (-1: unchanged)
        std::size_t changed;
        double holdLength;  // of note 0 afterwards (0: a plain note now)
    };
    const std::vector<Case> cases = {
        {"quick repeat takes a step", {At(0.0, 3), At(0.2, 3), At(0.6, 5)}, 0, 6, 2, 1, -1},
        {"repeat after a hold takes a step", {At(0.0, 2, 0.5), At(0.6, 2)}, 0, 6, 1, 1, 0.5},
        // One pitch only: the hold must give way.
        {"long hold is cut short", {At(0.0, 0, 0.8), At(0.9, 0)}, 0, 0, -1, 1, 0.9 - kAfterHoldMinSeconds - 0.002},
        {"short hold becomes plain", {At(0.0, 0, 0.5), At(0.6, 0)}, 0, 0, -1, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SungNote> phrase = c.phrase;
        for (SungNote& n : phrase) n.midi = midiOf(n.degree);
        MakePlayable(phrase, c.lo, c.hi, midiOf, plain);
        if (c.changedDegree >= 0) {
            EXPECT_EQ(phrase[c.changed].degree, c.changedDegree);
            EXPECT_EQ(phrase[c.changed].midi, midiOf(c.changedDegree));
        } else {
            EXPECT_EQ(phrase[c.changed].degree, c.phrase[c.changed].degree);
        }
        if (c.holdLength < 0) {
            EXPECT_FALSE(phrase[0].hold);
        } else if (c.holdLength == 0) {
            EXPECT_FALSE(phrase[0].hold);
            EXPECT_DOUBLE_EQ(phrase[0].length, 0.12);
        } else {
            EXPECT_TRUE(phrase[0].hold);
            EXPECT_NEAR(phrase[0].length, c.holdLength, 1e-9);
            EXPECT_GE(phrase[0].length, kHoldMinSeconds);
        }
        for (std::size_t i = 0; i < phrase.size(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                if (phrase[k].lane == phrase[i].lane) {
                    EXPECT_TRUE(SameLaneSpacingOk(phrase[k], phrase[i])) << k << " " << i;
                }
            }
        }
    }
    // Five quick rising notes in one pitch range of five: the last note can
    // only move down, which the contour allows once its pitch falls.
    std::vector<SungNote> run = {At(0.0, 0), At(0.12, 1), At(0.24, 2), At(0.36, 3), At(0.48, 4)};
    MakePlayable(run, 0, 4, midiOf, plain);
    EXPECT_LT(run[4].degree, run[3].degree);
    // Nothing to change: a quick repeat of the only pitch, no hold to cut.
    std::vector<SungNote> stuck = {At(0.0, 0), At(0.1, 0)};
    EXPECT_THROW(MakePlayable(stuck, 0, 0, midiOf, plain), std::runtime_error);
}

}  // namespace
}  // namespace ac::gen
