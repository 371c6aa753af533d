// Whole matches of every song on the real song scene, headless at 120 frames
// per second: the scripted perfect player never breaks a combo, and without
// any input every plain arrow of the player's side is missed exactly once.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/chart.h"
#include "core/chart_ops.h"
#include "hud/player_score.h"
#include "lanes/player_chart.h"
#include "playback/chart_spawner.h"
#include "platform/run_report.h"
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

std::string SongName(const ::testing::TestParamInfo<int>& info) { return "Song" + std::to_string(info.param); }

class Autoplay : public ::testing::TestWithParam<int> {};

TEST_P(Autoplay, PlayerSideEndsWithoutComboBreaks) {
    SongRun run(test::ForSong(GetParam(), true));
    ASSERT_TRUE(run.StepToMatchStart());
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

INSTANTIATE_TEST_SUITE_P(EverySong, Autoplay, ::testing::Range(0, 20), SongName);

class NoInput : public ::testing::TestWithParam<int> {};

TEST_P(NoInput, EveryPlainArrowIsMissedOnce) {
    SongRun run(test::ForSong(GetParam()));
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

INSTANTIATE_TEST_SUITE_P(EverySong, NoInput, ::testing::Range(0, 20), SongName);

}  // namespace
}  // namespace ac
