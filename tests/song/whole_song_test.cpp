// Whole matches of every song on the real song scene, headless at 120 frames
// per second: the scripted perfect player never breaks a combo at either
// difficulty with the keys, nor with a finger per lane on the touch buttons,
// nor while the lag machine slows the frames; without any input every plain
// arrow of the player's side is missed exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/chart.h"
#include "core/chart_ops.h"
#include "hud/player_score.h"
#include "lanes/auto_player.h"
#include "lanes/falling_arrow.h"
#include "lanes/long_click.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui_system.h"
#include "playback/chart_spawner.h"
#include "platform/storage/run_report.h"
#include "settings/time_settings.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::SongRun;
using test::SongRunOptions;

struct ChartCounts {
    int notes = 0;  // one plain arrow each: the note itself or a hold note's head
    int holds = 0;
};

ChartCounts CountsOf(const std::string& path) {
    ChartCounts counts;
    const std::optional<Chart> chart = ChartFileOps::Load(path);
    if (!chart) return counts;
    for (const Note& note : chart->Notes) {
        if (!IsLane(note.Dir)) continue;
        if (note.Type == NoteType::Normal) {
            ++counts.notes;
        } else if (note.Type == NoteType::Trail) {
            ++counts.notes;
            ++counts.holds;
        }
    }
    return counts;
}

// (song index, stored "difficulty")
using SongAndDifficulty = std::tuple<int, int>;

std::string SongName(const ::testing::TestParamInfo<SongAndDifficulty>& info) {
    return "Song" + std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) == 1 ? "Hard" : "Normal");
}

std::string SongIndexName(const ::testing::TestParamInfo<int>& info) { return "Song" + std::to_string(info.param); }

// The chart the scene picked is the one of the stored difficulty.
void ExpectChartOfDifficulty(const std::string& path, int difficulty) {
    const bool hard = path.size() > 5 && path.compare(path.size() - 5, 5, "-hard") == 0;
    EXPECT_EQ(hard, difficulty == 1) << path;
}

class Autoplay : public ::testing::TestWithParam<SongAndDifficulty> {};

TEST_P(Autoplay, PlayerSideEndsWithoutComboBreaks) {
    const auto [song, difficulty] = GetParam();
    SongRun run(test::ForSong(song, true, difficulty));
    ASSERT_TRUE(run.StepToMatchStart());
    ExpectChartOfDifficulty(run.spawnerRight()->FilePath, difficulty);
    ExpectChartOfDifficulty(run.spawner()->FilePath, difficulty);
    const ChartCounts chart = CountsOf(run.spawnerRight()->FilePath);
    ASSERT_GT(chart.notes, 0) << run.spawnerRight()->FilePath;
    ASSERT_TRUE(run.PlayToEnd());

    PlayerScoreRight& score = *run.rightScore();
    EXPECT_EQ(score.ComboBreaks, 0.0f);
    EXPECT_GT(score.ShownAccuracy(), 99.0f);
    EXPECT_FLOAT_EQ(score.TotalNotes, 1.0f + static_cast<float>(chart.notes));  // every arrow hit
    const nlohmann::json report = run.engine().report().Gather();
    EXPECT_EQ(report["right"]["ComboBreaks"].get<double>(), 0.0);
    EXPECT_GT(report["right"]["accuracy"].get<double>(), 99.0);
}

INSTANTIATE_TEST_SUITE_P(EverySong, Autoplay, ::testing::Combine(::testing::Range(0, 20), ::testing::Values(0, 1)),
                         SongName);

// Every hold note of the player's side seen in flight, frame by frame.
class HoldNoteLog {
public:
    void Look(PlayerChartRight& lanes) {
        for (const Ref<FallingArrowRight>& note : lanes.HoldNotes) {
            if (note && std::find(seen_.begin(), seen_.end(), note) == seen_.end()) seen_.push_back(note);
        }
    }
    // Hold notes that were held and ran past their trail's end by themselves
    // (a destroyed arrow's fields stay readable until the scene goes).
    int HeldToTheEnd() const {
        int n = 0;
        for (const Ref<FallingArrowRight>& note : seen_) {
            if (note->TrailBeingConsumed && note->NormalizedPosition > note->TrailLenght + 1.0f) ++n;
        }
        return n;
    }
    int seen() const { return static_cast<int>(seen_.size()); }

private:
    std::vector<Ref<FallingArrowRight>> seen_;
};

class TouchAutoplay : public ::testing::TestWithParam<int> {};

TEST_P(TouchAutoplay, FingersOnTheLaneButtonsHitEveryNoteAndHoldEveryHoldToItsEnd) {
    SongRunOptions options = test::ForSong(GetParam(), true);
    options.touch = true;
    SongRun run(options);
    ASSERT_TRUE(run.harness().Find<AutoPlayer>()->UseTouch);
    ASSERT_TRUE(run.StepToMatchStart());
    const ChartCounts chart = CountsOf(run.spawnerRight()->FilePath);
    ASSERT_GT(chart.notes, 0);
    Ref<AudioSource> music = run.spawner()->Instruments;
    HoldNoteLog holds;
    ASSERT_TRUE(run.harness().StepUntil(
        [&] {
            holds.Look(*run.right());
            return !music->isPlaying();
        },
        600 * run.harness().fps()));
    run.StepSeconds(1.0);

    PlayerScoreRight& score = *run.rightScore();
    EXPECT_EQ(score.ComboBreaks, 0.0f);
    EXPECT_FLOAT_EQ(score.TotalNotes, 1.0f + static_cast<float>(chart.notes));
    EXPECT_EQ(holds.seen(), chart.holds);
    EXPECT_EQ(holds.HeldToTheEnd(), chart.holds);
    // The fingers went through the buttons: the last one pressed is selected.
    Ref<GameObject> selected = run.engine().ui().selectedObject();
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->GetBehaviour<LongClickLeft>() || selected->GetBehaviour<LongClickDown>() ||
                selected->GetBehaviour<LongClickUp>() || selected->GetBehaviour<LongClickRight>());
}

INSTANTIATE_TEST_SUITE_P(EverySong, TouchAutoplay, ::testing::Range(0, 20), SongIndexName);

// One match at other frame rates, with the keys and by touch: holds score by
// the game time they were held and the scripted player presses as each arrow
// arrives, so both sides' scores, the hits and the bar are the same at any
// frame rate, and every press is judged at its arrow's arrival.
class FrameRates : public ::testing::TestWithParam<bool> {};

TEST_P(FrameRates, AMatchScoresTheSameAt30_60_120And144FramesPerSecond) {
    constexpr int kSong = 9;  // the player holds six hold notes among the taps
    std::optional<nlohmann::json> first;
    for (int fps : {120, 30, 60, 144}) {
        SongRunOptions options = test::ForSong(kSong, true);
        options.touch = GetParam();
        options.fps = fps;
        SongRun run(options);
        ASSERT_TRUE(run.StepToMatchStart());
        ASSERT_TRUE(run.PlayToEnd());
        const nlohmann::json report = run.engine().report().Gather();
        SCOPED_TRACE(std::to_string(fps) + " fps");
        ASSERT_GT(CountsOf(run.spawnerRight()->FilePath).holds, 0);
        EXPECT_LT(report["right"]["hit_ms_max"].get<double>(), 0.5);
        if (!first) {
            first = report;
            continue;
        }
        EXPECT_EQ(report["right"]["Score"].get<double>(), (*first)["right"]["Score"].get<double>());
        EXPECT_EQ(report["right"]["hits"], (*first)["right"]["hits"]);
        EXPECT_EQ(report["left"]["Score"].get<double>(), (*first)["left"]["Score"].get<double>());
        EXPECT_EQ(report["left"]["hits"], (*first)["left"]["hits"]);
        EXPECT_EQ(report["BarPosition"].get<double>(), (*first)["BarPosition"].get<double>());
    }
}

INSTANTIATE_TEST_SUITE_P(KeysAndTouch, FrameRates, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Touch" : "Keys"; });

// The lag machine on (G) for the whole match. Its busy work is turned into
// frame time as a device would spend it, 2,000,000 iterations taking 25 ms:
// frames then last from about 8 to 33 ms, changing four times a second.
class LaggedAutoplay : public ::testing::TestWithParam<int> {};

TEST_P(LaggedAutoplay, SlowFramesBreakNoCombo) {
    constexpr double kSecondsPerIteration = 0.025 / 2000000.0;
    SongRun run(test::ForSong(GetParam(), true));
    run.harness().Press(Key::G);
    run.Step();
    Ref<TimeSettings> timing = run.harness().Find<TimeSettings>();
    ASSERT_TRUE(timing);
    ASSERT_TRUE(timing->lagMachineActive());
    run.harness().Release(Key::G);

    const ChartCounts chart = CountsOf(run.spawnerRight()->FilePath);
    double slowest = 0.0;
    bool started = false;
    const bool ended = run.harness().StepUntil(
        [&] {
            const double frame = 1.0 / run.harness().fps() + timing->busyIterations() * kSecondsPerIteration;
            slowest = std::max(slowest, frame);
            run.harness().backend().StallNextFrame(frame);
            started = started || run.spawner()->playing();
            return started && !run.spawner()->Instruments->isPlaying();
        },
        400 * run.harness().fps());
    ASSERT_TRUE(ended);
    run.StepSeconds(1.0);

    EXPECT_TRUE(timing->lagMachineActive());
    EXPECT_GT(slowest, 0.02);
    // Each press is judged at its arrow's arrival, also after a frame longer
    // than the one before it.
    EXPECT_LT(run.engine().report().Gather()["right"]["hit_ms_max"].get<double>(), 1.0);
    PlayerScoreRight& score = *run.rightScore();
    EXPECT_EQ(score.ComboBreaks, 0.0f);
    EXPECT_FLOAT_EQ(score.TotalNotes, 1.0f + static_cast<float>(chart.notes));
}

INSTANTIATE_TEST_SUITE_P(SomeSongs, LaggedAutoplay, ::testing::Values(0, 7, 15), SongIndexName);

class NoInput : public ::testing::TestWithParam<SongAndDifficulty> {};

TEST_P(NoInput, EveryPlainArrowIsMissedOnce) {
    const auto [song, difficulty] = GetParam();
    SongRun run(test::ForSong(song, false, difficulty));
    ASSERT_TRUE(run.StepToMatchStart());
    const ChartCounts chart = CountsOf(run.spawnerRight()->FilePath);
    ASSERT_GT(chart.notes, 0);
    ASSERT_TRUE(run.PlayToEnd());

    PlayerScoreRight& score = *run.rightScore();
    EXPECT_FLOAT_EQ(score.ComboBreaks, static_cast<float>(chart.notes));
    // Nothing else: no hits, no hold ticks, no releases.
    EXPECT_EQ(score.Score, 0.0f);
    EXPECT_EQ(score.TotalNotes, 1.0f);
    EXPECT_EQ(score.AccuracyPercent, 1.0f);
    EXPECT_TRUE(run.right()->Arrows.empty() || !run.right()->Arrows.back());
    const nlohmann::json report = run.engine().report().Gather();
    EXPECT_EQ(report["right"]["ComboBreaks"].get<double>(), static_cast<double>(chart.notes));
    EXPECT_EQ(report["right"]["Score"].get<double>(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(EverySong, NoInput, ::testing::Combine(::testing::Range(0, 20), ::testing::Values(0, 1)),
                         SongName);

}  // namespace
}  // namespace ac
