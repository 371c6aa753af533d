// Timing on the real song scene, headless: arrows reach their receptors on
// the music at any frame rate, presses made right on the music are judged
// perfect whatever frame handles them, and a stall past the frame cap leaves
// no lasting drift between the music and the arrows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/chart.h"
#include "hud/audio_offset_nudge.h"
#include "hud/player_score.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"
#include "scenes/song_report.h"
#include "settings/time_settings.h"
#include "support/lane_script.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::SongRun;
using test::SongRunOptions;

SongRunOptions At(int song, int fps, bool autoplay) {
    SongRunOptions o = test::ForSong(song, autoplay);
    o.fps = fps;
    return o;
}

double MaxOf(const std::vector<double>& ms) { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }

// --- autoplay: every song at five frame rates --------------------------------

struct RateAndSong {
    int fps;
    int song;
};

std::vector<RateAndSong> EveryRateAndSong() {
    std::vector<RateAndSong> all;
    for (int fps : {30, 60, 120, 144, 240}) {
        for (int song = 0; song < 20; ++song) all.push_back({fps, song});
    }
    return all;
}

class ArrivalsOnTheMusic : public ::testing::TestWithParam<RateAndSong> {};

TEST_P(ArrivalsOnTheMusic, EveryArrivalWithinAMillisecond) {
    SongRun run(At(GetParam().song, GetParam().fps, true));
    ASSERT_TRUE(run.PlayToEnd());
    const LaneStats& stats = run.right()->stats();
    ASSERT_GT(stats.syncMs.size(), 10u);
    EXPECT_LE(MaxOf(stats.syncMs), 1.0);
    const nlohmann::json report = run.engine().report().Gather();
    EXPECT_LE(report["right"]["sync_ms_max"].get<double>(), 1.0);
    EXPECT_EQ(report["right"]["ComboBreaks"].get<double>(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(EveryRate, ArrivalsOnTheMusic, ::testing::ValuesIn(EveryRateAndSong()),
                         [](const ::testing::TestParamInfo<RateAndSong>& info) {
                             return "Fps" + std::to_string(info.param.fps) + "Song" + std::to_string(info.param.song);
                         });

// --- a scripted player pressing exactly on the music ---------------------------

using test::ScriptOnTheMusic;

class PressesOnTheMusic : public ::testing::TestWithParam<int> {};

TEST_P(PressesOnTheMusic, ArePerfectAtThirtyFramesPerSecond) {
    SongRun run(At(GetParam(), 30, false));
    ASSERT_TRUE(run.StepToMatchStart());
    const Ref<ChartSpawnerRight> spawner = run.spawnerRight();
    ASSERT_TRUE(spawner->chart.has_value());
    const float speed = run.right()->NotesSpeed;
    // Game time and the backend's clock agree headless; the chart started in
    // the frame just run.
    const double musicStart = run.engine().time().time() + static_cast<double>(spawner->Offset / speed);
    run.harness().backend().SetScript(ScriptOnTheMusic(*spawner->chart, musicStart, speed));
    ASSERT_TRUE(run.PlayToEnd());

    const LaneStats& stats = run.right()->stats();
    ASSERT_GT(stats.hitMs.size(), 10u);
    const nlohmann::json right = run.engine().report().Gather()["right"];
    EXPECT_LE(right["hit_ms_max"].get<double>(), 1.0);
    EXPECT_LE(std::fabs(right["hit_ms_mean"].get<double>()), 1.0);
    EXPECT_EQ(right["ComboBreaks"].get<double>(), 0.0);
    EXPECT_EQ(right["hits"].get<std::int64_t>(), static_cast<std::int64_t>(stats.hitMs.size()));
    EXPECT_GE(run.rightScore()->ShownAccuracy(), 99.995f);  // shown as 100.00 %
}

// The lag machine (G) loads every frame with busy work; in a headless run
// frames keep their simulated length, so this shows the judging and the
// arrows do not depend on how long a frame's work takes.
TEST(LagMachine, PressesOnTheMusicStayPerfectWithItOn) {
    SongRun run(At(8, 30, false));
    run.harness().Tap(Key::G);
    ASSERT_TRUE(run.harness().Find<TimeSettings>() && run.harness().Find<TimeSettings>()->lagMachineActive());
    ASSERT_TRUE(run.StepToMatchStart());
    const Ref<ChartSpawnerRight> spawner = run.spawnerRight();
    const float speed = run.right()->NotesSpeed;
    const double musicStart = run.engine().time().time() + static_cast<double>(spawner->Offset / speed);
    run.harness().backend().SetScript(ScriptOnTheMusic(*spawner->chart, musicStart, speed));
    ASSERT_TRUE(run.PlayToEnd());
    const nlohmann::json right = run.engine().report().Gather()["right"];
    EXPECT_LE(right["hit_ms_max"].get<double>(), 1.0);
    EXPECT_LE(right["sync_ms_max"].get<double>(), 1.0);
    EXPECT_EQ(right["ComboBreaks"].get<double>(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Songs, PressesOnTheMusic, ::testing::Values(0, 8, 13, 19),
                         [](const ::testing::TestParamInfo<int>& info) { return "Song" + std::to_string(info.param); });

// --- the player's audio offset ----------------------------------------------------

// With the sound reaching the player 40 ms late, presses 40 ms after the music
// are the perfect ones; presses right on the mixed music are 40 ms early.
TEST(AudioOffset, MovesTheArrowsAndTheJudgingByTheStoredMilliseconds) {
    for (const double pressLate : {0.040, 0.0}) {
        SongRun run(At(8, 60, false));
        run.engine().store().SetInt("AudioOffsetMs", 40);
        ASSERT_TRUE(run.StepToMatchStart());
        const Ref<ChartSpawnerRight> spawner = run.spawnerRight();
        const float speed = run.right()->NotesSpeed;
        const double musicStart = run.engine().time().time() + static_cast<double>(spawner->Offset / speed);
        run.harness().backend().SetScript(ScriptOnTheMusic(*spawner->chart, musicStart + pressLate, speed));
        ASSERT_TRUE(run.PlayToEnd());
        const nlohmann::json right = run.engine().report().Gather()["right"];
        EXPECT_LE(right["sync_ms_max"].get<double>(), 1.0) << pressLate;
        EXPECT_NEAR(right["hit_ms_mean"].get<double>(), pressLate * 1000.0 - 40.0, 1.0);
        EXPECT_EQ(right["ComboBreaks"].get<double>(), 0.0) << pressLate;
    }
}

TEST(AudioOffset, BracketKeysNudgeItAndShowTheValueBriefly) {
    SongRun run(At(8, 60, false));
    run.engine().store().SetInt("AudioOffsetMs", -3);
    ASSERT_TRUE(run.StepToMatchStart());
    const Ref<AudioOffsetNudge> nudge = run.harness().Find<AudioOffsetNudge>();
    ASSERT_TRUE(nudge && nudge->OffsetObject && nudge->OffsetText);
    const Ref<GameObject> display = nudge->OffsetObject;
    EXPECT_FALSE(display->activeSelf());
    run.harness().Tap(Key::RightBracket);
    run.harness().Tap(Key::RightBracket);
    EXPECT_EQ(run.engine().store().GetInt("AudioOffsetMs"), -1);
    EXPECT_TRUE(display->activeSelf());
    run.harness().Tap(Key::LeftBracket);
    EXPECT_EQ(run.engine().store().GetInt("AudioOffsetMs"), -2);
    EXPECT_EQ(nudge->OffsetText->text, "Audio offset: -2 ms");
    run.StepSeconds(1.9);
    EXPECT_TRUE(display->activeSelf());
    run.StepSeconds(0.2);
    EXPECT_FALSE(display->activeSelf());
}

// --- the results panel's figure ----------------------------------------------

TEST(HitOffsetText, SaysEarlyOrLateToATenthOfAMillisecond) {
    struct Case {
        double ms;
        const char* text;
    };
    for (const Case& c : {Case{4.24, "4.2 ms late"}, Case{-1.0, "1.0 ms early"}, Case{0.04, "On time (0.0 ms)"},
                          Case{-0.04, "On time (0.0 ms)"}, Case{-12.36, "12.4 ms early"},
                          Case{std::numeric_limits<double>::quiet_NaN(), ""}}) {
        EXPECT_EQ(HitOffsetText(c.ms), c.text) << c.ms;
    }
}

// --- a stall past the frame cap ------------------------------------------------

TEST(Stall, ArrivalsAfterATwoSecondStallAreOnTheMusicAgain) {
    SongRun run(At(8, 120, true));
    ASSERT_TRUE(run.StepToMatchStart());
    run.StepSeconds(30.0);
    const std::size_t before = run.right()->stats().syncMs.size();
    InputScript script;
    ScriptedEvent stall;
    stall.time = run.engine().time().realtimeSinceStartup();
    stall.kind = ScriptedEvent::Kind::Stall;
    stall.seconds = 2.0;
    script.events.push_back(stall);
    run.harness().backend().SetScript(script);
    run.Step(2);                                      // the frame that reads the script, then the stalled one
    EXPECT_GT(run.engine().time().masterGap(), 1.0);  // the cap held game time back
    run.StepSeconds(1.0);                             // the catch-up
    EXPECT_LT(std::fabs(run.engine().time().masterGap()), 1e-4);
    const std::size_t caughtUp = run.right()->stats().syncMs.size();
    ASSERT_TRUE(run.PlayToEnd());

    const std::vector<double>& sync = run.right()->stats().syncMs;
    ASSERT_GT(sync.size(), caughtUp + 10);
    ASSERT_GT(before, 0u);
    EXPECT_LE(MaxOf(std::vector<double>(sync.begin() + static_cast<std::ptrdiff_t>(caughtUp), sync.end())), 1.0);
}

}  // namespace
}  // namespace ac
