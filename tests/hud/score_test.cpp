// Score keeping on the real song scene: the keepers of both sides, their
// registry and refresh events, the number formats and the rank texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "hud/number_format.h"
#include "hud/player_score.h"
#include "lanes/player_chart.h"
#include "platform/engine/draw_list.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"
#include "support/culture_scope.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::CultureScope;
using test::SongRun;
using test::SongRunOptions;
using test::TryLocale;

// A song scene past its first frame: both keepers are registered.
struct Match {
    explicit Match(SongRunOptions options = {}) : run(options) { run.Step(); }
    SongRun run;
    PlayerScore& left() { return *run.leftScore(); }
    PlayerScoreRight& right() { return *run.rightScore(); }
    PlayerChart& leftLanes() { return *run.left(); }
    PlayerChartRight& rightLanes() { return *run.right(); }
};

// The calls of the judge and the arrows, by event.
template <class Keeper, class Lanes>
void Hit(Lanes& lanes, float accuracy) {
    Keeper::AddScore(lanes.ID, lanes, 1, lanes.ScorePerNote, 0, accuracy);
}
template <class Keeper, class Lanes>
void Miss(Lanes& lanes) {
    Keeper::AddScore(lanes.ID, lanes, 0, 0.0f, 1, 0.0f);
}
template <class Keeper, class Lanes>
void HoldTick(Lanes& lanes) {
    Keeper::AddScore(lanes.ID, lanes, 0, lanes.HoldingScore * 0.05f, 0, 0.0f);
}

// The worked example on both sides: hit, hit, miss, hit, hold tick.
template <class Keeper, class Lanes>
void WorkedExample(Keeper& k, Lanes& lanes) {
    ASSERT_EQ(lanes.ScorePerNote, 10.0f);
    Hit<Keeper>(lanes, 1.0f);
    EXPECT_FLOAT_EQ(k.CurrentCombo, 2.0f);
    EXPECT_FLOAT_EQ(k.Score, 30.0f);
    Hit<Keeper>(lanes, 1.0f);
    EXPECT_FLOAT_EQ(k.CurrentCombo, 3.0f);
    EXPECT_FLOAT_EQ(k.Score, 70.0f);
    Miss<Keeper>(lanes);
    EXPECT_FLOAT_EQ(k.CurrentCombo, 2.0f);
    EXPECT_FLOAT_EQ(k.ComboBreaks, 1.0f);
    EXPECT_FLOAT_EQ(k.RealCurrentCombo, 0.0f);
    Hit<Keeper>(lanes, 1.0f);
    EXPECT_FLOAT_EQ(k.CurrentCombo, 3.0f);
    EXPECT_FLOAT_EQ(k.Score, 110.0f);
    const float notes = k.TotalNotes;
    const float accuracy = k.AccuracyPercent;
    HoldTick<Keeper>(lanes);
    EXPECT_FLOAT_EQ(k.Score, 110.7f);
    EXPECT_FLOAT_EQ(k.CurrentCombo, 3.0f);
    EXPECT_EQ(k.TotalNotes, notes);
    EXPECT_EQ(k.AccuracyPercent, accuracy);
    EXPECT_FLOAT_EQ(k.TotalNotes, 4.0f);  // three hits plus the virtual perfect one
}

TEST(ScoreKeeping, WorkedExampleOnBothSides) {
    Match m;
    WorkedExample(m.right(), m.rightLanes());
    WorkedExample(m.left(), m.leftLanes());
}

TEST(ScoreKeeping, ComboIsDividedNeverZeroed) {
    Match m;
    for (int i = 0; i < 10; ++i) Miss<PlayerScoreRight>(m.rightLanes());
    PlayerScoreRight& k = m.right();
    EXPECT_NEAR(k.CurrentCombo, std::pow(1.5f, -10.0f), 1e-6f);
    EXPECT_GT(k.CurrentCombo, 0.0f);
    EXPECT_FLOAT_EQ(k.ComboBreaks, 10.0f);
    Hit<PlayerScoreRight>(m.rightLanes(), 1.0f);
    EXPECT_NEAR(k.CurrentCombo, 1.0f + std::pow(1.5f, -10.0f), 1e-6f);
    EXPECT_NEAR(k.Score, (2.0f + std::pow(1.5f, -10.0f)) * 10.0f, 1e-4f);
}

TEST(ScoreKeeping, ReportsGoOnlyToRegisteredKeepers) {
    Match m;
    PlayerScoreRight& k = m.right();
    // ID 0 is the player's keeper; other IDs have none, and out-of-range IDs
    // must not reach past the registry.
    for (int id : {-1, 1, 2, 3, 4, 1000}) {
        PlayerScoreRight::AddScore(id, m.rightLanes(), 1, 10.0f, 1, 1.0f);
    }
    EXPECT_EQ(k.Score, 0.0f);
    EXPECT_EQ(k.ComboBreaks, 0.0f);
    EXPECT_EQ(m.left().Score, 0.0f);
    EXPECT_EQ(PlayerScoreRight::Scores[0], Ref<PlayerScoreRight>(&k));
    EXPECT_EQ(PlayerScore::Scores[1], Ref<PlayerScore>(&m.left()));
}

TEST(ScoreKeeping, RefreshReachesEveryKeeperOfTheClassOnly) {
    CultureScope scope(std::locale::classic());
    Match m;
    // A second player keeper in the scene takes over slot 0 when it starts.
    GameObject& extra = m.run.harness().scenes().current().CreateObject("ExtraKeeper");
    auto text = extra.AddBehaviour<Text>();
    auto second = extra.AddBehaviour<PlayerScoreRight>();
    second->ScoreText = text;
    second->LinkedChart = m.run.right();
    m.run.Step();
    ASSERT_EQ(PlayerScoreRight::Scores[0], second);

    // Change the first keeper and the opponent's behind their texts' backs.
    m.right().Score = 5000.0f;
    m.left().Score = 7000.0f;
    const std::string leftBefore = m.left().ScoreText->text;
    Hit<PlayerScoreRight>(m.rightLanes(), 1.0f);

    EXPECT_FLOAT_EQ(second->Score, 30.0f);                                 // the report went to the registered keeper
    EXPECT_FLOAT_EQ(m.right().Score, 5000.0f);                             // not to the first one...
    EXPECT_NE(m.right().ScoreText->text.find("5,000"), std::string::npos)  // ...which still refreshed
        << m.right().ScoreText->text;
    EXPECT_EQ(m.left().ScoreText->text, leftBefore);  // the other class did not
}

struct RankCase {
    float accuracy;
    const char* rank;  // the emitter that gets one particle, or nullptr
};

class RankThresholds : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankThresholds, FirstThresholdStrictlyExceeded) {
    const RankCase c = GetParam();
    Match m;
    PlayerChartRight& lanes = m.rightLanes();
    const struct {
        const char* name;
        ParticleSystem* emitter;
    } emitters[] = {{"Sick", lanes.RankTextSick.get()},
                    {"Good", lanes.RankTextGood.get()},
                    {"Bad", lanes.RankTextBad.get()},
                    {"Shizzle", lanes.RankTextShizzle.get()}};
    Hit<PlayerScoreRight>(lanes, c.accuracy);
    for (const auto& e : emitters) {
        ASSERT_NE(e.emitter, nullptr);
        const bool chosen = c.rank && std::string(c.rank) == e.name;
        EXPECT_EQ(e.emitter->particleCount(), chosen ? 1 : 0) << e.name << " at accuracy " << c.accuracy;
    }
    // Whatever the rank, the hit counts fully.
    EXPECT_FLOAT_EQ(m.right().TotalNotes, 2.0f);
    EXPECT_FLOAT_EQ(m.right().AccuracyPercent, 1.0f + c.accuracy);
    EXPECT_FLOAT_EQ(m.right().Score, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(Ranks, RankThresholds,
                         ::testing::Values(RankCase{1.0f, "Sick"}, RankCase{0.951f, "Sick"}, RankCase{0.95f, "Good"},
                                           RankCase{0.91f, "Good"}, RankCase{0.9f, "Bad"}, RankCase{0.86f, "Bad"},
                                           RankCase{0.85f, "Shizzle"}, RankCase{0.71f, "Shizzle"},
                                           RankCase{0.7f, nullptr}, RankCase{0.3f, nullptr}, RankCase{0.0f, nullptr}));

// Each rank shows its picture, at the picture's own 3:1 shape.
TEST(ScoreKeeping, RanksShowTheirPictures) {
    Match m;
    PlayerChartRight& lanes = m.rightLanes();
    for (const auto& [accuracy, picture] : {std::pair{1.0f, "art/ranks/sick"}, std::pair{0.92f, "art/ranks/good"},
                                            std::pair{0.87f, "art/ranks/bad"}, std::pair{0.8f, "art/ranks/shizzle"}}) {
        SCOPED_TRACE(picture);
        Hit<PlayerScoreRight>(lanes, accuracy);
        DrawList list;
        list.viewport = LayoutViewport::Fit(1280, 720);
        BuildDrawList(list);
        bool found = false;
        for (const DrawCommand& c : list.commands) {
            if (c.texture != picture || std::string(c.source) != "particle") continue;
            found = true;
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
                const DrawVertex& v = list.vertices[static_cast<std::size_t>(list.indices[i])];
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y),
                maxY = std::max(maxY, v.y);
            }
            EXPECT_NEAR((maxX - minX) / (maxY - minY), 3.0f, 0.2f);
            EXPECT_GT(maxY - minY, 20.0f) << "readable";
        }
        EXPECT_TRUE(found);
        for (const DrawText& t : list.texts) EXPECT_EQ(t.text.find("Sick"), std::string::npos) << "no rank words";
    }
}

TEST(ScoreKeeping, MissesAndHoldTicksShowNoRank) {
    Match m;
    PlayerChartRight& lanes = m.rightLanes();
    Miss<PlayerScoreRight>(lanes);
    HoldTick<PlayerScoreRight>(lanes);
    for (ParticleSystem* e :
         {lanes.RankTextSick.get(), lanes.RankTextGood.get(), lanes.RankTextBad.get(), lanes.RankTextShizzle.get()}) {
        EXPECT_EQ(e->particleCount(), 0);
    }
}

struct LineCase {
    const char* locale;
    int song;
    float score;
    float breaks;
    float accuracySum;  // AccuracyPercent
    float notes;        // TotalNotes
    const char* left;   // expected opponent line
    const char* right;  // expected player line
};

class ScoreLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScoreLines, FormattedInTheNumberCulture) {
    const LineCase c = GetParam();
    const std::optional<std::locale> culture = TryLocale(c.locale);
    if (!culture) GTEST_SKIP() << "locale " << c.locale << " is not installed (tools/test-prepare.sh builds it)";
    CultureScope scope(*culture);
    Match m(test::ForSong(c.song));
    m.left().Score = c.score;
    m.left().ComboBreaks = c.breaks;
    m.left().AccuracyPercent = c.accuracySum;
    m.left().TotalNotes = c.notes;
    m.right().Score = c.score;
    m.right().ComboBreaks = c.breaks;
    m.right().AccuracyPercent = c.accuracySum;
    m.right().TotalNotes = c.notes;
    // A hold tick of nothing refreshes the texts without moving the figures.
    PlayerScoreRight::AddScore(0, m.rightLanes(), 0, 0.0f, 0, 0.0f);
    PlayerScore::AddScore(1, m.leftLanes(), 0, 0.0f, 0, 0.0f);
    EXPECT_EQ(m.left().ScoreText->text, c.left);
    EXPECT_EQ(m.right().ScoreText->text, c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Cultures, ScoreLines,
    ::testing::Values(
        LineCase{"en_US.UTF-8", 0, 0.0f, 0.0f, 1.0f, 1.0f, "Score:  | Combo Breaks: 0 | Accuracy: 100.00%",
                 "Tessa | Warmup\nScore:  | Misses: 0\nAccuracy: 100.00%"},
        LineCase{"de_DE.UTF-8", 0, 0.0f, 0.0f, 1.0f, 1.0f, "Score:  | Combo Breaks: 0 | Accuracy: 100,00%",
                 "Tessa | Warmup\nScore:  | Misses: 0\nAccuracy: 100,00%"},
        LineCase{"en_US.UTF-8", 13, 1234567.4f, 12.0f, 2.5f, 3.0f,
                 "Score: 1,234,567 | Combo Breaks: 12 | Accuracy: 83.33%",
                 "Quill | Hollow Road\nScore: 1,234,567 | Misses: 12\nAccuracy: 83.33%"},
        LineCase{"de_DE.UTF-8", 13, 1234567.4f, 12.0f, 2.5f, 3.0f,
                 "Score: 1.234.567 | Combo Breaks: 12 | Accuracy: 83,33%",
                 "Quill | Hollow Road\nScore: 1.234.567 | Misses: 12\nAccuracy: 83,33%"},
        // Below one half the score shows nothing; 0.5 rounds up.
        LineCase{"en_US.UTF-8", 19, 0.4f, 3.0f, 1.0f, 2.0f, "Score:  | Combo Breaks: 3 | Accuracy: 50.00%",
                 "Velk | Drizzle\nScore:  | Misses: 3\nAccuracy: 50.00%"},
        LineCase{"de_DE.UTF-8", 19, 999.5f, 3.0f, 1.0f, 3.0f, "Score: 1.000 | Combo Breaks: 3 | Accuracy: 33,33%",
                 "Velk | Drizzle\nScore: 1.000 | Misses: 3\nAccuracy: 33,33%"}));

TEST(ScoreKeeping, FreshLinesBeforeAnyReport) {
    const std::optional<std::locale> culture = TryLocale("en_US.UTF-8");
    if (!culture) GTEST_SKIP() << "locale en_US.UTF-8 is not installed";
    CultureScope scope(*culture);
    Match m(test::ForSong(4));
    EXPECT_EQ(m.right().ScoreText->text, "Zephra | Circuit\nScore:  | Misses: 0\nAccuracy: 100.00%");
    EXPECT_EQ(m.left().ScoreText->text, "Score:  | Combo Breaks: 0 | Accuracy: 100.00%");
}

TEST(ScoreKeeping, SongWithoutLabelShowsTheLinesWithoutPilingUp) {
    const std::optional<std::locale> culture = TryLocale("en_US.UTF-8");
    if (!culture) GTEST_SKIP() << "locale en_US.UTF-8 is not installed";
    CultureScope scope(*culture);
    for (int song : {20, 25, -1}) {
        Match m(test::ForSong(song));
        for (int i = 0; i < 3; ++i) Hit<PlayerScoreRight>(m.rightLanes(), 1.0f);
        EXPECT_EQ(m.right().ScoreText->text, "Score: 120 | Misses: 0\nAccuracy: 100.00%") << "song " << song;
    }
}

TEST(NumberFormat, GroupingFollowsTheCulture) {
    const std::optional<std::locale> en = TryLocale("en_US.UTF-8");
    const std::optional<std::locale> de = TryLocale("de_DE.UTF-8");
    if (!en || !de) GTEST_SKIP() << "locales en_US.UTF-8 / de_DE.UTF-8 are not installed";
    EXPECT_EQ(FormatGroupedWhole(999.0f, *en), "999");
    EXPECT_EQ(FormatGroupedWhole(1000.0f, *en), "1,000");
    EXPECT_EQ(FormatGroupedWhole(123456789.0f, *de), "123.456.792");  // the float nearest to it
    EXPECT_EQ(FormatGroupedWhole(0.49f, *de), "");
    EXPECT_EQ(FormatTwoDecimals(0.125f, *en), "0.13");
    EXPECT_EQ(FormatTwoDecimals(7.0f, *de), "7,00");
    EXPECT_EQ(FormatGeneral(0.0f, *de), "0");
    EXPECT_EQ(FormatGeneral(12.0f, *de), "12");
}

}  // namespace
}  // namespace ac
