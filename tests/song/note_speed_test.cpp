// The note speed changes how fast the arrows travel to their receptors and
// nothing else: a scripted perfect run keeps its timing figures and its score
// at every speed, the travel from the spawn marker takes 1 / speed as long,
// and an arrow of a slow speed is not judged before the chart's own pace
// would have it in the lane.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/song_index.h"
#include "hud/player_score.h"
#include "lanes/falling_arrow.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "support/lane_script.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::SongRun;
using test::SongRunOptions;

nlohmann::json PerfectRun(int song, float noteSpeed) {
    SongRunOptions o = test::ForSong(song);
    o.fps = 60;
    o.floats["NoteSpeed"] = noteSpeed;
    SongRun run(o);
    run.Step();
    EXPECT_FLOAT_EQ(run.right()->ScrollSpeed, ClampNoteSpeed(noteSpeed));
    EXPECT_TRUE(run.StepToMatchStart());
    const Ref<ChartSpawnerRight> spawner = run.spawnerRight();
    const float speed = run.right()->NotesSpeed;
    const double musicStart = run.engine().time().time() + static_cast<double>(spawner->Offset / speed);
    run.harness().backend().SetScript(test::ScriptOnTheMusic(*spawner->chart, musicStart, speed));
    EXPECT_TRUE(run.PlayToEnd());
    return run.engine().report().Gather();
}

TEST(NoteSpeed, TravelOnlyScalesAndAPerfectRunStaysPerfect) {
    const nlohmann::json base = PerfectRun(3, 1.0f);
    const double travel = base["right"]["travel_ms"].get<double>();
    EXPECT_NEAR(travel, 1000.0 / 0.7, 1.0);
    for (const float speed : {2.0f, 0.5f, 3.0f}) {
        const nlohmann::json r = PerfectRun(3, speed);
        EXPECT_NEAR(r["right"]["travel_ms"].get<double>(), travel / speed, 1.0) << speed;
        for (const char* figure : {"hit_ms_mean", "hit_ms_median", "hit_ms_max", "Score", "ComboBreaks", "hits"}) {
            EXPECT_NEAR(r["right"][figure].get<double>(), base["right"][figure].get<double>(), 1e-6)
                << figure << " at " << speed;
        }
        EXPECT_EQ(r["match"]["winner"], "player") << speed;
    }
}

TEST(NoteSpeed, StoredValuesKeepToTheSteps) {
    struct Case {
        float stored;
        float read;
    };
    for (const Case c :
         {Case{1.0f, 1.0f}, Case{0.1f, 0.5f}, Case{9.0f, 3.0f}, Case{1.26f, 1.3f}, Case{2.0f, 2.0f}, Case{NAN, 1.0f}}) {
        EXPECT_NEAR(ClampNoteSpeed(c.stored), c.read, 1e-6) << c.stored;
    }
}

// At half speed an arrow is on the lane well before the chart's own pace
// would have made it; a press in its lane then is no miss of it.
TEST(NoteSpeed, AnArrowMadeEarlyIsNotJudgedBeforeItsTime) {
    SongRunOptions o = test::ForSong(3);
    o.fps = 60;
    o.floats["NoteSpeed"] = 0.5f;
    SongRun run(o);
    ASSERT_TRUE(run.StepToMatchStart());
    const Ref<PlayerChartRight> lanes = run.right();
    // Until an arrow is made that is still short of its spawn time.
    Ref<FallingArrowRight> early;
    for (int frame = 0; frame < 600 && !early; ++frame) {
        run.Step();
        for (const auto& arrow : lanes->Arrows) {
            if (arrow && !arrow->removed() && arrow->NormalizedPosition < -0.2f) early = arrow;
        }
    }
    ASSERT_TRUE(early);
    const std::int64_t hits = lanes->stats().hits;
    // Only presses in a lane with no arrow of the chart's pace in flight.
    bool otherInLane = false;
    for (const auto& arrow : lanes->Arrows) {
        otherInLane = otherInLane || (arrow && arrow != early && arrow->direction == early->direction &&
                                      arrow->NormalizedPosition >= -0.01f);
    }
    if (otherInLane) GTEST_SKIP() << "the first early arrow shares its lane";
    const auto breaks = run.rightScore()->ComboBreaks;
    lanes->PressCheck(early->direction, false);
    EXPECT_FALSE(early->removed());
    EXPECT_EQ(lanes->stats().hits, hits);
    EXPECT_EQ(run.rightScore()->ComboBreaks, breaks);  // no miss
}

}  // namespace
}  // namespace ac
