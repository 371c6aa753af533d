// The menus' own rules: the back key, several presses of a delayed button,
// the new-version panel, the scroll setting, the song list's views, scores
// and scrolling, and the keyboard focus.

#include <gtest/gtest.h>

#include <locale>

#include "core/game_config.h"
#include "flow_rig.h"
#include "hud/number_format.h"
#include "core/content_paths.h"
#include "lanes/player_chart.h"
#include "menus/difficulty_choice.h"
#include "menus/players_choice.h"
#include "menus/home_scene_manager.h"
#include "menus/main_menu_manager.h"
#include "menus/songs_list_manager.h"
#include "menus/to_pass_value.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_panel.h"
#include "playback/chart_spawner.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_rect.h"

namespace ac::test {
namespace {

// Counts entries in the load history, so a scene loaded twice counts twice. The tests use it to
// show that several scheduled calls ended in a single load.
int LoadsOf(FlowRig& rig, const std::string& name) {
    int n = 0;
    for (const auto& l : rig.harness().scenes().history()) n += l.name == name ? 1 : 0;
    return n;
}

// Uses three presses, an odd number, so the run ends with the exit panel open: a quit caused by
// the key itself would show even in that state.
TEST(BackKey, OnTheHomeScreenTogglesTheExitPanelAndNeverQuits) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("HomeScene");
    auto home = rig.harness().Find<HomeSceneManager>();
    rig.harness().Step();
    for (int i = 0; i < 3; ++i) {
        rig.harness().Tap(Key::Escape);
        // Even presses open the exit panel and hide the home panel, odd ones swap them back: press
        // 0 opens, 1 closes, 2 opens again.
        EXPECT_EQ(home->exitPanel->activeSelf(), i % 2 == 0) << "press " << i;
        EXPECT_EQ(home->HomePanel->activeSelf(), i % 2 == 1) << "press " << i;
    }
    // The menus' back and start calls come a second after the press, so two seconds are enough for
    // a quit or load scheduled by one of the presses to show.
    rig.harness().StepSeconds(2.0);
    EXPECT_FALSE(rig.harness().engine().quitRequested());
    EXPECT_EQ(rig.scene(), "HomeScene");
}

// The exit question opens with STAY focused: a second Enter after EXIT keeps
// the player in the game.
TEST(KeyboardFocus, TheExitQuestionOpensOnItsSafeAnswer) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("HomeScene");
    auto home = rig.harness().Find<HomeSceneManager>();
    rig.harness().Step();
    UISystem& ui = rig.harness().engine().ui();
    rig.harness().Tap(Key::DownArrow);
    rig.harness().Tap(Key::DownArrow);
    ASSERT_TRUE(ui.focusedObject());
    ASSERT_EQ(ui.focusedObject()->name(), "_exit");
    rig.harness().Tap(Key::Return);
    ASSERT_TRUE(home->exitPanel->activeSelf());
    rig.harness().Step();
    ASSERT_TRUE(ui.focusedObject());
    EXPECT_EQ(ui.focusedObject()->name(), "_gohome");
    rig.harness().Tap(Key::Return);
    EXPECT_FALSE(home->exitPanel->activeSelf());
    EXPECT_FALSE(rig.harness().engine().quitRequested());
    // Back on the home panel, the focus is where it was.
    rig.harness().Step();
    ASSERT_TRUE(ui.focusedObject());
    EXPECT_EQ(ui.focusedObject()->name(), "_exit");
}

TEST(BackKey, InTheMainMenuClosesAPanelFirstThenGoesHome) {
    FlowRig rig(FlowOptions("off"));
    // With updateok at 1 the new-version panel is not offered. Otherwise it could open on a random
    // draw and cover the button the script taps.
    rig.store().SetInt("updateok", 1);
    rig.harness().Load("MainMenu");
    auto menu = rig.harness().Find<MainMenuManager>();
    rig.Script("0.1 tap goToSetting\n0.3 press Escape\n");
    // Stops at 0.25, between the tap at 0.1 and the Escape at 0.3, to see the panel open. The next
    // 0.1 seconds reach 0.35, past the key.
    rig.harness().StepSeconds(0.25);
    EXPECT_TRUE(menu->SettingsPanel->activeSelf());
    rig.harness().StepSeconds(0.1);
    EXPECT_FALSE(menu->SettingsPanel->activeSelf());
    EXPECT_TRUE(menu->MenuPanel->activeSelf());
    EXPECT_EQ(rig.scene(), "MainMenu");
    // With no panel open the same key leads home, a second later.
    rig.harness().Tap(Key::Escape);
    // Taken once the tap has been stepped through, so the key went down slightly earlier. The
    // tolerance of 2.5 frames at 120 a second, about 0.021 seconds, absorbs that.
    const double pressed = rig.now();
    ASSERT_TRUE(rig.StepUntilScene("TransitionScene", 2.0));
    EXPECT_NEAR(rig.loadTime() - pressed, 1.0, 2.5 / 120.0);
    EXPECT_EQ(rig.store().GetString("nextscene"), "HomeScene");
}

// A pad in the menus: its d-pad moves the focus like the arrow keys and B is
// the back key.
TEST(PadInMenus, TheDPadMovesTheFocusAndBGoesBack) {
    FlowRig rig(FlowOptions("off"));
    rig.store().SetInt("updateok", 1);
    rig.harness().Load("MainMenu");
    rig.Script("0.1 pad_down 0 dpdown\n0.12 pad_up 0 dpdown\n");
    rig.harness().StepSeconds(0.2);
    EXPECT_TRUE(rig.harness().engine().ui().focusedObject()) << "the d-pad gave a button the focus";
    rig.Script("0.05 pad_down 0 b\n0.07 pad_up 0 b\n");
    ASSERT_TRUE(rig.StepUntilScene("TransitionScene", 2.0));
    EXPECT_EQ(rig.store().GetString("nextscene"), "HomeScene");
}

// The key goes down and is not released, so each frame adds a call due one second after it. The
// earliest call decides when the scene leaves, and the later ones must not load it again.
TEST(BackKey, HeldInTheSongListLeavesOnceASecondAfterItWentDown) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("SongsList");
    rig.Script("0.1 down Escape\n");
    rig.harness().StepSeconds(0.6);
    // A call is scheduled in every frame the key is held.
    EXPECT_GT(rig.harness().engine().routines().pendingInvokes(), 50u);
    ASSERT_TRUE(rig.StepUntilScene("TransitionScene", 2.0));
    EXPECT_NEAR(rig.loadTime(), 1.1, 2.5 / 120.0);
    // Calls from the later frames would have come due from 1.1 up to about 1.6. Running on through
    // that span shows that they did not outlive the list.
    rig.harness().StepSeconds(0.5);
    EXPECT_EQ(LoadsOf(rig, "TransitionScene"), 1);
    // The list's calls went with it; what is left is the transition's own.
    EXPECT_EQ(rig.harness().engine().routines().pendingInvokes(), 1u);
}

// The taps schedule calls for about 1.1, 1.4 and 1.7. The first one loads the menu, and the others
// must go with the home scene instead of loading the menu again.
TEST(DelayedButton, SeveralPressesLoadOnceWhenTheFirstCallIsDue) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("HomeScene");
    rig.Script("0.10 tap pressStart\n0.40 tap pressStart\n0.70 tap pressStart\n");
    ASSERT_TRUE(rig.StepUntilScene("MainMenu", 3.0));
    EXPECT_NEAR(rig.loadTime(), 1.1, 2.5 / 120.0);
    // Runs to about 2.6, well past the 1.7 at which the last call would have been due.
    rig.harness().StepSeconds(1.5);
    EXPECT_EQ(LoadsOf(rig, "MainMenu"), 1);
    // No errors means the second and third taps still found the button, so it stays on screen
    // while its first call is waiting.
    EXPECT_EQ(rig.scriptErrors(), 0);
}

TEST(DelayedCall, AMisspeltNameIsLoggedAndSchedulesNothing) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("HomeScene");
    auto home = rig.harness().Find<HomeSceneManager>();
    home->Invoke("startgam", 0.1f);
    // The misspelt name is a prefix of the real one, so this also shows that names are not matched
    // loosely. The correct spelling below proves that IsInvoking does report a waiting call.
    EXPECT_FALSE(home->IsInvoking("startgame"));
    home->Invoke("startgame", 0.1f);
    EXPECT_TRUE(home->IsInvoking("startgame"));
    // Cancelled before any frame runs, so the 0.3 seconds that follow pass the due time of 0.1
    // with nothing left to load the main menu.
    home->CancelInvoke("startgame");
    rig.harness().StepSeconds(0.3);
    EXPECT_EQ(rig.scene(), "HomeScene");
}

// Each visit gets a new rig with its own seed and an empty store, so the draws are independent of
// one another and the same seeds are used in every run.
TEST(NewVersionPanel, OneVisitInFourUntilARateButtonWasUsed) {
    int offered = 0;
    constexpr int kVisits = 200;
    for (int seed = 1; seed <= kVisits; ++seed) {
        FlowRig rig(FlowOptions("off", static_cast<std::uint64_t>(seed)));
        rig.harness().Load("MainMenu");
        rig.harness().Step();
        if (rig.harness().Find<MainMenuManager>()->NewVersionPanel->activeSelf()) ++offered;
    }
    // One visit in four makes 50 of 200 the expected count. The bounds accept 26 to 74, wide
    // enough for an uneven set of draws but too narrow for one in two or one in ten.
    EXPECT_GT(offered, kVisits / 8);
    EXPECT_LT(offered, kVisits * 3 / 8);

    // Rated once: never again, whatever the draw.
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("MainMenu");
    rig.harness().Step();
    // Called directly instead of tapped, so the test does not depend on this seed offering the
    // panel.
    rig.harness().Find<MainMenuManager>()->rate();
    EXPECT_EQ(rig.store().GetInt("updateok"), 1);
    // Asserted, not expected, because the next line reads the first entry and an empty list must
    // end the test here.
    ASSERT_EQ(rig.harness().backend().openedUrls().size(), 1u);
    EXPECT_EQ(rig.harness().backend().openedUrls()[0], config::kStoreLink);
    // The store stays with the rig across loads, so the flag holds for each visit. At one in four,
    // 40 visits without an offer would happen by chance about once in 100,000 runs, so the flag
    // must be what keeps the panel away.
    for (int visit = 0; visit < 40; ++visit) {
        rig.harness().Load("MainMenu");
        rig.harness().Step();
        ASSERT_FALSE(rig.harness().Find<MainMenuManager>()->NewVersionPanel->activeSelf()) << visit;
    }
}

// While the offer is up, the menu behind it takes no clicks, not even on the
// part of its BACK button that sticks out below the board.
TEST(NewVersionPanel, ItIsModalUntilAnsweredLater) {
    // Looks for a seed whose first visit offers the panel. The rig built from it below must load
    // and step in the same order as the probe, or it could draw differently. The limit of 100 ends
    // the search if the offer never comes.
    std::uint64_t seed = 1;
    for (;; ++seed) {
        ASSERT_LT(seed, 100u) << "no draw offered the panel";
        FlowRig probe(FlowOptions("off", seed));
        probe.harness().Load("MainMenu");
        probe.harness().Step();
        if (probe.harness().Find<MainMenuManager>()->NewVersionPanel->activeSelf()) break;
    }
    FlowRig rig(FlowOptions("off", seed));
    rig.harness().Load("MainMenu");
    rig.harness().Step();
    auto menu = rig.harness().Find<MainMenuManager>();
    ASSERT_TRUE(menu->NewVersionPanel->activeSelf());
    const UIRectArea back = FindObject("backToHome")->GetBehaviour<UIRect>()->worldRect();
    // Clicks by position at the button's centre and two units inside its two horizontal edges, so
    // both the covered part and the part that sticks out are tried.
    for (float y : {back.y + 2.0f, back.center().y, back.y + back.height - 2.0f}) {
        rig.harness().Click({back.center().x, y});
        rig.harness().Step();
    }
    // BACK leaves through a delayed call, so a waiting _backhome is the first sign that it was
    // pressed, long before the scene changes.
    EXPECT_FALSE(menu->IsInvoking("_backhome"));
    rig.Script("0.1 tap backToHome\n");
    rig.harness().StepSeconds(0.3);
    // A tap by name needs the button to be reachable. Here it is covered, which counts as one
    // script error.
    EXPECT_EQ(rig.scriptErrors(), 1) << "covered by the offer";

    rig.Script("0.1 tap backToMenu\n0.3 tap backToHome\n");
    rig.harness().StepSeconds(0.5);
    EXPECT_FALSE(menu->NewVersionPanel->activeSelf());
    // The count adds up over the rig's life, so staying at 1 means both taps of the second script
    // reached their buttons.
    EXPECT_EQ(rig.scriptErrors(), 1);
    // BACK was tapped at 0.3 and its call takes a second, so at 0.5 it is still waiting and can be
    // seen.
    EXPECT_TRUE(menu->IsInvoking("_backhome")) << "BACK answers once the offer is gone";
}

TEST(ScrollSetting, ThePressedDirectionIsStoredAndItsButtonCannotBePressed) {
    FlowRig rig(FlowOptions("off"));
    rig.store().SetInt("updateok", 1);
    rig.harness().Load("MainMenu");
    auto menu = rig.harness().Find<MainMenuManager>();
    rig.harness().Step();
    // Empty store: down scroll.
    EXPECT_FALSE(menu->DownButton->interactable);
    EXPECT_TRUE(menu->UpButton->interactable);
    EXPECT_TRUE(menu->downscroll->activeSelf());
    EXPECT_FALSE(menu->upscroll->activeSelf());
    // The second setUpScroll tap falls on a button that the first has made unpressable. The
    // setting and the panels must stay as the first tap left them.
    rig.Script("0.1 tap goToSetting\n0.3 tap setUpScroll\n0.5 tap setUpScroll\n");
    rig.harness().StepSeconds(0.7);
    EXPECT_EQ(rig.store().GetInt("scrll"), 1);
    EXPECT_TRUE(menu->DownButton->interactable);
    EXPECT_FALSE(menu->UpButton->interactable);
    EXPECT_TRUE(menu->upscroll->activeSelf());
    EXPECT_FALSE(menu->downscroll->activeSelf());
}

TEST(SongList, ShowsTheStoredUnlocksAndBestScoresInTheLocale) {
    FlowRig rig(FlowOptions("off"));
    rig.store().SetInt("unlocked_item5", 1);
    rig.store().SetInt("unlocked_item6", 2);  // not 1: locked
    rig.store().SetFloat("score0", 1234567.6f);
    rig.store().SetFloat("score4", 98.4f);
    SetNumberCulture(std::locale::classic());
    rig.harness().Load("SongsList");
    rig.harness().Step();
    auto list = rig.harness().Find<SongsListManager>();
    const auto unlocked = [&](int n) { return list->item[static_cast<std::size_t>(n - 1)][1]->activeSelf(); };
    EXPECT_TRUE(unlocked(1));
    EXPECT_TRUE(unlocked(5));
    EXPECT_FALSE(unlocked(2));
    EXPECT_FALSE(unlocked(6));
    EXPECT_FALSE(unlocked(20));
    EXPECT_EQ(list->myScore[0]->text, FormatGroupedWhole(1234568.0f));
    EXPECT_EQ(list->myScore[4]->text, "98");
    EXPECT_EQ(list->myScore[1]->text, "none yet");  // as the scene set it, beside its label
    EXPECT_EQ(list->myScore[25]->text, "");
    // The extra items write song indices past the twenty songs.
    rig.harness().Find<ToPassValue>()->playitem(27);
    EXPECT_EQ(rig.store().GetInt("play"), 26);
}

TEST(SongList, TheChosenDifficultyIsStoredAndPlayedByTheNextSong) {
    FlowRig rig(FlowOptions("test"));
    rig.harness().Load("SongsList");
    rig.harness().Step();
    // The difficulty is tapped first because playitem1 leaves the list at once.
    rig.Script("0.1 tap setHard\n0.3 tap playitem1\n");
    ASSERT_TRUE(rig.StepUntilScene("SongScene"));
    EXPECT_EQ(rig.store().GetInt("difficulty"), 1);
    rig.harness().StepSeconds(5.0);  // the count-in, then the charts load
    // playitem1 stores song index 0, so the expected chart is the hard one of song 0.
    EXPECT_EQ(rig.harness().Find<ChartSpawnerRight>()->FilePath, content::RightChartPath(0, content::kDifficultyHard));
    // Back in the list, the hard button is the one that can't be pressed.
    rig.harness().Load("SongsList");
    rig.harness().Step();
    EXPECT_FALSE(rig.harness().Find<DifficultyChoice>()->HardButton->interactable);
    EXPECT_TRUE(rig.harness().Find<DifficultyChoice>()->NormalButton->interactable);
}

// Free play's 2 PLAYERS: the next song is played by two players (the left
// side no longer plays itself); story mode plays alone again.
TEST(SongList, TwoPlayersIsStoredAndPlayedByTheNextSongButNotByTheStory) {
    FlowRig rig(FlowOptions("test"));
    rig.harness().Load("SongsList");
    rig.harness().Step();
    EXPECT_FALSE(rig.harness().Find<PlayersChoice>()->OnePlayerButton->interactable);
    rig.Script("0.1 tap setTwoPlayers\n0.3 tap playitem1\n");
    ASSERT_TRUE(rig.StepUntilScene("SongScene"));
    EXPECT_EQ(rig.store().GetInt("players"), 2);
    rig.harness().Step();
    EXPECT_FALSE(rig.harness().Find<PlayerChart>()->Bot);
    EXPECT_TRUE(rig.harness().Find<PlayerChart>()->SecondPlayer);

    rig.harness().Load("MainMenu");
    rig.harness().Step();
    rig.harness().Find<MainMenuManager>()->pressStoryMode();
    ASSERT_TRUE(rig.StepUntilScene("SongScene", 2.0));
    rig.harness().Step();
    EXPECT_EQ(rig.store().GetInt("players"), 1);
    EXPECT_TRUE(rig.harness().Find<PlayerChart>()->Bot);
}

TEST(SongList, ScrollsByWheelDragAndKeysAndFollowsTheFocus) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("SongsList");
    rig.harness().Step();
    auto view = rig.harness().Find<ScrollView>();
    ASSERT_GT(view->maxScroll(), 1000.0f);  // taller than the screen
    EXPECT_FALSE(rig.OnScreen("item19"));   // below the footer

    // The pointer is placed over the list before the wheel turns. A wheel value of -2 moves the
    // view two steps towards its end.
    rig.Script("0.05 pointer_move 640 360\n0.1 wheel -2\n");
    rig.harness().StepSeconds(0.15);
    EXPECT_FLOAT_EQ(view->scroll(), 2 * view->wheelStep);

    // A drag that starts on a button scrolls and does not press it.
    rig.Script(
        "0.05 pointer_down 380 300\n0.10 pointer_move 380 340\n0.15 pointer_move 380 450\n"
        "0.20 pointer_up 380 450\n");
    rig.harness().StepSeconds(0.3);
    // The drag runs from y 300 to 450, so 150 is added to the two wheel steps: the whole distance
    // counts, including the first move of 40.
    EXPECT_NEAR(view->scroll(), 2 * view->wheelStep + 150.0f, 0.5f);
    EXPECT_EQ(rig.scene(), "SongsList");
    // The scene check above catches a button that loads at once, such as a play button. This one
    // catches a button that only schedules its call.
    EXPECT_EQ(rig.harness().engine().routines().pendingInvokes(), 0u);

    rig.harness().Tap(Key::End);
    EXPECT_FLOAT_EQ(view->scroll(), view->maxScroll());
    rig.harness().Tap(Key::Home);
    EXPECT_FLOAT_EQ(view->scroll(), 0.0f);

    // Arrow keys walk the focus from the header down the left column; the
    // view keeps it in sight.
    for (int i = 0; i < 9; ++i) rig.harness().Tap(Key::DownArrow);
    Ref<GameObject> focus = rig.harness().engine().ui().focusedObject();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->name(), "tryitem15");
    EXPECT_GT(view->scroll(), 0.0f);
    EXPECT_TRUE(rig.OnScreen("tryitem15"));
}

TEST(KeyboardFocus, ArrowsMoveBetweenThePanelsButtonsAndEnterPresses) {
    FlowRig rig(FlowOptions("off"));
    rig.store().SetInt("updateok", 1);
    rig.harness().Load("MainMenu");
    rig.harness().Step();
    UISystem& ui = rig.harness().engine().ui();
    rig.harness().Tap(Key::DownArrow);  // the first press shows the focus on the top button
    ASSERT_TRUE(ui.focusedObject());
    EXPECT_EQ(ui.focusedObject()->name(), "pressStoryMode");
    // Two more presses go down from pressStoryMode to goToSetting, which Return then clicks as a
    // tap would.
    rig.harness().Tap(Key::DownArrow);
    rig.harness().Tap(Key::DownArrow);
    EXPECT_EQ(ui.focusedObject()->name(), "goToSetting");
    rig.harness().Tap(Key::Return);
    auto menu = rig.harness().Find<MainMenuManager>();
    EXPECT_TRUE(menu->SettingsPanel->activeSelf());
    // The focus moves to the panel now shown; the buttons of the hidden one are out.
    rig.harness().Tap(Key::UpArrow);
    ASSERT_TRUE(ui.focusedObject());
    // Walks up from the focused button to the panel that holds it, so the check does not depend on
    // which settings button has the focus.
    EXPECT_EQ(ui.focusedObject()->GetBehaviourInParent<FocusPanel>()->gameObject().name(), "SettingsPanel");
}

}  // namespace
}  // namespace ac::test
