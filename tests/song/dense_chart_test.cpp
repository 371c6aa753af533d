// A dense chart on the real song scene, headless with the scripted perfect
// player: both sides' charts replaced by thousands of notes, in chords of two
// that share a time, as close in each lane as one press a lane a frame allows.
// Every note is hit on both sides, nothing breaks a combo and every arrival
// stays on the music.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/chart.h"
#include "core/chart_file.h"
#include "core/content_paths.h"
#include "core/lane_speed.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/storage/run_report.h"
#include "playback/chart_spawner.h"
#include "support/song_run.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

constexpr int kSong = 3;

struct DenseCase {
    int fps;
    double chordsPerSecond;  // two notes each, lanes Up and Down, then Left and Right
    double seconds;          // of notes, from 0.5 s on
    bool reversed;           // the chart lists its notes from last to first
};

Chart Chords(const DenseCase& c) {
    Chart chart;
    chart.BPS = 0.5f;
    const auto chords = static_cast<int>(c.chordsPerSecond * c.seconds);
    for (int k = 0; k < chords; ++k) {
        const auto t = static_cast<float>(0.5 + k / c.chordsPerSecond);
        const int lane = 2 * (k % 2);
        for (int i = 0; i < 2; ++i) {
            chart.Notes.Add(Note{t, static_cast<Direction>(lane + i), NoteType::Normal, 0.0f});
        }
    }
    if (c.reversed) {
        std::vector<Note> notes(chart.Notes.begin(), chart.Notes.end());
        std::reverse(notes.begin(), notes.end());
        chart.Notes.Clear();
        for (const Note& n : notes) chart.Notes.Add(n);
    }
    return chart;
}

class DenseChart : public ::testing::TestWithParam<DenseCase> {};

TEST_P(DenseChart, EveryNoteIsHitOnTheMusic) {
    const DenseCase c = GetParam();
    test::TempFolder data;
    const Chart chart = Chords(c);
    const std::vector<std::uint8_t> bytes = WriteChartFile(chart);
    for (const std::string& name : {content::LeftChartPath(kSong), content::RightChartPath(kSong)}) {
        test::WriteFile(data.path() / "Resources" / (name + ".bytes"),
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    test::SongRunOptions o = test::ForSong(kSong, true);
    o.fps = c.fps;
    o.dataFolder = data.path();
    test::SongRun run(o);
    ASSERT_TRUE(run.StepToMatchStart());
    ASSERT_EQ(run.spawnerRight()->queuedNotes(), static_cast<std::size_t>(chart.Notes.Count()));
    run.StepSeconds(1.0 / static_cast<double>(kNotesSpeed) + c.seconds + 2.0);

    const std::int64_t notes = chart.Notes.Count();
    const LaneStats& right = run.right()->stats();
    EXPECT_EQ(right.arrows, notes);
    EXPECT_EQ(right.hits, notes);
    EXPECT_EQ(run.left()->stats().hits, notes);
    ASSERT_EQ(right.syncMs.size(), static_cast<std::size_t>(notes));
    EXPECT_LE(*std::max_element(right.syncMs.begin(), right.syncMs.end()), 1.0);
    const nlohmann::json report = run.engine().report().Gather();
    EXPECT_EQ(report["right"]["ComboBreaks"].get<double>(), 0.0);
    EXPECT_LE(report["right"]["hit_ms_max"].get<double>(), 1000.0 / c.fps);
}

INSTANTIATE_TEST_SUITE_P(Chords, DenseChart,
                         ::testing::Values(DenseCase{120, 200.0, 40.0, false},  // 16,000 notes a side
                                           DenseCase{60, 100.0, 20.0, true}),
                         [](const ::testing::TestParamInfo<DenseCase>& info) {
                             return "Fps" + std::to_string(info.param.fps) + (info.param.reversed ? "Reversed" : "");
                         });

}  // namespace
}  // namespace ac
