// The game binary from its first frame: the splash, the menus, the song list
// and a song, driven by tapping buttons by name, checked in the report.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/storage/store.h"
#include "support/game_process.h"
#include "support/temp_folder.h"

namespace ac::test {
namespace {

std::vector<std::string> SceneNames(const nlohmann::json& report) {
    std::vector<std::string> names;
    for (const auto& entry : report["scenes"]) names.push_back(entry[0].get<std::string>());
    return names;
}

class Journey : public ::testing::Test {
protected:
    GameProcess Run(const std::string& script, const std::string& args, const std::string& data = "data") {
        const auto file = data_.path() / "script.txt";
        std::ofstream(file) << script;
        return RunGameProcess("--headless --report --seed 1 --input '" + file.string() + "' " + args,
                              data_.path() / data);
    }
    TempFolder data_;
};

TEST_F(Journey, FromTheSplashThroughTheSongListIntoASong) {
    // With the interstitial of the first transition (closed once it may be)
    // and none at the second: two requests in three are let through.
    const GameProcess run =
        Run("4.5 tap pressStart\n"
            "6.0 tap pressFreePlay\n"
            "13.2 tap close\n"
            "13.5 tap playitem1\n",
            "--seconds 26");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(run.report.is_object()) << run.out;
    EXPECT_EQ(SceneNames(run.report), (std::vector<std::string>{"Splash", "HomeScene", "MainMenu", "TransitionScene",
                                                                "SongsList", "TransitionScene", "SongScene"}));
    const auto& scenes = run.report["scenes"];
    EXPECT_DOUBLE_EQ(scenes[0][1].get<double>(), 0.0);
    EXPECT_NEAR(scenes[1][1].get<double>(), 4.0, 0.02);
    EXPECT_NEAR(scenes[2][1].get<double>(), 5.5, 0.03);
    EXPECT_NEAR(scenes[3][1].get<double>(), 8.0, 0.03);
    EXPECT_NEAR(scenes[4][1].get<double>(), 12.0, 0.04);
    EXPECT_NEAR(scenes[5][1].get<double>(), 13.5, 0.03);
    EXPECT_NEAR(scenes[6][1].get<double>(), 17.5, 0.04);
    EXPECT_EQ(run.report["store"]["play"], 0);
    EXPECT_EQ(run.report["store"]["nextscene"], "SongScene");
    EXPECT_EQ(run.report["ads"]["interstitials"], 1);
    EXPECT_EQ(run.report["ads"]["failures"], 0);
    // The match is running: the song scene's own figures are there.
    EXPECT_EQ(run.report["scene"], "SongScene");
    EXPECT_EQ(run.report["right"]["FilePath"], "charts/warmup-right");
    // And what the report says is what a new run finds stored.
    EXPECT_EQ(Store::Open(data_.path() / "data").GetString("nextscene"), "SongScene");
}

TEST_F(Journey, FromTheSplashToAFinishedMatchAndBackToTheSongList) {
    // The scripted player wins song 0; its result panel leads back to the list.
    const GameProcess run =
        Run("4.5 tap pressStart\n"
            "6.0 tap pressFreePlay\n"
            "13.5 tap playitem1\n"
            "120.0 tap goSongsScene\n",
            "--seconds 126 --autoplay --ads test");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(run.report.is_object()) << run.out;
    EXPECT_EQ(SceneNames(run.report),
              (std::vector<std::string>{"Splash", "HomeScene", "MainMenu", "TransitionScene", "SongsList",
                                        "TransitionScene", "SongScene", "TransitionScene", "SongsList"}));
    EXPECT_NEAR(run.report["scenes"][7][1].get<double>(), 120.0, 0.03);
    EXPECT_EQ(run.report["match"]["isOver"], true);
    EXPECT_EQ(run.report["match"]["winner"], "player");
    const nlohmann::json& store = run.report["store"];
    EXPECT_GT(store["score0"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(store["score0"].get<double>(), run.report["match"]["score"].get<double>());
    EXPECT_EQ(store["unlocked_item2"], 1);
    EXPECT_EQ(store["nextscene"], "SongsList");
    // Transitions show, skip; the match end shows and makes the next transition a skip.
    EXPECT_EQ(run.report["ads"]["interstitials"], 2);
    EXPECT_EQ(run.report["scene"], "SongsList");
    // What the report says is what a new run finds stored.
    Store stored = Store::Open(data_.path() / "data");
    EXPECT_EQ(stored.GetInt("unlocked_item2"), 1);
    EXPECT_GT(stored.GetFloat("score0"), 0.0f);
}

TEST_F(Journey, ATapOnANameNotOnScreenFailsTheRunAfterItsReport) {
    const GameProcess run = Run("4.5 tap pressStart\n5.0 tap playitem1\n", "--seconds 6 --ads off");
    EXPECT_EQ(run.exitCode, 3);
    ASSERT_TRUE(run.report.is_object()) << run.out;
    EXPECT_EQ(run.report["scene"], "MainMenu");
    std::ifstream in(data_.path() / "data" / "stderr.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("tap playitem1"), std::string::npos) << err;
    EXPECT_NE(err.find("\"playitem1\""), std::string::npos) << err;
}

// A run started in the song list holds the ad wrapper the splash would have
// set up: the unlock button works there as it does after the menus.
TEST_F(Journey, StartedInTheSongListAnUnlockButtonUnlocks) {
    const GameProcess run = Run("0.5 tap tryitem5\n", "--scene SongsList --ads test --seconds 1");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.report.is_object()) << run.out;
    EXPECT_EQ(run.report["store"]["unlocked_item5"], 1);
    EXPECT_EQ(run.report["ads"]["rewarded_completed"], 1);
    EXPECT_EQ(run.report["ads"]["failures"], 0);
    EXPECT_EQ(Store::Open(data_.path() / "data").GetInt("unlocked_item5"), 1);
}

// Whatever the first scene, the run holds its ad service and applies the
// stored volume (a new store starts at half), as one started at the splash.
TEST_F(Journey, EveryFirstSceneHoldsTheAdServiceAndTheStoredVolume) {
    for (const char* scene :
         {"Splash", "HomeScene", "SongsList", "SongScene", "SettingsScene", "AudioCalibration", "ChartEditor"}) {
        const GameProcess run = Run("", std::string("--scene ") + scene + " --seconds 0.2", scene);
        EXPECT_EQ(run.exitCode, 0) << scene;
        ASSERT_TRUE(run.report.is_object()) << scene << ": " << run.out;
        EXPECT_EQ(run.report["ads"]["initialized"], true) << scene;
        EXPECT_EQ(run.report["ads"]["failures"], 0) << scene;
        EXPECT_EQ(run.report["store"]["Volume"], 0.5) << scene;
    }
}

TEST_F(Journey, AnUnknownAdModeIsRefused) {
    const GameProcess run = Run("", "--seconds 1 --ads sometimes");
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
}  // namespace ac::test
