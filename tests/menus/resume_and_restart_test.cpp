// Coming back to a match: the resume count (3, 2, 1 on the song's beat
// before the match goes on, on by default) and the quick restart (holding R
// or a pad's select button for a second).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lanes/player_chart.h"
#include "match_fixture.h"
#include "menus/quick_restart.h"
#include "platform/input/input.h"
#include "platform/core/scene.h"
#include "stage/game_manager.h"

namespace ac {
namespace {

using test::ForSong;
using test::ShortMatch;
using test::SongRunOptions;

SongRunOptions WithResumeCount() {
    SongRunOptions o = ForSong(0);
    o.ints["ResumeCountdown"] = 1;
    return o;
}

void Tap(ShortMatch& m, Key key) {
    m.harness().Press(key);
    m.harness().Step();
    m.harness().Release(key);
    m.harness().Step();
}

std::string Count(ShortMatch& m) {
    const Ref<Text>& text = m.pause().CountdownText;
    return text && text->gameObject().activeInHierarchy() ? text->text : "";
}

TEST(ResumeCount, IsOnWithoutAStoredChoice) {
    test::SongRun run(ForSong(0));
    run.Step();
    EXPECT_TRUE(run.harness().Find<PauseUI>(true)->ResumeCountdown);
}

TEST(ResumeCount, CountsThreeBeatsWithTheMatchFrozenThenGoesOn) {
    ShortMatch m(WithResumeCount());
    ASSERT_TRUE(m.StepToMusic());
    Tap(m, Key::Escape);
    ASSERT_TRUE(m.pause().MenuShown());
    const float at = m.music().time();
    Tap(m, Key::Return);  // RESUME
    EXPECT_FALSE(m.Shown("PauseMenu"));
    EXPECT_TRUE(m.pause().countingIn());
    EXPECT_EQ(Count(m), "3");
    EXPECT_EQ(m.harness().time().timeScale(), 0.0f);
    EXPECT_FALSE(m.run().right()->enabled());
    EXPECT_FALSE(m.music().isPlaying());
    // One beat of the song apiece, as the chart spaces its beats.
    const double beat = m.spawner().chart->BPS * m.spawner().BeatsModifier;
    ASSERT_GT(beat, 0.29);
    ASSERT_LT(beat, 1.21);
    const double start = m.harness().time().realtimeSinceStartup();
    m.harness().StepSeconds(beat);
    EXPECT_EQ(Count(m), "2");
    m.harness().StepSeconds(beat);
    EXPECT_EQ(Count(m), "1");
    EXPECT_FLOAT_EQ(m.music().time(), at);
    EXPECT_FALSE(m.spawner().isOver);  // the count is no end of the music
    ASSERT_TRUE(m.harness().StepUntil([&] { return !m.pause().countingIn(); }, 3 * 60 * 2));
    // On the song's beat: from the "1" (two beats in) to the music's next
    // beat after the resume is a whole one or two beats.
    const double resumedAfter = m.harness().time().realtimeSinceStartup() - start;
    const double toNextBeat = (resumedAfter - 2.0 * beat) + (beat - std::fmod(static_cast<double>(at), beat));
    const double beats = toNextBeat / beat;
    EXPECT_NEAR(beats, std::round(beats), 2.0 / (60.0 * beat)) << resumedAfter;
    EXPECT_GE(std::round(beats), 1.0);
    EXPECT_LE(std::round(beats), 2.0);
    EXPECT_EQ(Count(m), "");
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
    EXPECT_TRUE(m.run().right()->enabled());
    EXPECT_TRUE(m.music().isPlaying());
}

TEST(ResumeCount, EscapeDuringTheCountBringsTheMenuBack) {
    ShortMatch m(WithResumeCount());
    ASSERT_TRUE(m.StepToMusic());
    Tap(m, Key::Escape);
    Tap(m, Key::Return);
    ASSERT_TRUE(m.pause().countingIn());
    Tap(m, Key::Escape);
    EXPECT_FALSE(m.pause().countingIn());
    EXPECT_TRUE(m.Shown("PauseMenu"));
    EXPECT_EQ(m.harness().time().timeScale(), 0.0f);
    EXPECT_EQ(m.pause().pauses(), 1);
    m.harness().StepSeconds(4.0);
    EXPECT_TRUE(m.Shown("PauseMenu"));  // still paused
}

// Held for a second: the scene loads again and its count-in starts over. Let
// go before, nothing happens; still held in the new scene, nothing more.
TEST(QuickRestart, HoldingRForASecondRestartsTheSong) {
    ShortMatch m;
    ASSERT_TRUE(m.StepToMusic());
    const std::int64_t loads = m.harness().scenes().loadsDone();
    m.harness().Press(Key::R);
    m.harness().StepSeconds(0.5);
    m.harness().Release(Key::R);
    m.harness().StepSeconds(1.0);
    EXPECT_EQ(m.harness().scenes().loadsDone(), loads);
    m.harness().Press(Key::R);
    m.harness().StepSeconds(0.9);
    EXPECT_EQ(m.harness().scenes().loadsDone(), loads);
    EXPECT_TRUE(m.Shown("QuickRestartHint"));
    m.harness().StepSeconds(0.2);
    EXPECT_EQ(m.harness().scenes().loadsDone(), loads + 1);
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
    EXPECT_FALSE(m.run().spawner()->playing());  // counting in again
    m.harness().StepSeconds(2.0);                // R still held
    EXPECT_EQ(m.harness().scenes().loadsDone(), loads + 1);
}

TEST(QuickRestart, APadsSelectButtonRestartsEvenWhilePaused) {
    ShortMatch m;
    ASSERT_TRUE(m.StepToMusic());
    Tap(m, Key::Escape);
    ASSERT_TRUE(m.pause().MenuShown());
    const std::int64_t loads = m.harness().scenes().loadsDone();
    m.harness().input().QueueDeviceControl(0, DeviceKind::Controller, *PadButtonFromName("back"), true);
    m.harness().StepSeconds(1.1);
    EXPECT_EQ(m.harness().scenes().loadsDone(), loads + 1);
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
}

// A pad works the pause menu: start opens it, the d-pad moves the selection,
// B leaves it (and A would choose); B alone in a running match plays a lane.
TEST(PauseMenu, APadOpensMovesAndClosesIt) {
    ShortMatch m;
    ASSERT_TRUE(m.StepToMusic());
    Input& in = m.harness().input();
    const auto press = [&](const char* button) {
        const int control = *PadButtonFromName(button);
        in.QueueDeviceControl(0, DeviceKind::Controller, control, true);
        m.harness().Step();
        in.QueueDeviceControl(0, DeviceKind::Controller, control, false);
        m.harness().Step();
    };
    press("b");
    EXPECT_FALSE(m.pause().MenuShown());
    press("start");
    ASSERT_TRUE(m.pause().MenuShown());
    press("dpdown");
    press("dpdown");
    EXPECT_EQ(m.pause().index(), 2);
    press("dpup");
    EXPECT_EQ(m.pause().index(), 1);
    press("b");
    EXPECT_FALSE(m.pause().MenuShown());
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace ac
