// What the result panels add to the score line: the grade scale, the hits by
// rank word and the longest combo as the keeper counts them, the bests per
// song and difficulty beside "score<i>", "NEW BEST" with the best it beat,
// the hit-error graph, and the report's match figures.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "core/grade.h"
#include "core/song_bests.h"
#include "hud/hit_error_graph.h"
#include "hud/result_details.h"
#include "lanes/player_chart.h"
#include "match_fixture.h"
#include "menus/match_report.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

using test::ForSong;
using test::ShortMatch;

struct GradeCase {
    float accuracy;
    int hits, misses;
    const char* grade;
};

TEST(Grade, AccuracySetsTheLetterAndMissesHoldItDown) {
    for (const GradeCase& c : {
             GradeCase{100.0f, 200, 0, "S"}, GradeCase{97.0f, 200, 0, "S"}, GradeCase{96.99f, 200, 0, "A"},
             GradeCase{100.0f, 200, 1, "A"},  // a miss costs the S
             GradeCase{100.0f, 90, 10, "B"},  // 10 % misses
             GradeCase{100.0f, 80, 20, "C"},  // 20 %
             GradeCase{100.0f, 60, 40, "D"},  // 40 %
             GradeCase{100.0f, 40, 60, "F"},  // more misses than hits
             GradeCase{80.0f, 200, 0, "C"}, GradeCase{59.0f, 200, 0, "F"},
             GradeCase{100.0f, 0, 0, "F"},  // no hit: the keeper's starting 100 % earns nothing
         }) {
        EXPECT_EQ(GradeOf(c.accuracy, c.hits, c.misses), c.grade) << c.accuracy << " " << c.hits << " " << c.misses;
    }
    EXPECT_TRUE(GradeBeats("S", "A"));
    EXPECT_TRUE(GradeBeats("F", ""));
    EXPECT_FALSE(GradeBeats("B", "B"));
    EXPECT_FALSE(GradeBeats("?", "F"));
    EXPECT_EQ(GradePicture("S"), "art/grades/s");
    EXPECT_EQ(GradePicture("X"), "");
}

TEST(Judgements, EachHitCountsUnderItsRankWordAndTheLongestRunIsKept) {
    test::SongRun run(ForSong(0));
    run.Step(2);
    PlayerScoreRight& keeper = *run.rightScore();
    PlayerChartRight& lanes = *run.right();
    // Sick, Good, Bad, Shizzle, a hit below every word (a Shizzle), a miss, two more.
    for (float accuracy : {1.0f, 0.92f, 0.87f, 0.75f, 0.6f})
        PlayerScoreRight::AddScore(0, lanes, 1, 10.0f, 0, accuracy);
    PlayerScoreRight::AddScore(0, lanes, 0, 0.0f, 1, 0.0f);
    PlayerScoreRight::AddScore(0, lanes, 0, 0.175f, 0, 0.0f);  // a hold tick: no hit
    for (float accuracy : {0.96f, 0.96f}) PlayerScoreRight::AddScore(0, lanes, 1, 10.0f, 0, accuracy);
    EXPECT_EQ(keeper.Judgements, (std::array<int, 4>{3, 1, 1, 2}));
    EXPECT_EQ(keeper.hits(), 7);
    EXPECT_EQ(keeper.hits(), static_cast<int>(keeper.TotalNotes) - 1);
    EXPECT_EQ(keeper.MaxCombo, 5);
    EXPECT_EQ(keeper.Streak, 2);
}

// A match ended by the fixture with the given bar and score, on its own or
// on the data folder of an earlier one.
struct Ended {
    nlohmann::json match;
    std::string newBestText;
    bool newBestShown;
    std::string bestText;
};

Ended EndMatch(const std::filesystem::path& data, int difficulty, float score) {
    test::SongRunOptions options = ForSong(3, true, difficulty);
    options.dataFolder = data;
    ShortMatch m(options);
    Ended e;
    EXPECT_TRUE(m.EndWith(0.2f, score));
    e.match = MatchSection(&m.spawner(), &m.pause());
    GameObject& board = *m.Object("PlayerWinner").FindChild("Board");
    e.newBestShown = board.FindChild("NewBest")->activeInHierarchy();
    e.newBestText = board.FindChild("NewBest/NewBestText")->GetBehaviour<Text>()->text;
    e.bestText = board.FindChild("SongBest")->GetBehaviour<Text>()->text;
    return e;
}

TEST(Bests, EachDifficultyKeepsItsOwnBestBesideTheBestOfEither) {
    test::TempFolder data("bests");
    const Ended first = EndMatch(data.path(), 0, 500.0f);
    EXPECT_TRUE(first.match["newBest"]);
    EXPECT_EQ(first.match["oldBest"], 0.0);
    EXPECT_TRUE(first.newBestShown);
    EXPECT_EQ(first.newBestText, "NEW BEST!  Old best: none");

    const Ended lower = EndMatch(data.path(), 0, 400.0f);
    EXPECT_FALSE(lower.match["newBest"]);
    EXPECT_EQ(lower.match["oldBest"], 500.0);
    EXPECT_FALSE(lower.newBestShown);
    EXPECT_EQ(lower.bestText.rfind("Normal best: 500", 0), 0u) << lower.bestText;

    // The hard charts have no best yet: a lower score is still theirs.
    const Ended hard = EndMatch(data.path(), 1, 450.0f);
    EXPECT_TRUE(hard.match["newBest"]);
    EXPECT_EQ(hard.bestText.rfind("Hard best: 450", 0), 0u) << hard.bestText;

    const Store s = Store::Open(data.path());
    EXPECT_FLOAT_EQ(s.GetFloat("score3"), 500.0f);  // the best of either
    EXPECT_FLOAT_EQ(s.GetFloat("bestScore3_normal"), 500.0f);
    EXPECT_FLOAT_EQ(s.GetFloat("bestScore3_hard"), 450.0f);
    // Cut before the first note: no hit, so no accuracy or grade to keep.
    EXPECT_FALSE(s.HasKey("bestAccuracy3_hard"));
    EXPECT_FALSE(s.HasKey("bestGrade3_normal"));
}

TEST(Bests, OutsideTheCatalogueNothingIsStored) {
    test::SongRun run(ForSong(0));
    const BestChange change = RecordResult(20, 0, MatchResult{900.0f, 99.0f, 10, "S"});
    EXPECT_FALSE(change.newBest);
    EXPECT_EQ(run.engine().store().size(), 1u);  // "play" alone
}

// Played by the scripted player for a while, then cut short: the catch-up
// misses the notes it runs past, so the match has hits and misses.
TEST(ResultPanel, ShowsTheMatchsCountsGradeAndEveryHitInTheGraph) {
    ShortMatch m(ForSong(3, true));
    ASSERT_TRUE(m.StepToMusic());
    ASSERT_TRUE(
        m.harness().StepUntil([&] { return m.run().rightScore()->TotalNotes >= 9.0f; }, 60 * m.harness().fps()));
    m.CutMusic(1.0f);
    m.harness().StepSeconds(0.5);
    m.run().bar()->BarPosition = 0.2f;
    ASSERT_TRUE(m.StepToEnd());
    const PlayerScoreRight& keeper = *m.run().rightScore();
    const LaneStats& stats = m.run().right()->stats();
    ASSERT_GE(keeper.hits(), 8);

    const nlohmann::json match = MatchSection(&m.spawner(), &m.pause());
    const nlohmann::json& j = match["judgements"];
    EXPECT_EQ(j["Sick"].get<int>() + j["Good"].get<int>() + j["Bad"].get<int>() + j["Shizzle"].get<int>(),
              keeper.hits());
    EXPECT_EQ(j["Miss"].get<int>(), static_cast<int>(keeper.ComboBreaks));
    EXPECT_EQ(match["maxCombo"], keeper.MaxCombo);
    EXPECT_GE(keeper.MaxCombo, 8);
    EXPECT_EQ(match["grade"], GradeOf(keeper.ShownAccuracy(), keeper.hits(), static_cast<int>(keeper.ComboBreaks)));

    GameObject& board = *m.Object("PlayerWinner").FindChild("Board");
    auto text = [&](const std::string& path) { return board.FindChild(path)->GetBehaviour<Text>()->text; };
    EXPECT_EQ(text("JudgementCount0"), std::to_string(j["Sick"].get<int>()));
    EXPECT_EQ(text("JudgementCount4"), std::to_string(j["Miss"].get<int>()));
    EXPECT_EQ(text("MaxCombo"), "Max combo: " + std::to_string(keeper.MaxCombo));
    EXPECT_EQ(text("Grade"), "Grade: " + match["grade"].get<std::string>());
    EXPECT_EQ(board.FindChild("GradePicture")->GetBehaviour<Image>()->sprite,
              GradePicture(match["grade"].get<std::string>()));
    EXPECT_EQ(text("HitFigures"), HitFiguresText(stats.meanHitMs(), stats.hitSpreadMs()));
    EXPECT_FLOAT_EQ(m.store().GetFloat("bestAccuracy3_normal"), keeper.ShownAccuracy());
    EXPECT_EQ(m.store().GetString("bestGrade3_normal"), match["grade"]);

    // One dot per timed hit, early ones above the middle and late ones below.
    const HitErrorGraph& graph = *board.FindChild("HitErrorGraph")->GetBehaviour<HitErrorGraph>();
    ASSERT_EQ(stats.hitMs.size(), stats.hitNoteS.size());
    EXPECT_EQ(graph.dots(), static_cast<int>(stats.hitMs.size()));
    EXPECT_GT(graph.DotAt(-20.0, 10.0f, 100.0f).y, 0.0f);
    EXPECT_LT(graph.DotAt(20.0, 10.0f, 100.0f).y, 0.0f);
    EXPECT_LT(graph.DotAt(0.0, 10.0f, 100.0f).x, graph.DotAt(0.0, 90.0f, 100.0f).x);
    // The losing panel, never shown, plotted nothing.
    EXPECT_EQ(m.spawner().EnemyWinner->FindChild("Board/HitErrorGraph")->GetBehaviour<HitErrorGraph>()->dots(), 0);
}

}  // namespace
}  // namespace ac
