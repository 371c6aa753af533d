// The HUD's feedback on the real song scene: the bar icons' faces follow the
// lead, and the combo counter by the player's lanes counts hits in a row.

#include <gtest/gtest.h>

#include <filesystem>
#include <locale>
#include <string>

#include "hud/bar_faces.h"
#include "hud/combo_counter.h"
#include "hud/number_format.h"
#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/culture_scope.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::SongRun;

enum class Face { Losing, Middle, Winning };

// Where the bar is put: at a position, or offset from one of the scene's thresholds.
enum class From { Absolute, RightThreshold, LeftThreshold };

struct FaceCase {
    From from;
    float position;
    Face right;  // the opponent's icon (its lead is a high BarPosition)
    Face left;   // the player's
};

std::string FaceOf(const VersusBar& bar, bool right, Face face) {
    switch (face) {
        case Face::Losing: return right ? bar.RightLosing : bar.LeftLosing;
        case Face::Middle: return right ? bar.RightMiddle : bar.LeftMiddle;
        case Face::Winning: return right ? bar.RightWinning : bar.LeftWinning;
    }
    return {};
}

class BarIconFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(BarIconFaces, FollowTheLeadPastTheThresholds) {
    const FaceCase c = GetParam();
    SongRun run;
    run.Step();
    VersusBar& bar = *run.bar();
    Ref<BarFaces> faces = bar.gameObject().GetBehaviour<BarFaces>();
    ASSERT_TRUE(faces);
    ASSERT_LT(faces->LeftAheadBelow, faces->RightAheadAbove);
    // The three faces of both sides are distinct pictures the game ships.
    for (bool right : {true, false}) {
        for (Face f : {Face::Losing, Face::Middle, Face::Winning}) {
            const std::string face = FaceOf(bar, right, f);
            EXPECT_TRUE(std::filesystem::exists(std::string(ARROWCLASH_ASSETS_DIR) + "/" + face + ".png")) << face;
        }
        EXPECT_NE(FaceOf(bar, right, Face::Losing), FaceOf(bar, right, Face::Winning));
    }

    bar.BarPosition = c.from == From::RightThreshold  ? faces->RightAheadAbove + c.position
                      : c.from == From::LeftThreshold ? faces->LeftAheadBelow + c.position
                                                      : c.position;
    bar.SetBar(0.0f, 0);
    run.Step();
    EXPECT_EQ(bar.RightSprite->sprite, FaceOf(bar, true, c.right)) << bar.BarPosition;
    EXPECT_EQ(bar.LeftSprite->sprite, FaceOf(bar, false, c.left)) << bar.BarPosition;

    // Back to even: both in the middle again.
    bar.BarPosition = 0.5f;
    bar.SetBar(0.0f, 0);
    run.Step();
    EXPECT_EQ(bar.RightSprite->sprite, bar.RightMiddle);
    EXPECT_EQ(bar.LeftSprite->sprite, bar.LeftMiddle);
}

INSTANTIATE_TEST_SUITE_P(Positions, BarIconFaces,
                         ::testing::Values(FaceCase{From::Absolute, 0.5f, Face::Middle, Face::Middle},
                                           FaceCase{From::RightThreshold, 1e-3f, Face::Winning, Face::Losing},
                                           FaceCase{From::LeftThreshold, -1e-3f, Face::Losing, Face::Winning},
                                           // Exactly on a threshold is not past it.
                                           FaceCase{From::RightThreshold, 0.0f, Face::Middle, Face::Middle},
                                           FaceCase{From::LeftThreshold, 0.0f, Face::Middle, Face::Middle},
                                           // Far past the ends, as misses can carry the bar.
                                           FaceCase{From::Absolute, 1.4f, Face::Winning, Face::Losing},
                                           FaceCase{From::Absolute, -3.0f, Face::Losing, Face::Winning}));

// A hit, a miss and a hold tick as the judge reports them for the player.
void Hit(PlayerChartRight& lanes) { PlayerScoreRight::AddScore(lanes.ID, lanes, 1, lanes.ScorePerNote, 0, 1.0f); }
void Miss(PlayerChartRight& lanes) { PlayerScoreRight::AddScore(lanes.ID, lanes, 0, 0.0f, 1, 0.0f); }
void HoldTick(PlayerChartRight& lanes) {
    PlayerScoreRight::AddScore(lanes.ID, lanes, 0, lanes.HoldingScore * 0.05f, 0, 0.0f);
}

TEST(ComboCounter, CountsHitsInARowAndStartsOverOnABreak) {
    test::CultureScope scope(std::locale::classic());
    SongRun run;
    run.Step();
    PlayerChartRight& lanes = *run.right();
    PlayerChart& opponent = *run.left();
    PlayerScoreRight& keeper = *run.rightScore();
    Ref<ComboCounter> counter = run.harness().Find<ComboCounter>(true);
    ASSERT_TRUE(counter);
    ASSERT_EQ(counter->Keeper, Ref<PlayerScoreRight>(&keeper));
    const Text& text = *counter->ComboText;
    ASSERT_EQ(counter->ShowFrom, 2);
    EXPECT_EQ(counter->combo(), 0);
    EXPECT_EQ(text.text, "");

    struct Step {
        void (*report)(PlayerChartRight&);
        int combo;
        const char* shown;
    };
    const Step steps[] = {
        {Hit, 1, ""},         {Hit, 2, "2\nCOMBO"}, {HoldTick, 2, "2\nCOMBO"},
        {Hit, 3, "3\nCOMBO"}, {Miss, 0, ""},        {Hit, 1, ""},
        {Miss, 0, ""},        {Miss, 0, ""},        {Hit, 1, ""},
        {Hit, 2, "2\nCOMBO"},
    };
    for (const Step& s : steps) {
        s.report(lanes);
        EXPECT_EQ(counter->combo(), s.combo);
        EXPECT_EQ(text.text, s.shown);
    }
    // The keeper's own line is untouched by the counter.
    EXPECT_EQ(keeper.ScoreText->text, keeper.ScoreLine());
    EXPECT_FLOAT_EQ(keeper.ComboBreaks, 3.0f);

    // The opponent's reports are not the player's combo.
    PlayerScore::AddScore(opponent.ID, opponent, 1, 10.0f, 0, 1.0f);
    PlayerScore::AddScore(opponent.ID, opponent, 0, 0.0f, 1, 0.0f);
    EXPECT_EQ(counter->combo(), 2);

    // A long run shows the locale's grouping like the score does.
    for (int i = 0; i < 1000; ++i) Hit(lanes);
    EXPECT_EQ(text.text, FormatGroupedWhole(1002.0f) + "\nCOMBO");
}

}  // namespace
}  // namespace ac
