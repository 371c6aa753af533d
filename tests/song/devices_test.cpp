// Every kind of device through the same input path as the keyboard: song 3
// played to a win from a scripted stream of the arrow keys, a custom key set,
// a game controller's d-pad, a joystick's buttons and a joystick's hat; and a
// match of two players, each side played by its own script.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/song_bests.h"
#include "lanes/falling_arrow.h"
#include "lanes/long_click.h"
#include "lanes/player_chart.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/engine/engine.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "support/lane_script.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::LaneEvents;
using test::SongRun;
using test::SongRunOptions;

std::size_t PlainArrows(const Chart& chart) {
    std::size_t n = 0;
    for (const Note& note : chart.Notes)
        n += IsLane(note.Dir) && (note.Type == NoteType::Normal || note.Type == NoteType::Trail);
    return n;
}

struct DeviceCase {
    const char* name;
    LaneEvents lanes;
    std::map<std::string, std::string> stored;  // the player's own controls
    bool perfect;                               // every note can be played (a hat holds one direction)
};

class DeviceKinds : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceKinds, PlaySongThreeToAWin) {
    const DeviceCase& c = GetParam();
    SongRunOptions o = test::ForSong(3);
    o.fps = 60;
    o.strings = c.stored;
    SongRun run(o);
    ASSERT_TRUE(run.StepToMatchStart());
    const Ref<ChartSpawnerRight> spawner = run.spawnerRight();
    ASSERT_TRUE(spawner->chart.has_value());
    const float speed = run.right()->NotesSpeed;
    const double musicStart = run.engine().time().time() + static_cast<double>(spawner->Offset / speed);
    run.harness().backend().SetScript(test::ScriptOnTheMusic(*spawner->chart, musicStart, speed, c.lanes));
    ASSERT_TRUE(run.PlayToEnd());

    const nlohmann::json report = run.engine().report().Gather();
    EXPECT_EQ(report["match"]["winner"], "player") << c.name;
    const LaneStats& stats = run.right()->stats();
    // Every note (a hold note's head among them) hit; with the hat, where
    // one lane's press lets go of another, most.
    const std::size_t notes = PlainArrows(*spawner->chart);
    if (c.perfect) {
        EXPECT_EQ(stats.hitMs.size(), notes) << c.name;
    } else {
        EXPECT_GT(stats.hitMs.size(), notes / 2) << c.name;
    }
    // Judged at the device's event time, like keys: right on the music.
    EXPECT_LE(report["right"]["hit_ms_max"].get<double>(), 1.0) << c.name;
    if (c.perfect) {
        EXPECT_EQ(report["right"]["ComboBreaks"].get<double>(), 0.0) << c.name;
    }
    EXPECT_TRUE(run.left()->Bot);  // the opponent still plays itself
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceKinds,
    ::testing::Values(
        DeviceCase{"Keyboard", test::ArrowKeyLanes(), {}, true},
        DeviceCase{"CustomKeys", test::KeyLanes({Key::I, Key::K, Key::J, Key::L}), {{"Keys1", "J K I L"}}, true},
        DeviceCase{"Controller", test::PadLanes(0), {}, true},
        DeviceCase{"JoystickButtons", test::JoyButtonLanes(2, {6, 5, 4, 7}), {{"Joy1", "joy4,joy5,joy6,joy7"}}, true},
        DeviceCase{"JoystickHat", test::HatLanes(1), {}, false}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// Two players: the left side no longer plays itself; player 2 plays it with
// a controller while player 1 plays the right side with the arrow keys. Player
// 2 misses every note, so player 1 wins; nothing is stored for the song.
TEST(TwoPlayers, AScriptPlaysBothSidesAndTheReportNamesTheWinner) {
    for (const bool secondPlaysWell : {true, false}) {
        SongRunOptions o = test::ForSong(3);
        o.fps = 60;
        o.ints["players"] = 2;
        SongRun run(o);
        ASSERT_TRUE(run.StepToMatchStart());
        EXPECT_FALSE(run.left()->Bot);
        const float speed = run.right()->NotesSpeed;
        const double now = run.engine().time().time();
        const double rightStart = now + static_cast<double>(run.spawnerRight()->Offset / speed);
        const double leftStart = now + static_cast<double>(run.spawner()->Offset / speed);
        // Player 1 on the keys; player 2 on controller 1 (the second device),
        // or pressing every lane far too early.
        const InputScript one = test::ScriptOnTheMusic(*run.spawnerRight()->chart, rightStart, speed);
        const InputScript two = test::ScriptOnTheMusic(*run.spawner()->chart, leftStart - (secondPlaysWell ? 0.0 : 0.4),
                                                       speed, test::PadLanes(1));
        run.harness().backend().SetScript(test::Merged(one, two));
        ASSERT_TRUE(run.PlayToEnd());

        const nlohmann::json report = run.engine().report().Gather();
        EXPECT_EQ(report["match"]["players"], 2);
        const nlohmann::json leftHits = report["left"]["hits"];
        if (secondPlaysWell) {
            EXPECT_EQ(leftHits.get<std::size_t>(), PlainArrows(*run.spawner()->chart));
        } else {
            EXPECT_EQ(report["match"]["winner_name"], "PLAYER 1");
            // The results panel names the winner too.
            const Ref<GameObject> panel = FindObject("PlayerWinner");
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->FindChild("Board/Title")->GetBehaviour<Text>()->text, "PLAYER 1 WINS!");
            EXPECT_EQ(report["match"]["winner"], "player");
        }
        EXPECT_TRUE(report["match"]["winner_name"] == "PLAYER 1" || report["match"]["winner_name"] == "PLAYER 2");
        // No best score (of any kind) and no unlock stored.
        const Store& store = run.engine().store();
        for (const std::string& key : {std::string("score3"), BestScoreKey(3, 0), BestAccuracyKey(3, 0),
                                       BestGradeKey(3, 0), std::string("unlocked_item5")}) {
            EXPECT_FALSE(store.HasKey(key)) << key;
        }
    }
}

// The left side's labels read PLAYER 2, the right's PLAYER 1, and the second
// player has touch lane buttons of their own on the left half, which play
// the left lanes.
TEST(TwoPlayers, LabelsAndTouchButtonsOfTheSecondPlayer) {
    SongRunOptions o = test::ForSong(3);
    o.ints["players"] = 2;
    SongRun run(o);
    run.Step();
    // The names on the side plates, shown or not.
    int secondNames = 0, firstNames = 0;
    for (const Ref<Text>& text : FindBehaviours<Text>(true)) {
        const GameObject* plate = text->gameObject().parent();
        if (!plate || text->gameObject().name() != "Name") continue;
        if (plate->name().rfind("OpponentPlate", 0) == 0) secondNames += text->text == "PLAYER 2" ? 1 : -100;
        if (plate->name() == "PlayerPlate") firstNames += text->text == "PLAYER 1" ? 1 : -100;
    }
    EXPECT_EQ(secondNames, 7);
    EXPECT_EQ(firstNames, 1);
    ASSERT_TRUE(LongClickLeftP2::instance);
    EXPECT_EQ(LongClickLeftP2::instance->pChart.get(), run.left().get());
    for (GameObject* o : {&LongClickLeftP2::instance->gameObject(), &LongClickRightP2::instance->gameObject()}) {
        const UIRectArea a = o->GetBehaviour<UIRect>()->worldRect();
        EXPECT_LE(a.x + a.width, 614.0f) << o->name();  // clear of the pause button
    }
    // A touch on the second player's Left button presses the left side's Left lane.
    ASSERT_TRUE(run.StepToMatchStart());
    Ref<FallingArrow> arrow;
    ASSERT_TRUE(run.harness().StepUntil(
        [&] {
            for (const auto& a : run.left()->Arrows) {
                if (a && a->direction == Direction::Left && a->NormalizedPosition >= 0.97f) arrow = a;
            }
            return static_cast<bool>(arrow);
        },
        60 * 60));
    const std::int64_t hits = run.left()->stats().hits;
    run.harness().Click(LongClickLeftP2::instance->gameObject().GetBehaviour<UIRect>()->worldRect().center(), 3);
    EXPECT_EQ(run.left()->stats().hits, hits + 1);
}

}  // namespace
}  // namespace ac
