// The scripted player (--autoplay) and the right side's report figures, on
// the real song scene for every song, and on small fixture charts.

#include "lanes/auto_player.h"
#include "lanes/lane_rig.h"
#include "platform/storage/run_report.h"
#include "support/song_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ac::test {
namespace {

// Plain arrows of a side: plain notes and the heads of hold notes.
std::int64_t PlainArrows(const PlayerChartRight& lanes) { return lanes.stats().arrows - lanes.stats().holdNotes; }

class WholeSong : public ::testing::TestWithParam<int> {};

TEST_P(WholeSong, AutoplayHitsEveryArrowWithoutAComboBreak) {
    SongRunOptions options;
    options.song = GetParam();
    options.autoplay = true;
    SongRun run(options);
    ASSERT_TRUE(run.PlayToEnd());
    auto lanes = run.right();
    auto score = run.rightScore();
    ASSERT_TRUE(lanes && score);
    ASSERT_GT(lanes->stats().arrows, 0);
    EXPECT_FLOAT_EQ(score->ComboBreaks, 0.0f);
    EXPECT_GT(score->ShownAccuracy(), 99.0f);
    EXPECT_EQ(lanes->stats().hits, PlainArrows(*lanes));

    const nlohmann::json right = run.engine().report().Gather()["right"];
    EXPECT_EQ(right["arrows"].get<std::int64_t>(), lanes->stats().arrows);
    EXPECT_EQ(right["hits"].get<std::int64_t>(), lanes->stats().hits);
    EXPECT_EQ(right["FilePath"].get<std::string>(), run.spawnerRight()->FilePath);
    // Arrivals lag their notes by the frame quantisation of arrow creation only.
    EXPECT_LE(right["sync_ms_max"].get<double>(), 1000.0 / 120.0 + 0.5);
    EXPECT_LE(right["sync_ms_median"].get<double>(), right["sync_ms_max"].get<double>());
}

TEST_P(WholeSong, WithoutInputEveryPlainArrowIsMissedExactlyOnce) {
    SongRunOptions options;
    options.song = GetParam();
    SongRun run(options);
    ASSERT_TRUE(run.PlayToEnd());
    auto lanes = run.right();
    auto score = run.rightScore();
    ASSERT_GT(PlainArrows(*lanes), 0);
    EXPECT_FLOAT_EQ(score->ComboBreaks, static_cast<float>(PlainArrows(*lanes)));
    EXPECT_FLOAT_EQ(score->Score, 0.0f);
    EXPECT_FLOAT_EQ(score->TotalNotes, 1.0f);
    EXPECT_EQ(lanes->stats().hits, 0);
}

INSTANTIATE_TEST_SUITE_P(Songs, WholeSong, ::testing::Range(0, 20));

// --- fixture charts ---------------------------------------------------------------

struct AutoMatch {
    HeadlessGame game;
    LaneRig<RightSide> rig;
    Ref<AutoPlayer> player;

    AutoMatch(const Chart& chart, int fps, std::function<void(LaneRig<RightSide>&)> tweak = {}) : game(fps) {
        game.WriteChart("charts/auto", chart);
        LaneRig<RightSide>::Options o;
        o.withSpawner = true;
        o.chartFiles = {"charts/auto"};
        o.voxSeconds = 30.0f;
        o.instrumentsSeconds = 30.0f;
        game.Load([&](Scene& s) {
            rig.Build(s, o);
            rig.lanes->NotesSpeed = 1.0f;
            player = s.CreateObject("AutoPlayer").AddBehaviour<AutoPlayer>();
            if (tweak) tweak(rig);
        });
        game.Step();
        rig.spawner->playGame();
    }
};

Chart Dense() {
    Chart chart;
    chart.BPS = 0.5f;
    float t = 0.5f;
    const Direction lanes[4] = {Direction::Left, Direction::Down, Direction::Up, Direction::Right};
    for (int i = 0; i < 40; ++i, t += 0.15f)
        chart.Notes.Add(ChartFileOps::NewNote(t, lanes[i % 4], NoteType::Normal, 0.0f));
    // A chord, then hold notes of several lengths, one in a lane that is tapped right after.
    chart.Notes.Add(ChartFileOps::NewNote(7.0f, Direction::Left, NoteType::Normal, 0.0f));
    chart.Notes.Add(ChartFileOps::NewNote(7.0f, Direction::Right, NoteType::Normal, 0.0f));
    chart.Notes.Add(ChartFileOps::NewNote(8.0f, Direction::Up, NoteType::Trail, 0.3f));
    chart.Notes.Add(ChartFileOps::NewNote(8.0f, Direction::Down, NoteType::Trail, 0.8f));
    chart.Notes.Add(ChartFileOps::NewNote(8.5f, Direction::Left, NoteType::Normal, 0.0f));
    chart.Notes.Add(ChartFileOps::NewNote(9.5f, Direction::Up, NoteType::Normal, 0.0f));
    // Back-to-back in one lane: the next hold note enters the hit window before
    // the one held has ended, and so does the plain note after it.
    chart.Notes.Add(ChartFileOps::NewNote(10.0f, Direction::Left, NoteType::Trail, 0.5f));
    chart.Notes.Add(ChartFileOps::NewNote(10.55f, Direction::Left, NoteType::Trail, 0.2f));
    chart.Notes.Add(ChartFileOps::NewNote(10.85f, Direction::Left, NoteType::Normal, 0.0f));
    return chart;
}

class AutoplayRates : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayRates, PlaysAFixtureChartPerfectlyAtAnyFrameRate) {
    AutoMatch m(Dense(), GetParam());
    m.game.RunUntil(14.0);
    EXPECT_EQ(m.rig.lanes->stats().arrows, 49 + 4);
    EXPECT_EQ(m.rig.lanes->stats().hits, 49);
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
    EXPECT_GT(m.rig.score->ShownAccuracy(), 99.0f);
    EXPECT_FALSE(m.rig.lanes->stats().syncMs.empty());
}

INSTANTIATE_TEST_SUITE_P(Fps, AutoplayRates, ::testing::Values(120, 60, 144, 50));

TEST(Autoplay, HoldsHoldNotesToTheirEnd) {
    Chart chart;
    chart.Notes.Add(ChartFileOps::NewNote(1.0f, Direction::Left, NoteType::Trail, 0.5f));
    AutoMatch m(chart, 120);
    m.game.RunUntil(2.0);
    ASSERT_EQ(m.rig.lanes->HoldNotes.size(), 1u);
    auto hold = m.rig.lanes->HoldNotes[0];
    m.game.RunUntil(1.0 + 1.0 + 0.4);  // the tail still on its way: the key is held
    EXPECT_TRUE(hold->TrailBeingConsumed);
    EXPECT_FALSE(hold->removed());
    EXPECT_TRUE(m.game.engine().input().GetKey(Key::LeftArrow));
    m.game.RunUntil(3.0);
    EXPECT_TRUE(hold->removed());
    EXPECT_FALSE(m.game.engine().input().GetKey(Key::LeftArrow));
    EXPECT_FLOAT_EQ(m.rig.score->ComboBreaks, 0.0f);
    // Hold ticks scored besides the head's hit ((combo 2 + 1) x 10).
    EXPECT_GT(m.rig.score->Score, 30.5f);
}

TEST(Autoplay, GoesThroughTheKeyboardPath) {
    // A side that takes no key input gets nothing from the scripted player.
    AutoMatch m(Dense(), 120, [](auto& rig) { rig.lanes->Control = MakeControlList({ControlType::WASD}); });
    m.game.RunUntil(14.0);
    EXPECT_EQ(m.rig.lanes->stats().hits, 0);
}

TEST(Autoplay, PressesInTheFrameNearestTheArrival) {
    Chart chart;
    for (int i = 0; i < 12; ++i)
        chart.Notes.Add(
            ChartFileOps::NewNote(1.0f + 0.37f * static_cast<float>(i), Direction::Down, NoteType::Normal, 0.0f));
    AutoMatch m(chart, 60);  // two fixed steps a frame: 1/60 of progress
    m.game.RunUntil(8.0);
    EXPECT_EQ(m.rig.lanes->stats().hits, 12);
    // Every hit within half a frame's progress of 1.
    EXPECT_GT(m.rig.score->AccuracyPercent - 1.0f, 12.0f - 1e-3f);
}

}  // namespace
}  // namespace ac::test
