// The song scene's receptors light up in their lane's colour on a hit and
// fade out again; a miss lights nothing.

#include "lanes/falling_arrow.h"
#include "lanes/player_chart.h"
#include "lanes/receptor_flash.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"
#include "support/song_run.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace ac::test {
namespace {

template <class Lanes>
ReceptorFlash& FlashOf(Lanes& lanes, Direction lane) {
    const Ref<GameObject>& receptor = lanes.*Lanes::LaneOf(lane).receptor;
    Ref<ReceptorFlash> flash = receptor->template GetBehaviour<ReceptorFlash>();
    EXPECT_TRUE(flash) << "lane " << LaneIndex(lane);
    return *flash;
}

template <class Lanes>
class ReceptorFlashes : public ::testing::Test {};
using BothSides = ::testing::Types<PlayerChart, PlayerChartRight>;
TYPED_TEST_SUITE(ReceptorFlashes, BothSides);

TYPED_TEST(ReceptorFlashes, AHitLightsItsLaneInTheLaneColourForAMoment) {
    SongRun run;
    run.Step();  // set-up, before the count-in has spawned anything
    auto lanes = run.lanes<TypeParam>();
    ASSERT_TRUE(lanes);
    for (const auto& row : TypeParam::kLaneTable) {
        lanes->CreateFallingArrow(row.lane, NoteType::Normal, 0.0f);
        auto arrow = lanes->Arrows.back();
        arrow->ChartSpeed = 0.0f;
        arrow->NormalizedPosition = 1.0f;  // on the receptor
        lanes->PressCheck(row.lane, false);
        ASSERT_TRUE(arrow->removed());

        ReceptorFlash& lit = FlashOf(*lanes, row.lane);
        EXPECT_FLOAT_EQ(lit.strength(), 1.0f);
        ASSERT_TRUE(lit.Glow);
        // The scene's flash colour is the lane's own: the colour its player
        // arrows and trails wear.
        EXPECT_EQ(lit.Glow->color, lit.FlashColor);
        EXPECT_GT(lit.FlashColor.a, 0.0f);
        for (const auto& other : TypeParam::kLaneTable) {
            if (other.lane == row.lane) continue;
            EXPECT_EQ(FlashOf(*lanes, other.lane).strength(), 0.0f);
        }
        run.StepSeconds(lit.FlashSeconds * 0.5);
        EXPECT_GT(lit.strength(), 0.0f);
        EXPECT_LT(lit.strength(), 1.0f);
        EXPECT_LT(lit.Glow->color.a, lit.FlashColor.a);
        run.StepSeconds(lit.FlashSeconds * 0.6 + 0.02);
        EXPECT_EQ(lit.strength(), 0.0f);
        EXPECT_EQ(lit.Glow->color.a, 0.0f);
    }
}

TEST(ReceptorFlashes, LaneColoursDifferAndAMissLightsNothing) {
    SongRun run;
    run.Step();
    PlayerChartRight& lanes = *run.right();
    for (const auto& row : PlayerChartRight::kLaneTable) {
        for (const auto& other : PlayerChartRight::kLaneTable) {
            if (other.lane == row.lane) continue;
            EXPECT_NE(FlashOf(lanes, row.lane).FlashColor, FlashOf(lanes, other.lane).FlashColor);
        }
        lanes.PressCheck(row.lane, false);  // nothing in reach: a combo break
        EXPECT_EQ(FlashOf(lanes, row.lane).strength(), 0.0f);
        EXPECT_EQ(FlashOf(lanes, row.lane).Glow->color.a, 0.0f);
    }
}

}  // namespace
}  // namespace ac::test
