// The versus bar: its arithmetic on the real song scene, its layout, and the
// move to the down-scroll anchor.

#include <gtest/gtest.h>

#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::SceneHarness;
using test::SongRun;
using test::SongRunOptions;

struct BarCase {
    float from;
    float value;
    int id;
    float to;
};

class BarMoves : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarMoves, WeightedByTheReportersLead) {
    const BarCase c = GetParam();
    SongRun run;
    run.Step();
    VersusBar& bar = *run.bar();
    ASSERT_EQ(VersusBar::CurrentBar, run.bar());
    bar.BarPosition = c.from;
    bar.SetBar(c.value, c.id);
    EXPECT_NEAR(bar.BarPosition, c.to, 1e-6f);

    // The halves and icons follow the new position.
    const float shown = Clamp01(c.to);
    EXPECT_NEAR(bar.rightSize(), 250.0f * shown, 1e-3f);
    EXPECT_NEAR(bar.leftSize(), 250.0f * (1.0f - shown), 1e-3f);
    EXPECT_NEAR(bar.RightBar->width(), bar.rightSize(), 1e-3f);
    EXPECT_NEAR(bar.LeftBar->width(), bar.leftSize(), 1e-3f);
    const float s = bar.transform().localScale().x;
    EXPECT_NEAR(bar.RightSprite->transform().position().x,
                bar.RightBar->transform().position().x + bar.rightSize() * 0.1f * s, 1e-2f);
    EXPECT_NEAR(bar.LeftSprite->transform().position().x,
                bar.LeftBar->transform().position().x - bar.leftSize() * 0.1f * s, 1e-2f);
    // The scene lays the bar out so that both icons meet where the halves do.
    EXPECT_NEAR(bar.RightSprite->transform().position().x, bar.LeftSprite->transform().position().x, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Examples, BarMoves,
                         ::testing::Values(BarCase{0.5f, 0.05f, 0, 0.45f}, BarCase{0.5f, -0.1f, 0, 0.6f},
                                           BarCase{0.9f, 0.05f, 1, 0.93f},
                                           // Value 0 only lays the bar out again.
                                           BarCase{0.3f, 0.0f, 1, 0.3f}, BarCase{0.7f, 0.0f, 0, 0.7f},
                                           // Past the ends: full weight for the trailing side,
                                           // fading to nothing half a bar past the leader's end.
                                           BarCase{1.4f, 0.05f, 1, 1.4f + 0.1f * 0.05f}, BarCase{1.4f, 0.05f, 0, 1.35f},
                                           BarCase{1.5f, 0.05f, 1, 1.5f}, BarCase{1.6f, 0.05f, 1, 1.6f},
                                           BarCase{-3.0f, 0.05f, 0, -3.0f}, BarCase{-3.0f, 0.05f, 1, -2.95f},
                                           BarCase{-0.2f, 0.1f, 0, -0.2f - 0.3f * 0.1f},
                                           // Misses (negative values) are weighted the same way: down in the
                                           // reporter's own favour, fully (without limit) in the other's.
                                           BarCase{-0.4f, -0.1f, 0, -0.4f + 0.1f * 0.1f}, BarCase{2.0f, -0.1f, 0, 2.1f},
                                           BarCase{-2.0f, -0.1f, 1, -2.1f}, BarCase{2.0f, -0.1f, 3, 2.0f}));

TEST(VersusBar, HitsOfBothSidesMoveItOpposite) {
    SongRun run;
    run.Step();
    VersusBar& bar = *run.bar();
    ASSERT_FLOAT_EQ(bar.BarPosition, 0.5f);
    // The opponent's lanes carry the nonzero ID, the player's ID 0.
    EXPECT_NE(run.left()->ID, 0);
    EXPECT_EQ(run.right()->ID, 0);
    bar.SetBar(0.05f, run.right()->ID);
    EXPECT_FLOAT_EQ(bar.BarPosition, 0.45f);
    bar.SetBar(0.05f, run.left()->ID);
    EXPECT_FLOAT_EQ(bar.BarPosition, 0.5f);
}

// The icons ride out to the bar's ends; whichever side leads, neither icon
// may cover a score line, and every plate stays on the screen.
bool Overlap(const UIRectArea& a, const UIRectArea& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(VersusBar, IconsNeverCoverTheScoreLines) {
    SongRun run;
    run.Step();
    VersusBar& bar = *run.bar();
    const UIRect& leftPlate = *run.leftScore()->gameObject().parent()->GetBehaviour<UIRect>();
    const UIRect& rightPlate = *run.rightScore()->gameObject().parent()->GetBehaviour<UIRect>();
    for (const UIRect* plate : {&leftPlate, &rightPlate}) {
        const UIRectArea r = plate->worldRect();
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.width, 1280.0f);
    }
    for (float position : {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f}) {
        bar.BarPosition = position;
        bar.SetBar(0.0f, 0);
        for (const Image* icon : {bar.LeftSprite.get(), bar.RightSprite.get()}) {
            const UIRectArea i = icon->gameObject().GetBehaviour<UIRect>()->worldRect();
            EXPECT_FALSE(Overlap(i, leftPlate.worldRect())) << "at " << position;
            EXPECT_FALSE(Overlap(i, rightPlate.worldRect())) << "at " << position;
        }
    }
}

struct ScrollCase {
    std::optional<int> stored;  // "scrll"
    bool movedToTop;
};

SongRunOptions ScrollOnly(std::optional<int> stored) {
    SongRunOptions o;
    o.scroll = stored;
    return o;
}

class BarScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(BarScroll, MovesToTheAnchorInDownScroll) {
    const ScrollCase c = GetParam();
    SongRun run(ScrollOnly(c.stored));
    VersusBar& bar = *run.bar();
    const Vec3 placed = bar.transform().position();
    run.Step();
    ASSERT_TRUE(bar.DownscrollBarPosition);
    const Vec3 anchor = bar.DownscrollBarPosition->transform().position();
    EXPECT_EQ(bar.transform().position() == anchor, c.movedToTop);
    EXPECT_EQ(bar.transform().position() == placed, !c.movedToTop);
    EXPECT_EQ(run.left()->DownScroll, c.movedToTop);
    EXPECT_EQ(run.right()->DownScroll, c.movedToTop);
}

INSTANTIATE_TEST_SUITE_P(Stored, BarScroll,
                         ::testing::Values(ScrollCase{std::nullopt, true}, ScrollCase{0, true}, ScrollCase{2, true},
                                           ScrollCase{1, false}));

// A small bar scene whose lane controllers never start, so their scroll
// flags stay as set here.
struct MixedCase {
    bool leftDown;
    bool rightDown;
    bool anchor;
    bool moved;
};

class BarScrollFlags : public ::testing::TestWithParam<MixedCase> {};

TEST_P(BarScrollFlags, NeedsEveryCountedLaneInDownScroll) {
    const MixedCase c = GetParam();
    SceneHarness h;
    Ref<VersusBar> bar;
    h.Load([&](Scene& scene) {
        GameObject& idle = scene.CreateObject("IdleLanes");
        idle.SetActive(false);
        auto left = scene.CreateObject("Left", &idle).AddBehaviour<PlayerChart>();
        auto right = scene.CreateObject("Right", &idle).AddBehaviour<PlayerChartRight>();
        left->DownScroll = c.leftDown;
        right->DownScroll = c.rightDown;
        GameObject& b = scene.CreateObject("Bar");
        b.transform().SetPosition(Vec3{640.0f, 50.0f, 0.0f});
        bar = b.AddBehaviour<VersusBar>();
        bar->PlayerCharts = {left};
        bar->PlayerChartsRight = {right};
        if (c.anchor) {
            GameObject& a = scene.CreateObject("Anchor");
            a.transform().SetPosition(Vec3{640.0f, 670.0f, 0.0f});
            bar->DownscrollBarPosition = a.AddBehaviour<UIRect>();
        }
    });
    h.Step();
    EXPECT_FLOAT_EQ(bar->transform().position().y, c.moved ? 670.0f : 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Flags, BarScrollFlags,
                         ::testing::Values(MixedCase{true, true, true, true}, MixedCase{true, false, true, false},
                                           MixedCase{false, true, true, false}, MixedCase{false, false, true, false},
                                           MixedCase{true, true, false, false}));

}  // namespace
}  // namespace ac
