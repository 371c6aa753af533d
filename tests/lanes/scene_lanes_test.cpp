// The song scene's lanes: both sides judge with the window the charts are
// spaced for, and every lane is wired to the receptor, emitter and templates
// of its own name.

#include "core/lane_speed.h"
#include "lanes/falling_arrow.h"
#include "lanes/judging.h"
#include "lanes/player_chart.h"
#include "platform/core/object.h"
#include "platform/render/particle_system.h"
#include "support/song_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace ac::test {
namespace {

template <class Lanes>
class SceneLanes : public ::testing::Test {};
using BothSides = ::testing::Types<PlayerChart, PlayerChartRight>;
TYPED_TEST_SUITE(SceneLanes, BothSides);

TYPED_TEST(SceneLanes, UseTheWindowAndSpeedTheChartsAreSpacedFor) {
    SongRun run;
    run.Step();  // set-up
    auto lanes = run.lanes<TypeParam>();
    ASSERT_TRUE(lanes);
    EXPECT_EQ(lanes->InputLeaniency, kInputLeaniency);
    EXPECT_EQ(lanes->NotesSpeed, kNotesSpeed);

    // The window's edges as the scene's lanes judge them, before the count-in
    // has spawned anything: an arrow parked on an edge is hit, one parked
    // just outside is not (the bot side's misses leave it in flight too).
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Park {
        Direction lane;
        float progress;
        bool hit;
    };
    const Park parks[] = {
        {Direction::Left, HitWindowStart(kInputLeaniency), true},
        {Direction::Down, HitWindowEnd(kInputLeaniency), true},
        {Direction::Up, std::nextafter(HitWindowStart(kInputLeaniency), -kInf), false},
        {Direction::Right, std::nextafter(HitWindowEnd(kInputLeaniency), kInf), false},
    };
    for (const Park& p : parks) {
        lanes->CreateFallingArrow(p.lane, NoteType::Normal, 0.0f);
        ASSERT_FALSE(lanes->Arrows.empty());
        auto arrow = lanes->Arrows.back();
        arrow->ChartSpeed = 0.0f;
        arrow->NormalizedPosition = p.progress;
        lanes->PressCheck(p.lane, false);
        EXPECT_EQ(arrow->removed(), p.hit) << "lane " << LaneIndex(p.lane) << " at " << p.progress;
    }
}

// Written out field by field rather than read from the lane table, so that
// a wrong row shows here as well as in the lanes' own tests.
TYPED_TEST(SceneLanes, EachLaneHasTheReceptorAndEmitterOfItsName) {
    using L = TypeParam;
    struct Wiring {
        Direction lane;
        const char* name;
        Ref<GameObject> L::*receptor;
        Ref<ParticleSystem> L::*sparks;
    };
    const Wiring wiring[] = {
        {Direction::Up, "Up", &L::DownArrow, &L::DownArrowParticle},  // Up and Down fields swap lanes
        {Direction::Down, "Down", &L::UpArrow, &L::UpArrowParticle},
        {Direction::Left, "Left", &L::LeftArrow, &L::LeftArrowParticle},
        {Direction::Right, "Right", &L::RightArrow, &L::RightArrowParticle},
    };
    SongRun run;
    run.Step();
    auto lanes = run.lanes<L>();
    ASSERT_TRUE(lanes);
    for (const Wiring& w : wiring) {
        const Ref<GameObject>& receptor = (*lanes).*w.receptor;
        const Ref<ParticleSystem>& sparks = (*lanes).*w.sparks;
        ASSERT_TRUE(receptor && sparks) << w.name;
        EXPECT_EQ(receptor->name(), std::string("Receptor") + w.name);
        EXPECT_EQ(sparks->gameObject().parent(), receptor.get()) << w.name;

        // The lane's arrows travel in line with that receptor and end on it.
        lanes->CreateFallingArrow(w.lane, NoteType::Normal, 0.0f);
        auto arrow = lanes->Arrows.back();
        EXPECT_EQ(arrow->LocalEndPosition.x, receptor->transform().localPosition().x) << w.name;
        EXPECT_EQ(arrow->LocalEndPosition.y, receptor->transform().localPosition().y) << w.name;
    }
}

TEST(SceneLanes, ThePlayersLanesHaveTheTemplatesOfTheirName) {
    using R = PlayerChartRight;
    struct Templates {
        const char* name;
        Ref<GameObject> R::*plain;
        Ref<GameObject> R::*hold;
    };
    const Templates templates[] = {
        {"Up", &R::UpArrowTemplate, &R::UpHoldNoteTemplate},
        {"Down", &R::DownArrowTemplate, &R::DownHoldNoteTemplate},
        {"Left", &R::LeftArrowTemplate, &R::LeftHoldNoteTemplate},
        {"Right", &R::RightArrowTemplate, &R::RightHoldNoteTemplate},
    };
    SongRun run;
    run.Step();
    auto lanes = run.right();
    ASSERT_TRUE(lanes);
    for (const Templates& t : templates) {
        const Ref<GameObject>& plain = (*lanes).*t.plain;
        const Ref<GameObject>& hold = (*lanes).*t.hold;
        ASSERT_TRUE(plain && hold) << t.name;
        EXPECT_EQ(plain->name(), std::string("PlayerArrow") + t.name);
        EXPECT_EQ(hold->name(), std::string("PlayerHold") + t.name);
    }
}

}  // namespace
}  // namespace ac::test
