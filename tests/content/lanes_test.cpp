// The lane chooser on small phrases: it moves a note out of a lane that a
// hold or a quick note still occupies, without going against the pitch, and
// says where no lane is left.

#include "lanes.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ac::gen
