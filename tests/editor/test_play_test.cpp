// Testing the chart from the editor: Q starts the song scene at the cursor
// with a two-second lead-in and the chart as edited (saved or not), Shift+Q
// with the scripted player on the player's side, and Escape comes back to
// the editor as it was. Nothing of the test is stored.

#include "editor/chart_editor.h"
#include "lanes/auto_player.h"
#include "lanes/falling_arrow.h"
#include "lanes/player_chart.h"
#include "menus/pause_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"
#include "scenes/chart_editor_scene.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

namespace ac::test {
namespace {

class TestPlayFromEditor : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override {
        TestPlay::End();
        ChartEditor::resume.reset();
    }
};

TEST_P(TestPlayFromEditor, FromTheCursorAtSixtySecondsTheFirstNoteArrivesWithinThreeSecondsAndEscapeComesBack) {
    const bool autoplay = GetParam();
    HarnessOptions options;
    options.registerGameScenes = true;
    SceneHarness h(options);
    h.engine().store().SetInt("play", 7);
    h.Load(std::string(kChartEditorSceneName));
    h.Step();
    Ref<ChartEditor> editor = h.Find<ChartEditor>();
    ASSERT_GE(editor->TimelineLength(), 70.0f);
    // A note at 60 s, placed at the cursor, and one before it (left out).
    editor->SeekTo(60.0);
    h.Tap(Key::Alpha2);
    h.Step();
    editor->CurrentChart->Notes.Add(Note{55.0f, Direction::Left, NoteType::Normal, 0.0f});
    ASSERT_EQ(editor->CurrentChart->Notes.Count(), 2);
    const int cursor = editor->step();
    ASSERT_FLOAT_EQ(editor->GetSubdivision(), 60.0f);

    if (autoplay) h.Press(Key::LeftShift);
    h.Tap(Key::Q);
    h.Step();
    if (autoplay) h.Release(Key::LeftShift);
    ASSERT_TRUE(h.StepUntil([&] { return h.scenes().currentSceneName() == "SongScene"; }, 10));
    EXPECT_EQ(h.engine().store().GetInt("play"), 0);  // the song of the editor's tracks
    EXPECT_EQ(static_cast<bool>(h.Find<AutoPlayer>()), autoplay);
    Ref<PlayerChartRight> lanes = h.Find<PlayerChartRight>();
    ASSERT_TRUE(lanes);
    // Frames from the key until the arrow stands at its receptor.
    int frames = 1;
    const auto arrived = [&] {
        if (autoplay && lanes->stats().hits > 0) return true;
        for (const auto& arrow : lanes->Arrows) {
            if (arrow && arrow->NormalizedPosition >= 1.0f) return true;
        }
        return false;
    };
    while (!arrived() && frames < 10 * h.fps()) {
        h.Step();
        ++frames;
    }
    const double seconds = static_cast<double>(frames) / h.fps();
    RecordProperty("seconds_to_first_note", std::to_string(seconds));
    EXPECT_LE(seconds, 3.0);
    EXPECT_GE(seconds, TestPlay::kLeadIn - 0.1);
    // Only the note at the cursor came: the one before it is left out; the
    // music is at the note as it arrives.
    EXPECT_EQ(lanes->stats().arrows, 1);
    Ref<ChartSpawnerRight> spawner = h.Find<ChartSpawnerRight>();
    ASSERT_TRUE(spawner && spawner->Instruments);
    EXPECT_EQ(spawner->FilePath, TestPlay::kEditorChartPath);  // what the report names
    EXPECT_NEAR(spawner->Instruments->time(), 60.0f, 0.1f);

    h.Tap(Key::Escape);
    ASSERT_TRUE(h.StepUntil([&] { return h.scenes().currentSceneName() == std::string(kChartEditorSceneName); }, 10));
    h.Step();
    Ref<ChartEditor> back = h.Find<ChartEditor>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->step(), cursor);
    EXPECT_EQ(back->CurrentChart->Notes.Count(), 2);
    EXPECT_EQ(back->history().undoCount(), 1u);
    EXPECT_FLOAT_EQ(back->VoxTrack->time(), 60.0f);
    EXPECT_EQ(h.time().timeScale(), 1.0f);
    EXPECT_EQ(h.engine().store().GetInt("play"), 7);
    EXPECT_FALSE(TestPlay::current());
    EXPECT_FALSE(h.engine().store().HasKey("score0"));
}

TEST(TestPlayFromEditorExits, ARestartTestsAgainAndAnyOtherSceneEndsTheTest) {
    HarnessOptions options;
    options.registerGameScenes = true;
    SceneHarness h(options);
    h.Load(std::string(kChartEditorSceneName));
    h.Step();
    Ref<ChartEditor> editor = h.Find<ChartEditor>();
    editor->SeekTo(30.0);
    h.Tap(Key::Q);
    ASSERT_TRUE(h.StepUntil([&] { return h.scenes().currentSceneName() == "SongScene"; }, 10));
    ASSERT_TRUE(TestPlay::current());
    h.Find<PauseUI>()->restartGame();
    h.Step(2);
    EXPECT_EQ(h.scenes().currentSceneName(), "SongScene");
    ASSERT_TRUE(TestPlay::current());
    EXPECT_EQ(TestPlay::current()->from, 30.0);
    h.Find<PauseUI>()->BackToMenu();
    h.Step(2);
    EXPECT_EQ(h.scenes().currentSceneName(), "TransitionScene");
    EXPECT_FALSE(TestPlay::current());
    ChartEditor::resume.reset();
}

// A test play from the editor is played against the opponent even when free
// play last chose two players.
TEST(TestPlayFromEditorExits, ATestPlayIsPlayedAloneWhateverFreePlayChose) {
    HarnessOptions options;
    options.registerGameScenes = true;
    SceneHarness h(options);
    h.engine().store().SetInt("players", 2);
    h.Load(std::string(kChartEditorSceneName));
    h.Step();
    h.Tap(Key::Q);
    ASSERT_TRUE(h.StepUntil([&] { return h.scenes().currentSceneName() == "SongScene"; }, 10));
    h.Step();
    ASSERT_TRUE(TestPlay::current());
    EXPECT_TRUE(h.Find<PlayerChart>()->Bot);
    EXPECT_FALSE(h.Find<PlayerChart>()->SecondPlayer);
    h.Find<PauseUI>()->BackToMenu();
    h.Step(2);
    ChartEditor::resume.reset();
}

INSTANTIATE_TEST_SUITE_P(Modes, TestPlayFromEditor, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Autoplay" : "Keys"; });

}  // namespace
}  // namespace ac::test
