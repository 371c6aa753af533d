// The results buttons on the real result panels: next song, restart, song
// list and rate, each on the object named after its handler.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "match_fixture.h"
#include "menus/game_over_manager.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/text.h"
#include "lanes/player_chart.h"
#include "scenes/song_report.h"

namespace ac {
namespace {

using test::ForSong;
using test::ShortMatch;

void RegisterTransition(ShortMatch& m) {
    m.harness().Register("TransitionScene", [](Scene&) {});
}

// The stored song index and the one expected after the next-song button. Without a value the match
// plays as song 0, so 1 follows.
struct NextCase {
    std::optional<int> song;
    int next;
};

class NextSong : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextSong, StoresTheFollowingIndexAndGoesThroughTheTransition) {
    ShortMatch m(ForSong(GetParam().song));
    RegisterTransition(m);
    // A bar of 0.2 ends in a win for the player; the next-song button is shown only then.
    ASSERT_TRUE(m.EndWith(0.2f, 10.0f));
    m.Tap("playNextSong");
    EXPECT_EQ(m.harness().scenes().currentSceneName(), "TransitionScene");
    EXPECT_EQ(m.store().GetString("nextscene"), "SongScene");
    // Opens the store anew from the data folder, so the value must have reached the file and not
    // just the running game's memory.
    EXPECT_EQ(Store::Open(m.harness().dataFolder()).GetInt("play"), GetParam().next);  // saved
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
}

// Unbounded: after the last song comes index 20.
INSTANTIATE_TEST_SUITE_P(Indices, NextSong,
                         ::testing::Values(NextCase{std::nullopt, 1}, NextCase{7, 8}, NextCase{19, 20}));

TEST(Results, RestartReloadsTheSongSceneLeavingTheStoredKeys) {
    ShortMatch m(ForSong(4));
    // A marker that no button writes: if it is still there after the restart, the restart did not
    // go through the transition's keys.
    m.store().SetString("nextscene", "Elsewhere");
    ASSERT_TRUE(m.EndWith(0.9f, 10.0f));
    ASSERT_TRUE(m.Shown("EnemyWinner"));
    EXPECT_FALSE(m.Shown("playNextSong")) << "no next song after a loss";
    const std::int64_t loads = m.harness().scenes().loadsDone();
    m.Tap("restartSong");
    EXPECT_EQ(m.harness().scenes().loadsDone(), loads + 1);
    EXPECT_EQ(m.harness().scenes().currentSceneName(), "SongScene");
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
    EXPECT_EQ(m.store().GetInt("play"), 4);
    EXPECT_EQ(m.store().GetString("nextscene"), "Elsewhere");
    // spawner() now returns the reloaded scene's spawner, which starts with the match not over.
    EXPECT_FALSE(m.spawner().isOver);
}

TEST(Results, SongListAndRate) {
    ShortMatch m;
    RegisterTransition(m);
    // Undoes the 1 that ShortMatch stores, so that the 1 found after the tap can only come from
    // the rate button.
    m.store().SetInt("updateok", 0);
    ASSERT_TRUE(m.EndWith(0.2f, 10.0f));
    m.spawner().backToGame();  // in case the rate panel was drawn over the results
    m.harness().Step();
    m.Tap("rate");
    EXPECT_EQ(Store::Open(m.harness().dataFolder()).GetInt("updateok"), 1);
    ASSERT_EQ(m.harness().backend().openedUrls().size(), 1u);
    // Rating stays in the scene, so the results are still there for the next tap.
    EXPECT_EQ(m.harness().scenes().currentSceneName(), "SongScene");
    m.Tap("goSongsScene");
    EXPECT_EQ(m.harness().scenes().currentSceneName(), "TransitionScene");
    EXPECT_EQ(m.store().GetString("nextscene"), "SongsList");
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
}

// The result panels answer the keyboard as the menus do: the panel shown
// has its first button focused, the arrows move the focus, Enter presses.
TEST(Results, TheKeyboardReachesTheResultsButtons) {
    {
        ShortMatch m(ForSong(4));
        m.store().SetInt("updateok", 1);  // no rate panel over the results
        ASSERT_TRUE(m.EndWith(0.2f, 10.0f));
        ASSERT_TRUE(m.Shown("PlayerWinner"));
        m.harness().Step();
        const std::int64_t loads = m.harness().scenes().loadsDone();
        m.harness().Tap(Key::RightArrow);  // from NEXT SONG
        m.harness().Tap(Key::Return);
        EXPECT_EQ(m.harness().scenes().loadsDone(), loads + 1) << "RESTART reloads the song scene";
        EXPECT_EQ(m.harness().scenes().currentSceneName(), "SongScene");
        EXPECT_EQ(m.store().GetInt("play"), 4);
        EXPECT_FALSE(m.spawner().isOver);
    }
    {
        ShortMatch m(ForSong(4));
        RegisterTransition(m);
        m.store().SetInt("updateok", 1);
        ASSERT_TRUE(m.EndWith(0.9f, 10.0f));
        ASSERT_TRUE(m.Shown("EnemyWinner"));
        m.harness().Step();
        m.harness().Tap(Key::RightArrow);  // from RESTART
        m.harness().Tap(Key::Return);
        EXPECT_EQ(m.harness().scenes().currentSceneName(), "TransitionScene");
        EXPECT_EQ(m.store().GetString("nextscene"), "SongsList");
    }
}

TEST(Results, TheRatePanelHoldsTheKeyboardUntilItIsAnswered) {
    ShortMatch m;
    m.store().SetInt("updateok", 1);
    ASSERT_TRUE(m.EndWith(0.2f, 10.0f));
    m.spawner().NewVersionPanel->SetActive(true);  // as the match end draws it
    m.harness().Step();
    ASSERT_TRUE(m.harness().engine().ui().focusedObject());
    EXPECT_EQ(m.harness().engine().ui().focusedObject()->name(), "rate");
    m.harness().Tap(Key::RightArrow);
    m.harness().Tap(Key::Return);  // NOT NOW
    EXPECT_FALSE(m.Shown("RatePanel"));
    EXPECT_TRUE(m.harness().backend().openedUrls().empty());
    m.harness().Step();
    // The results have the keyboard back.
    ASSERT_TRUE(m.harness().engine().ui().focusedObject());
    EXPECT_EQ(m.harness().engine().ui().focusedObject()->name(), "playNextSong");
}

TEST(Results, ThePanelShowsThePlayersMeanTimingOnceTheMatchEnds) {
    // Presses judged at the frame, as the scripted player's are: a measurable mean.
    ShortMatch m(ForSong(3, true));
    ASSERT_TRUE(m.StepToMusic());
    // Lets at least four notes be judged first, within 40 seconds. EndWith would jump ahead as
    // soon as the music starts, with hardly any presses to take a mean from.
    ASSERT_TRUE(
        m.harness().StepUntil([&] { return m.run().rightScore()->TotalNotes >= 4.0f; }, 40 * m.harness().fps()));
    m.CutMusic(1.0f);
    // Game time catches up with the music here and the passing notes move the bar, so the bar is
    // set only afterwards.
    m.harness().StepSeconds(0.5);
    m.run().bar()->BarPosition = 0.2f;
    ASSERT_TRUE(m.StepToEnd());
    ASSERT_TRUE(m.Shown("PlayerWinner"));
    GameObject* timing = m.Object("PlayerWinner").FindChild("Board/Timing");
    ASSERT_NE(timing, nullptr);
    const std::string text = timing->GetBehaviour<Text>()->text;
    EXPECT_EQ(text, "Timing: " + MeanHitText(*m.run().right()));
    // The expected text comes from the same helper, so an empty mean would satisfy the comparison
    // above; this makes sure that there is a figure.
    EXPECT_NE(text, "Timing: ");
}

}  // namespace
}  // namespace ac
