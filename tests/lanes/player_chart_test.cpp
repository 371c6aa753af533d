// The lane controller's set-up (scroll direction, control list, emitter
// colours, bot flag), its registration and the vocal fade.

#include "lanes/lane_rig.h"

#include <gtest/gtest.h>

namespace ac::test {
namespace {

struct ScrollCase {
    std::optional<int> stored;  // "scrll"
    bool down;
};

class Scroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(Scroll, OnlyTheStoredOneGivesUpScroll) {
    const ScrollCase c = GetParam();
    HeadlessGame game;
    if (c.stored) game.engine().store().SetInt("scrll", *c.stored);
    RightRig rig;
    game.Load([&](Scene& s) { rig.Build(s, {}); });
    rig.lanes->DownScroll = !c.down;  // set-up overwrites whatever the scene said
    game.Step();

    EXPECT_EQ(rig.lanes->DownScroll, c.down);
    EXPECT_FLOAT_EQ(rig.root->transform().localScale().y, c.down ? -1.0f : 1.0f);
    // Up and Down receptors turn half round about their own y axis; the
    // others stay as they are.
    auto xAxis = [](const Ref<GameObject>& o) { return o->transform().localRotation().Rotate(Vec3(1.0f, 0.0f, 0.0f)); };
    const float turned = c.down ? -1.0f : 1.0f;
    EXPECT_NEAR(xAxis(rig.lanes->UpArrow).x, turned, 1e-5f);
    EXPECT_NEAR(xAxis(rig.lanes->DownArrow).x, turned, 1e-5f);
    EXPECT_NEAR(xAxis(rig.lanes->LeftArrow).x, 1.0f, 1e-5f);
    EXPECT_NEAR(xAxis(rig.lanes->RightArrow).x, 1.0f, 1e-5f);

    // Arrow progress and local positions are the same either way.
    rig.lanes->NotesSpeed = 1.2f;
    auto arrow = rig.Spawn(Direction::Down);
    game.Step(49);
    EXPECT_NEAR(arrow->NormalizedPosition, 0.5f, 1e-4f);
    EXPECT_NEAR(arrow->transform().localPosition().y, kSpawnY * 0.5f, 1e-3f);
    EXPECT_NEAR(arrow->transform().position().y, c.down ? -kSpawnY * 0.5f : kSpawnY * 0.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Stored, Scroll,
                         ::testing::Values(ScrollCase{std::nullopt, true}, ScrollCase{0, true}, ScrollCase{1, false},
                                           ScrollCase{2, true}));

// The half turn is about each receptor's own y axis: a receptor that the
// scene has already turned keeps its own y axis and flips its own x axis.
TEST(SetUp, DownScrollTurnsTheUpAndDownReceptorsAboutTheirOwnYAxis) {
    HeadlessGame game;
    RightRig rig;
    game.Load([&](Scene& s) { rig.Build(s, {}); });
    const Quat given = Quat::FromEuler(Vec3(0.0f, 0.0f, 90.0f));
    rig.lanes->UpArrow->transform().SetLocalRotation(given);
    rig.lanes->DownArrow->transform().SetLocalRotation(given);
    game.Step();  // no stored "scrll": down scroll
    ASSERT_TRUE(rig.lanes->DownScroll);
    for (const Ref<GameObject>& r : {rig.lanes->UpArrow, rig.lanes->DownArrow}) {
        const Quat now = r->transform().localRotation();
        const Vec3 ownY = now.Rotate(Vec3(0.0f, 1.0f, 0.0f));
        const Vec3 ownX = now.Rotate(Vec3(1.0f, 0.0f, 0.0f));
        const Vec3 wasY = given.Rotate(Vec3(0.0f, 1.0f, 0.0f));
        const Vec3 wasX = given.Rotate(Vec3(1.0f, 0.0f, 0.0f));
        EXPECT_NEAR(ownY.x, wasY.x, 1e-5f);
        EXPECT_NEAR(ownY.y, wasY.y, 1e-5f);
        EXPECT_NEAR(ownX.x, -wasX.x, 1e-5f);
        EXPECT_NEAR(ownX.y, -wasX.y, 1e-5f);
    }
}

TEST(SetUp, BotIsFixedBySide) {
    BothSides sides;
    auto& [game, right, left] = sides;
    right.lanes->Bot = true;
    left.lanes->Bot = false;
    game.Step();
    EXPECT_TRUE(left.lanes->Bot);
    EXPECT_FALSE(right.lanes->Bot);
}

TEST(SetUp, EmittersGetTheirStartColours) {
    BothSides sides;
    auto& [game, right, left] = sides;
    game.Step();
    // Left by field name; right swaps Up and Down.
    EXPECT_EQ(left.lanes->UpArrowParticle->startColor, left.lanes->UpArrowColor);
    EXPECT_EQ(left.lanes->DownArrowParticle->startColor, left.lanes->DownArrowColor);
    EXPECT_EQ(left.lanes->RightArrowParticle->startColor, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(left.lanes->LeftArrowParticle->startColor, Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f));
    EXPECT_EQ(right.lanes->UpArrowParticle->startColor, right.lanes->DownArrowColor);
    EXPECT_EQ(right.lanes->DownArrowParticle->startColor, right.lanes->UpArrowColor);
    EXPECT_EQ(right.lanes->RightArrowParticle->startColor, right.lanes->RightArrowColor);
}

struct ControlCase {
    int id;
    std::vector<ControlType> second;  // SharedSettings::Player2ControlType
    bool adopts;
};

class SecondPlayerControls : public ::testing::TestWithParam<ControlCase> {};

TEST_P(SecondPlayerControls, IdOneAdoptsTheSharedListWhenItHoldsEntries) {
    const ControlCase c = GetParam();
    const ControlList saved = SharedSettings::Player2ControlType;
    SharedSettings::Player2ControlType = MakeControlList(c.second);
    {
        HeadlessGame game;
        RightRig rig;
        RightRig::Options o;
        o.id = c.id;
        game.Load([&](Scene& s) { rig.Build(s, o); });
        const ControlList sceneList = rig.lanes->Control;
        game.Step();
        if (c.adopts) {
            EXPECT_EQ(rig.lanes->Control.get(), SharedSettings::Player2ControlType.get());  // the list itself
        } else {
            EXPECT_EQ(rig.lanes->Control.get(), sceneList.get());
        }
    }
    SharedSettings::Player2ControlType = saved;
}

INSTANTIATE_TEST_SUITE_P(Lists, SecondPlayerControls,
                         ::testing::Values(ControlCase{1, {ControlType::WASD}, true}, ControlCase{1, {}, false},
                                           ControlCase{0, {ControlType::Keys}, false},
                                           ControlCase{2, {ControlType::DFJK}, false}));

TEST(SetUp, AnAdoptedListWithoutKeysTakesNoKeysButLaterChangesCount) {
    const ControlList saved = SharedSettings::Player2ControlType;
    SharedSettings::Player2ControlType = MakeControlList({ControlType::DFJK});
    {
        HeadlessGame game;
        RightRig rig;
        game.Load([&](Scene& s) { rig.Build(s, {}); });
        game.Step();
        auto arrow = rig.Spawn(Direction::Up);
        arrow->ChartSpeed = 0.0f;
        arrow->NormalizedPosition = 1.0f;
        game.engine().input().QueueKey(Key::UpArrow, true);
        game.Step();
        EXPECT_FALSE(arrow->removed());
        game.engine().input().QueueKey(Key::UpArrow, false);
        game.Step();
        // The settings screen adds Keys to the same list: the lanes see it.
        SharedSettings::Player2ControlType->push_back(ControlType::Keys);
        game.engine().input().QueueKey(Key::UpArrow, true);
        game.Step();
        EXPECT_TRUE(arrow->removed());
    }
    SharedSettings::Player2ControlType = saved;
}

TEST(SetUp, TheFirstLanesOfEachClassRegister) {
    HeadlessGame game;
    RightRig first;
    RightRig second;
    LeftRig left;
    game.Load([&](Scene& s) {
        first.Build(s, {});
        second.Build(s, {});
        left.Build(s, {});
    });
    EXPECT_EQ(PlayerChartRight::instance, first.lanes);
    EXPECT_EQ(PlayerChart::instance, left.lanes);
}

TEST(SetUp, RegistrationOutlivesADestroyedInstance) {
    HeadlessGame game;
    RightRig first;
    game.Load([&](Scene& s) { first.Build(s, {}); });
    game.Step();
    RightRig second;
    game.Load([&](Scene& s) { second.Build(s, {}); });  // the old scene and its lanes go
    EXPECT_EQ(PlayerChartRight::instance, second.lanes);
}

// --- vocal fade ---------------------------------------------------------------

struct FadeCase {
    int fps;
    float expected;  // volume after one frame from 1 towards 0
};

class VocalFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(VocalFade, MovesTowardsTheTargetByFiftyTimesTheFrameTime) {
    const FadeCase c = GetParam();
    HeadlessGame game(c.fps);
    RightRig rig;
    RightRig::Options o;
    o.withSpawner = true;
    game.Load([&](Scene& s) { rig.Build(s, o); });
    game.Step();
    rig.vox->volume = 1.0f;
    rig.lanes->VoxVolume = 0.0f;
    game.Step();
    EXPECT_NEAR(rig.vox->volume, c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, VocalFade,
                         ::testing::Values(FadeCase{120, 1.0f - 50.0f / 120.0f}, FadeCase{100, 0.5f},
                                           FadeCase{50, 0.0f},  // 0.02 s: at once
                                           FadeCase{30, 0.0f}));

}  // namespace
}  // namespace ac::test
