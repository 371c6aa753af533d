// Whole matches with pauses: five pauses of two seconds spread over a song
// (Escape presses in an input script) leave the arrows on the music exactly
// as without them, and the won match stores the best score, unlocks the next
// song and leads on to it.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/content_paths.h"
#include "hud/player_score.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input_script.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/storage/run_report.h"
#include "platform/ui/ui_rect.h"
#include "playback/chart_spawner.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::ForSong;
using test::SongRun;

constexpr int kSong = 2;
constexpr int kPauses = 5;
constexpr double kPauseSeconds = 2.0;

struct Outcome {
    nlohmann::json right;
    nlohmann::json match;
};

Outcome Play(SongRun& run, bool withPauses) {
    EXPECT_TRUE(run.StepToMatchStart());
    if (withPauses) {
        // Spread over the music, which starts after the lead-in; the script
        // runs on the backend's clock, which goes on during a pause.
        const ChartSpawner& spawner = *run.spawner();
        const double now = run.engine().time().realtimeSinceStartup();
        const double leadIn = spawner.Offset / spawner.Player->NotesSpeed;
        const double length = spawner.Instruments->clip->length();
        std::string script;
        for (int k = 0; k < kPauses; ++k) {
            const double at = now + leadIn + length * (k + 0.5) / kPauses + k * kPauseSeconds;
            script += std::to_string(at) + " press Escape\n";
            script += std::to_string(at + kPauseSeconds) + " press Escape\n";
        }
        std::string error;
        const auto parsed = ParseInputScript(script, &error);
        EXPECT_TRUE(parsed) << error;
        if (parsed) run.harness().backend().SetScript(*parsed);
    }
    EXPECT_TRUE(run.harness().StepUntil([&] { return run.spawner()->isOver; }, 600 * run.harness().fps()));
    run.Step();
    const nlohmann::json report = run.engine().report().Gather();
    return {report["right"], report["match"]};
}

TEST(PausedMatch, FivePausesKeepTheArrowsOnTheMusic) {
    // One engine at a time.
    const Outcome without = [] {
        SongRun plain(ForSong(kSong, true));
        return Play(plain, false);
    }();
    const Outcome with = [] {
        SongRun paused(ForSong(kSong, true));
        return Play(paused, true);
    }();

    EXPECT_EQ(without.match["pauses"], 0);
    EXPECT_EQ(with.match["pauses"], kPauses);
    EXPECT_EQ(with.right["ComboBreaks"].get<double>(), 0.0);
    EXPECT_EQ(with.right["hits"], without.right["hits"]);
    EXPECT_EQ(with.right["Score"], without.right["Score"]);
    ASSERT_TRUE(with.right.contains("sync_ms_max"));
    EXPECT_NEAR(with.right["sync_ms_max"].get<double>(), without.right["sync_ms_max"].get<double>(), 1e-6);
    EXPECT_NEAR(with.right["sync_ms_median"].get<double>(), without.right["sync_ms_median"].get<double>(), 1e-6);
    std::printf("sync ms without pauses: max %.3f median %.3f; with %d pauses: max %.3f median %.3f\n",
                without.right["sync_ms_max"].get<double>(), without.right["sync_ms_median"].get<double>(), kPauses,
                with.right["sync_ms_max"].get<double>(), with.right["sync_ms_median"].get<double>());
}

TEST(WonMatch, StoresTheBestAndTheUnlockThenNextSongStartsTheFollowingSong) {
    SongRun run(ForSong(kSong, true));
    // The rate panel, drawn at random at the end, would cover the buttons.
    run.engine().store().SetInt("updateok", 1);
    const Outcome outcome = Play(run, false);
    EXPECT_EQ(outcome.match["winner"], "player");
    const float score = run.rightScore()->Score;
    EXPECT_GT(score, 0.0f);
    EXPECT_EQ(outcome.match["score"].get<double>(), score);
    Store& store = run.engine().store();
    EXPECT_FLOAT_EQ(store.GetFloat("score" + std::to_string(kSong)), score);
    EXPECT_EQ(store.GetInt("unlocked_item" + std::to_string(kSong + 2)), 1);

    Ref<GameObject> next = FindObject("playNextSong");
    ASSERT_TRUE(next);
    run.harness().Click(next->GetBehaviour<UIRect>()->worldRect().center());
    EXPECT_EQ(run.harness().scenes().currentSceneName(), "TransitionScene");
    EXPECT_EQ(store.GetInt("play"), kSong + 1);
    EXPECT_EQ(store.GetString("nextscene"), "SongScene");
    // The transition scene waits its 4 seconds, then loads the song scene.
    ASSERT_TRUE(run.harness().StepUntil([&] { return run.harness().scenes().currentSceneName() == "SongScene"; },
                                        6 * run.harness().fps()));
    ASSERT_TRUE(run.StepToMatchStart());
    EXPECT_EQ(run.spawnerRight()->FilePath, content::RightChartPath(kSong + 1));
    EXPECT_EQ(run.engine().time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace ac
