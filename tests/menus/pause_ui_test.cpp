// The pause menu on the real song scene: the first-second lock-out, the
// entries by key and by touch, the pulse on real time, what a pause freezes,
// focus loss, and Escape once the match is over.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lanes/player_chart.h"
#include "match_fixture.h"
#include "platform/input/input.h"
#include "platform/core/scene.h"

namespace ac {
namespace {

using test::ForSong;
using test::ShortMatch;

// A stand-in for the transition scene: the test looks at the hand-off itself.
void RegisterTransition(ShortMatch& m) {
    // The builder is empty, so nothing in the loaded scene reads or changes the stored
    // "nextscene", and the tests can check both the scene name and the key after the hand-off.
    m.harness().Register("TransitionScene", [](Scene&) {});
}

// The presses all go in before a single step, so the keys of one list arrive in the same frame.
// The second step lets the releases through, so the same key in the next call counts as a new
// press. Keys that must act one after the other need a call each.
void TapKeys(ShortMatch& m, const std::vector<Key>& keys) {
    for (Key key : keys) m.harness().Press(key);
    m.harness().Step();
    for (Key key : keys) m.harness().Release(key);
    m.harness().Step();
}

// Paused: the menu up, time standing still, both sides' lanes off, the
// opening sound; running: the other way round, with the closing sound.
void ExpectPaused(ShortMatch& m, bool paused) {
    EXPECT_EQ(m.pause().MenuShown(), paused);
    EXPECT_EQ(m.harness().time().timeScale(), paused ? 0.0f : 1.0f);
    EXPECT_EQ(m.run().left()->enabled(), !paused);
    EXPECT_EQ(m.run().right()->enabled(), !paused);
    // Only holds shortly after the menu opened or closed, as the clip must still be sounding. Call
    // this right after the toggle.
    EXPECT_EQ(m.pause().Source->clip, paused ? m.pause().Select : m.pause().Back);
    EXPECT_TRUE(m.pause().Source->isPlaying());
}

TEST(PauseMenu, EscapeDoesNothingInTheFirstSecondThenFreezesTheMatch) {
    ShortMatch m;
    m.harness().Step();
    TapKeys(m, {Key::Escape});
    EXPECT_FALSE(m.pause().MenuShown());
    // Together with the frames already stepped this passes the one-second mark, so the same key
    // now takes effect.
    m.harness().StepSeconds(1.0);
    TapKeys(m, {Key::Escape});
    ExpectPaused(m, true);
    TapKeys(m, {Key::Escape});
    ExpectPaused(m, false);
    // Openings are counted, not closings: one round of open and close gives 1.
    EXPECT_EQ(m.pause().pauses(), 1);
}

// The moves start from entry 0, the selection of a freshly opened menu, and index is where they
// must end.
struct MoveCase {
    const char* name;
    std::vector<Key> moves;
    int index;
};

class MenuSelection : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MenuSelection, UpAndDownWrapAroundTheEntries) {
    ShortMatch m;
    m.harness().StepSeconds(1.1);
    TapKeys(m, {Key::Escape});
    ASSERT_TRUE(m.pause().MenuShown());
    // One call per key, so each move gets its own frame. Four times down runs 1, 2, 3 and then
    // wraps to 0.
    for (Key key : GetParam().moves) TapKeys(m, {key});
    EXPECT_EQ(m.pause().index(), GetParam().index);
    EXPECT_TRUE(m.pause().MenuShown());
}

// The last argument names each test after its case. GoogleTest wants these names unique and made
// of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Moves, MenuSelection,
                         ::testing::Values(MoveCase{"UpFromTheFirstSelectsTheLast", {Key::UpArrow}, 3},
                                           MoveCase{"DownFromTheLastSelectsTheFirst",
                                                    {Key::DownArrow, Key::DownArrow, Key::DownArrow, Key::DownArrow},
                                                    0},
                                           MoveCase{"DownTwice", {Key::DownArrow, Key::DownArrow}, 2},
                                           MoveCase{"UpThenDown", {Key::UpArrow, Key::DownArrow}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PauseMenu, EscapeAndReturnInOneFrameOnResumeResumeThenPauseAgain) {
    ShortMatch m;
    m.harness().StepSeconds(1.1);
    TapKeys(m, {Key::Escape});
    ASSERT_TRUE(m.pause().MenuShown());
    TapKeys(m, {Key::Escape, Key::Return});
    EXPECT_TRUE(m.pause().MenuShown());
    EXPECT_EQ(m.harness().time().timeScale(), 0.0f);
    // The count is what proves the round trip: had both keys been ignored, the menu would also be
    // up and time at zero, but with the count still at 1.
    EXPECT_EQ(m.pause().pauses(), 2);
}

TEST(PauseMenu, TheSelectedEntryPulsesOnRealTimeWhileTheGameStandsStill) {
    ShortMatch m;
    m.harness().StepSeconds(1.1);
    TapKeys(m, {Key::Escape});
    const double gameTime = m.harness().time().time();
    Text& selected = *m.pause().Elements[0];
    Text& other = *m.pause().Elements[1];
    std::vector<float> blues;
    for (int frame = 0; frame < 40; ++frame) {  // a third of a second: one pulse
        m.harness().Step();
        // Blue is the channel watched, since the highlight has much less of it than the default
        // colour. Every frame is kept, so it doesn't matter at which point of the pulse the loop
        // starts.
        blues.push_back(selected.color.b);
        EXPECT_EQ(other.color, m.pause().DefaultColor);
    }
    EXPECT_EQ(m.harness().time().time(), gameTime);
    const auto [low, high] = std::minmax_element(blues.begin(), blues.end());
    // No steady colour can meet both limits: one asks for a blue more than 0.5 below the default,
    // the other for a blue less than 0.1 below it.
    EXPECT_LT(*low, m.pause().DefaultColor.b - 0.5f) << "near the highlight";
    EXPECT_GT(*high, m.pause().DefaultColor.b - 0.1f) << "back near the default";
}

TEST(PauseMenu, RestartReloadsTheSceneWithTheTimeScaleAtOne) {
    ShortMatch m;
    m.harness().StepSeconds(1.1);
    TapKeys(m, {Key::Escape});
    // Taken after the menu opened, so the difference below belongs to the restart alone.
    const std::int64_t loads = m.harness().scenes().loadsDone();
    TapKeys(m, {Key::DownArrow});
    TapKeys(m, {Key::Return});
    EXPECT_EQ(m.harness().scenes().loadsDone(), loads + 1);
    EXPECT_EQ(m.harness().scenes().currentSceneName(), "SongScene");
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
    // pause() searches the scene anew on each call, so from here on it reaches the reloaded
    // scene's menu. A reference kept from before the restart would not.
    EXPECT_FALSE(m.pause().MenuShown());
    EXPECT_EQ(m.pause().pauses(), 0) << "a new pause menu";
    m.harness().StepSeconds(1.0);
    EXPECT_GT(m.harness().time().time(), 1.0);
}

struct TouchCase {
    const char* entry;
    const char* scene;  // the scene after the tap
    bool quits;
    bool menuShown;
};

class MenuTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(MenuTouch, EachEntryDoesItsActionWhenTapped) {
    const TouchCase& c = GetParam();
    ShortMatch m;
    RegisterTransition(m);
    m.harness().Step();
    m.Tap("PauseButton");  // the button works from the first frame on
    ASSERT_TRUE(m.pause().MenuShown());
    m.Tap(c.entry);
    EXPECT_EQ(m.harness().scenes().currentSceneName(), c.scene);
    EXPECT_EQ(m.harness().engine().quitRequested(), c.quits);
    // The menuShown column serves as the expected time scale: false in each row, so time must run
    // at 1 after every entry, quitting included.
    EXPECT_EQ(m.harness().time().timeScale(), c.menuShown ? 0.0f : 1.0f);
    // Wrapped in a string to compare the text; two bare char pointers would compare addresses.
    if (std::string(c.scene) == "TransitionScene") {
        EXPECT_EQ(m.store().GetString("nextscene"), "SongsList");
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuTouch,
                         ::testing::Values(TouchCase{"PauseOrUnpause", "SongScene", false, false},
                                           TouchCase{"restartGame", "SongScene", false, false},
                                           TouchCase{"BackToMenu", "TransitionScene", false, false},
                                           TouchCase{"QuitGame", "SongScene", true, false}),
                         [](const auto& info) { return std::string(info.param.entry); });

TEST(PauseMenu, ThePauseButtonResumesWhileTheMenuIsShown) {
    ShortMatch m;
    m.harness().Step();
    m.Tap("PauseButton");
    ASSERT_TRUE(m.pause().MenuShown());
    m.Tap("PauseButton");  // not covered by the menu's shade
    EXPECT_FALSE(m.pause().MenuShown());
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
}

TEST(PauseMenu, LosingTheFocusPausesARunningMatchOnly) {
    ShortMatch m;
    // A single step keeps the match inside the first second, where Escape would still be ignored.
    m.harness().Step();
    m.harness().input().QueueFocusLost();
    m.harness().Step();
    EXPECT_TRUE(m.pause().MenuShown()) << "also within the first second";
    m.harness().input().QueueFocusLost();
    m.harness().Step();
    EXPECT_TRUE(m.pause().MenuShown()) << "a second loss does not resume";
    m.harness().StepSeconds(1.0);  // the key lock-out runs on real time
    TapKeys(m, {Key::Escape});
    EXPECT_FALSE(m.pause().MenuShown());

    // Needs the match resumed above, since the fixture waits for the music to play before it cuts
    // it.
    ASSERT_TRUE(m.EndWith(0.2f, 10.0f));
    m.harness().input().QueueFocusLost();
    m.harness().Step();
    EXPECT_FALSE(m.pause().MenuShown());
}

// A count-in word under way when the menu opens holds where it is and
// goes on when the match resumes, like the music.
TEST(PauseMenu, ACountInWordHoldsWhilePaused) {
    ShortMatch m;
    AudioSource& announcer = *m.Object("CountIn").GetBehaviour<AudioSource>();
    ASSERT_TRUE(
        m.harness().StepUntil([&] { return announcer.oneShotsIn(VoiceState::Playing) > 0; }, 4 * m.harness().fps()));
    TapKeys(m, {Key::Escape});
    ASSERT_TRUE(m.pause().MenuShown());
    m.harness().StepSeconds(2.0);
    EXPECT_EQ(announcer.oneShotsIn(VoiceState::Playing), 0);
    // Tells a held word from a finished one: with nothing playing, the check before this would
    // pass for both.
    EXPECT_GT(announcer.oneShotsIn(VoiceState::Paused), 0);
    TapKeys(m, {Key::Escape});
    EXPECT_GT(announcer.oneShotsIn(VoiceState::Playing), 0);
}

TEST(PauseMenu, AfterTheEndEscapeClosesTheRatePanelThenLeavesForTheSongList) {
    ShortMatch m;
    RegisterTransition(m);
    ASSERT_TRUE(m.EndWith(0.2f, 10.0f));
    // The fixture's "updateok" of 1 keeps this panel from being drawn, so the test switches it on
    // itself.
    GameObject& rate = *m.spawner().NewVersionPanel;
    rate.SetActive(true);
    TapKeys(m, {Key::Escape});
    EXPECT_FALSE(rate.activeSelf());
    EXPECT_FALSE(m.pause().MenuShown()) << "the menu no longer opens";
    EXPECT_EQ(m.harness().scenes().currentSceneName(), "SongScene");
    // The first Escape was used up by the panel; only with that closed does the key leave the
    // scene.
    TapKeys(m, {Key::Escape});
    EXPECT_EQ(m.harness().scenes().currentSceneName(), "TransitionScene");
    EXPECT_EQ(m.store().GetString("nextscene"), "SongsList");
    EXPECT_EQ(m.harness().time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace ac
