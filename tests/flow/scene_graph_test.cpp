// The scene graph, one row per way out of a scene: what is done (an input
// script line, tapping buttons by name), where it leads, how long after,
// and what it stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "flow_rig.h"
#include "menus/go_to_scene_in_time.h"
#include "menus/scene_changer.h"
#include "scenes/scenes.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

using Value = std::variant<int, std::string>;
// A key with the value it has or should have. The alternative held by the variant is the type used
// with the store: an int goes through SetInt and GetInt, a string through SetString and GetString.
struct Stored {
    std::string key;
    Value value;
};

// One row of the table. Scripts and times count from the load of the starting scene, so a row's
// expected load time is actionAt plus delay: free_play taps at 0.1 with a delay of 2.0 and must
// load at 2.1.
struct GraphCase {
    const char* name;
    std::string from;
    std::vector<Stored> before;  // stored before the scene loads
    std::string script;          // times relative to the load; empty: nothing done
    // For a tap this is the time written in the script. For a key press it is one frame of 1/120
    // earlier, because a key acts without the extra frame a tap needs to click.
    double actionAt;             // when the action lands (the tap's click frame)
    std::string to;
    double delay;                // from the action to the load
    // Only the keys listed here are compared, so an empty list says nothing about what the scene
    // wrote.
    std::vector<Stored> writes;  // what the store holds after the load
};

void Put(Store& store, const Stored& s) {
    // get_if gives null when the variant holds the other type. With only two alternatives, the
    // std::get in the else branch therefore cannot throw.
    if (const int* i = std::get_if<int>(&s.value)) {
        store.SetInt(s.key, *i);
    } else {
        store.SetString(s.key, std::get<std::string>(s.value));
    }
}

class SceneGraph : public ::testing::TestWithParam<GraphCase> {};

// Runs one row: seed the store, load the scene, hand over the script, step until the target scene
// appears, then check the time and the stored values. It stops at the first scene change the row
// names, so a way that passes through TransitionScene is checked up to there, with "nextscene"
// holding the final destination.
TEST_P(SceneGraph, LeadsToItsSceneAfterItsDelayWithItsWrites) {
    const GraphCase& c = GetParam();
    FlowRig rig(FlowOptions("off"));
    // Seeding comes before Load, so the scene finds these values from its first frame on.
    for (const Stored& s : c.before) Put(rig.store(), s);
    rig.harness().Load(c.from);
    // The script is given after Load because its times are relative to it. Rows with an empty
    // script watch a scene that leaves by itself.
    if (!c.script.empty()) rig.Script(c.script);
    // The limit of 10 leaves ample room over the longest delay in the table, 4.0. The assertion
    // ends the test here, since the checks below mean nothing if the scene was not reached.
    ASSERT_TRUE(rig.StepUntilScene(c.to, 10.0)) << "still in " << rig.scene();
    // A tap on a button that is not on screen counts as a script error, so a wrong name in a row
    // shows up here as well as in a missing scene change.
    EXPECT_EQ(rig.scriptErrors(), 0);
    // Delayed calls resume in the first frame at or after their time; a tap
    // clicks one frame after it went down.
    EXPECT_NEAR(rig.loadTime(), c.actionAt + c.delay, 2.5 / 120.0);
    for (const Stored& w : c.writes) {
        // The type expected by the row decides which getter is used, mirroring Put.
        if (const int* i = std::get_if<int>(&w.value)) {
            EXPECT_EQ(rig.store().GetInt(w.key), *i) << w.key;
        } else {
            EXPECT_EQ(rig.store().GetString(w.key), std::get<std::string>(w.value)) << w.key;
        }
    }
}

// Seeded by each row that starts in MainMenu.
const Stored kNoNewVersion{"updateok", 1};
// Both rows that seed this expect "play" to be still 4 afterwards: they start the stored song and
// do not choose a new one. list_play_item is the contrast, where tapping playitem3 stores 2.
const Stored kPlay4{"play", 4};

// The last argument turns each row's name into the test name, so names must be unique and limited
// to letters, digits and underscores. When a script has several steps, actionAt belongs to the
// last one: menu_control_settings opens a panel at 0.1, but its time counts from the tap at 0.3.
INSTANTIATE_TEST_SUITE_P(
    Flow, SceneGraph,
    ::testing::Values(GraphCase{"splash_to_home", "Splash", {}, "", 0.0, "HomeScene", 4.0, {}},
                      GraphCase{"home_start", "HomeScene", {}, "0.1 tap pressStart", 0.1, "MainMenu", 1.0, {}},
                      GraphCase{
                          "home_start_by_touch", "HomeScene", {}, "0.1 tap pressStart 0", 0.1, "MainMenu", 1.0, {}},
                      GraphCase{"home_start_pressed_and_released_by_name",
                                "HomeScene",
                                {},
                                "0.1 press_on pressStart 3\n0.3 release_on pressStart 3",
                                0.3,
                                "MainMenu",
                                1.0,
                                {}},
                      GraphCase{"home_start_from_the_keyboard",
                                "HomeScene",
                                {},
                                "0.1 press Down\n0.2 press Return",
                                0.2 - 1.0 / 120.0,
                                "MainMenu",
                                1.0,
                                {}},
                      GraphCase{"story_mode_plays_the_stored_song",
                                "MainMenu",
                                {kNoNewVersion, kPlay4},
                                "0.1 tap pressStoryMode",
                                0.1,
                                "SongScene",
                                1.0,
                                {{"play", 4}, {"nextscene", std::string()}}},
                      GraphCase{"free_play",
                                "MainMenu",
                                {kNoNewVersion},
                                "0.1 tap pressFreePlay",
                                0.1,
                                "TransitionScene",
                                2.0,
                                {{"nextscene", std::string("SongsList")}}},
                      GraphCase{"menu_back_home",
                                "MainMenu",
                                {kNoNewVersion},
                                "0.1 tap backToHome",
                                0.1,
                                "TransitionScene",
                                1.0,
                                {{"nextscene", std::string("HomeScene")}}},
                      GraphCase{"menu_control_settings",
                                "MainMenu",
                                {kNoNewVersion},
                                "0.1 tap goToSetting\n0.3 tap OpenControlSettings",
                                0.3,
                                "SettingsScene",
                                0.0,
                                {}},
                      GraphCase{"transition_to_stored",
                                "TransitionScene",
                                {{"nextscene", std::string("SongsList")}},
                                "",
                                0.0,
                                "SongsList",
                                4.0,
                                {{"nextscene", std::string("SongsList")}}},
                      GraphCase{"transition_empty_goes_home", "TransitionScene", {}, "", 0.0, "HomeScene", 4.0, {}},
                      GraphCase{"transition_unknown_goes_home",
                                "TransitionScene",
                                {{"nextscene", std::string("Nowhere")}},
                                "",
                                0.0,
                                "HomeScene",
                                4.0,
                                {{"nextscene", std::string("Nowhere")}}},
                      GraphCase{"list_play_item",
                                "SongsList",
                                {{"unlocked_item3", 1}},
                                "0.1 tap playitem3",
                                0.1,
                                "TransitionScene",
                                0.0,
                                {{"play", 2}, {"nextscene", std::string("SongScene")}}},
                      GraphCase{"list_play_last",
                                "SongsList",
                                {kPlay4},
                                "0.1 tap startgame",
                                0.1,
                                "TransitionScene",
                                2.5,
                                {{"play", 4}, {"nextscene", std::string("SongScene")}}},
                      GraphCase{"list_back_to_menu",
                                "SongsList",
                                {},
                                "0.1 tap backToMenu",
                                0.1,
                                "TransitionScene",
                                1.0,
                                {{"nextscene", std::string("MainMenu")}}},
                      GraphCase{"list_home",
                                "SongsList",
                                {},
                                "0.1 tap goHome",
                                0.1,
                                "TransitionScene",
                                1.0,
                                {{"nextscene", std::string("HomeScene")}}},
                      GraphCase{"list_back_key",
                                "SongsList",
                                {},
                                "0.1 press Escape",
                                0.1 - 1.0 / 120.0,
                                "TransitionScene",
                                1.0,
                                {{"nextscene", std::string("MainMenu")}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening the exit panel must not quit by itself; only the second tap may. The two taps are kept
// apart so that the state between them can be checked.
TEST(SceneGraphQuit, OnlyTheExitPanelsQuitButtonQuits) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("HomeScene");
    rig.Script("0.1 tap _exit\n0.3 tap QuitGame\n");
    // Stops at 0.25, after the tap on _exit at 0.1 and before the one on QuitGame at 0.3.
    rig.harness().StepSeconds(0.25);
    EXPECT_FALSE(rig.harness().engine().quitRequested());
    EXPECT_TRUE(rig.OnScreen("QuitGame"));
    // Goes on to 0.45, past the second tap and the frame its click takes.
    rig.harness().StepSeconds(0.2);
    EXPECT_TRUE(rig.harness().engine().quitRequested());
    EXPECT_EQ(rig.scriptErrors(), 0);
}

// The loading-screen path: GoToSceneInTime waits, then the loading screen
// loads its scene in the background.
TEST(SceneGraphLoading, GoToSceneInTimeGoesThroughTheLoadingScreen) {
    FlowRig rig(FlowOptions("off"));
    // A scene made only for this test: one object whose behaviour starts the change, so no other
    // scene logic affects the timing.
    rig.harness().Register("Intro", [](Scene& scene) {
        auto go = scene.CreateObject("Intro").AddBehaviour<GoToSceneInTime>();
        go->Time = 0.5f;
        go->NextScene = "HomeScene";
    });
    rig.harness().Load("Intro");
    ASSERT_TRUE(rig.StepUntilScene("[LoadingScreen]", 2.0));
    // Two frames of tolerance are enough here, as no tap with its extra click frame is involved.
    EXPECT_NEAR(rig.loadTime(), 0.5, 2.0 / 120.0);
    // Read while the loading screen is still the current scene, before it moves on to the target.
    EXPECT_EQ(SceneChanger::NextSceneName, "HomeScene");
    ASSERT_TRUE(rig.StepUntilScene("HomeScene", 2.0));
}

// Both taps must fail, each for its own reason, and a failed tap must not act on anything: the
// game neither quits nor leaves the scene.
TEST(SceneGraphTap, ANameNotOnScreenIsAnErrorNamingIt) {
    FlowRig rig(FlowOptions("off"));
    rig.harness().Load("HomeScene");
    rig.Script("0.1 tap QuitGame\n0.2 tap noSuchButton\n");
    rig.harness().StepSeconds(0.5);
    EXPECT_EQ(rig.scriptErrors(), 2);  // the exit panel is hidden; the other does not exist
    EXPECT_FALSE(rig.harness().engine().quitRequested());
    EXPECT_EQ(rig.scene(), "HomeScene");
}

// --scene is checked against the fixed list before the engine starts: the
// list must be exactly what the game registers.
TEST(SceneNames, TheFixedListIsEveryRegisteredScene) {
    HarnessOptions options;
    // Makes the harness register the game's own scenes, which are the other half of the
    // comparison.
    options.registerGameScenes = true;
    SceneHarness harness(options);
    std::vector<std::string> listed(SceneNames().begin(), SceneNames().end());
    std::vector<std::string> registered = harness.scenes().registeredNames();
    // Sorting both copies makes the order of registration irrelevant. Duplicates still matter,
    // because whole vectors are compared: a name listed twice but registered once fails.
    std::sort(listed.begin(), listed.end());
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(listed, registered);
}

}  // namespace
}  // namespace ac::test
