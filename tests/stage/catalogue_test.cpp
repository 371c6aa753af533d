// Every song index's column choices, read off the real song scene after its
// first frame: stage objects, side plates, bar colours, clips, mutes, charts,
// camera chart, the score line's label and the poses named for later.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hud/left_bar_color.h"
#include "hud/player_score.h"
#include "hud/right_bar_color.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"
#include "stage/chart_based_camera_mover.h"
#include "stage/game_manager.h"
#include "stage/left_handler.h"
#include "stage/music_controller.h"
#include "stage/right_handler.h"
#include "stage/voice_left_controller.h"
#include "stage/voice_right_controller.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::SongRun;
using test::SongRunOptions;

// Which element of each stage array is shown; -1: none of them.
struct Column {
    int song;
    int background;
    int enemy;
    int speaker;
    int plate;         // LeftHandler element
    int barColour;     // LeftBarColour element
    const char* stem;  // song folder, "" outside the catalogue
    bool vocals;       // a vocal clip is loaded and unmuted
    const char* label;
};

const Column kColumns[] = {
    {0, 0, 0, -1, 0, 0, "warmup", false, "Tessa | Warmup"},
    {1, 1, 1, 1, 1, 1, "chalkdust", true, "Orvin | Chalkdust"},
    {2, 1, 1, 1, 1, 1, "homeroom", true, "Orvin | Homeroom"},
    {3, 1, 2, 1, 2, 2, "recess", true, "Orvin | Recess"},
    {4, 2, 3, 0, 3, 3, "circuit", true, "Zephra | Circuit"},
    {5, 2, 3, 0, 3, 3, "marble", true, "Zephra | Marble"},
    {6, 2, 3, 0, 3, 3, "nightglass", true, "Zephra | Nightglass"},
    {7, 2, 3, 0, 3, 3, "orbit", true, "Zephra | Orbit"},
    {8, 2, 3, 0, 3, 3, "tidewater", true, "Zephra | Tidewater"},
    {9, 3, 4, 0, 4, 4, "Lantern", false, "Dorrin | Lantern"},
    {10, 3, 4, 0, 4, 4, "Gravel", false, "Dorrin | Gravel"},
    {11, 3, 4, 0, 4, 4, "Copperline", false, "Dorrin | Copperline"},
    {12, 3, 4, 0, 4, 4, "Juniper", false, "Dorrin | Juniper"},
    {13, 4, 5, 0, 5, 5, "hollow-road", true, "Quill | Hollow Road"},
    {14, 4, 5, 0, 5, 5, "brightwire", true, "Quill | Brightwire"},
    {15, 4, 5, 0, 5, 5, "zenith-drive", true, "Quill | Zenith-drive"},
    {16, 5, 6, 0, 6, 6, "pebble", true, "Velk | Pebble"},
    {17, 5, 6, 0, 6, 6, "quartz", true, "Velk | Quartz"},
    {18, 5, 6, 0, 6, 6, "lattice", true, "Velk | Lattice"},
    {19, 5, 6, 0, 6, 6, "drizzle", true, "Velk | Drizzle"},
};

std::vector<bool> Shown(const std::vector<Ref<GameObject>>& objects) {
    std::vector<bool> shown;
    for (const auto& o : objects) shown.push_back(o->activeSelf());
    return shown;
}
std::vector<bool> Only(std::size_t size, int index) {
    std::vector<bool> v(size, false);
    if (index >= 0) v[static_cast<std::size_t>(index)] = true;
    return v;
}
std::string ClipName(const std::shared_ptr<AudioClip>& clip) { return clip ? clip->name() : "<none>"; }
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class SongColumns : public ::testing::TestWithParam<Column> {};

TEST_P(SongColumns, EachBehaviourTakesItsColumn) {
    const Column c = GetParam();
    SongRun run(test::ForSong(c.song));
    run.Step();
    GameManager& gm = *run.stage();
    EXPECT_EQ(Shown(gm.bgs), Only(6, c.background));
    EXPECT_EQ(Shown(gm.enemy), Only(7, c.enemy));
    EXPECT_EQ(Shown(gm.speaker), Only(2, c.speaker));
    EXPECT_TRUE(gm.bf[0]->activeSelf());
    EXPECT_EQ(gm.timer, c.song == 2 ? 117.0f : 0.0f);
    // The opponent who takes over in song 2 is hidden at first; a window
    // decodes their poses ahead (see ImagesToCome).
    const std::vector<std::string>& toCome = gm.gameObject().scene().imagesToCome();
    for (const char* pose : {"art/chars/orvin_recess/idle", "art/chars/orvin_recess/hit_left"}) {
        EXPECT_EQ(std::count(toCome.begin(), toCome.end(), pose), c.song == 2 ? 1 : 0) << pose;
    }

    EXPECT_EQ(Shown(run.harness().Find<LeftHandler>(true)->Lhandler), Only(7, c.plate));
    EXPECT_TRUE(run.harness().Find<RightHandler>(true)->Rhandler[0]->activeSelf());

    LeftBarColor& left = *run.harness().Find<LeftBarColor>(true);
    EXPECT_EQ(left.LBar->color, left.LeftBarColour[static_cast<std::size_t>(c.barColour)]);
    RightBarColor& right = *run.harness().Find<RightBarColor>(true);
    EXPECT_EQ(right.RBar->color, right.RightBarColour[0]);

    MusicController& music = *run.harness().Find<MusicController>(true);
    EXPECT_EQ(ClipName(music.myclip), std::string(c.stem) + "-Inst");
    EXPECT_EQ(music.mysourcesong->clip, music.myclip);
    // The controllers fill the sources before the spawners start, so the
    // spawners' preload decodes the song's own clips, not the scene's.
    ASSERT_NE(music.myclip, nullptr);
    EXPECT_NE(music.myclip->loadState(), AudioDataLoadState::Unloaded);

    VoiceLeftController& voice = *run.harness().Find<VoiceLeftController>(true);
    if (c.vocals) {
        EXPECT_EQ(ClipName(voice.mysourcevoice->clip), std::string(c.stem) + "-Voices");
        EXPECT_FALSE(voice.mysourcevoice->mute);
        EXPECT_NE(voice.mysourcevoice->clip->loadState(), AudioDataLoadState::Unloaded);
    } else {
        // Song 0's empty path names no clip; songs 9 to 12 load none and keep
        // the scene's silent beat track.
        EXPECT_EQ(ClipName(voice.mysourcevoice->clip), c.song == 0 ? "<none>" : "BeatTrack");
        EXPECT_TRUE(voice.mysourcevoice->mute);
    }
    EXPECT_TRUE(run.harness().Find<VoiceRightController>(true)->mysourcevoice->mute);

    ChartSpawner& spawner = *run.spawner();
    ChartSpawnerRight& spawnerRight = *run.spawnerRight();
    EXPECT_EQ(spawner.FilePath, spawner.ChartFile[static_cast<std::size_t>(c.song)]);
    EXPECT_EQ(spawnerRight.FilePath, spawnerRight.ChartFile[static_cast<std::size_t>(c.song)]);
    EXPECT_NE(spawner.FilePath, spawnerRight.FilePath);
    ChartBasedCameraMover& mover = *run.harness().Find<ChartBasedCameraMover>(true);
    EXPECT_EQ(mover.ChartFile, mover.CameraChart[static_cast<std::size_t>(c.song)]);

    EXPECT_EQ(FirstLine(run.rightScore()->ScoreText->text), c.label);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SongColumns, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return "Song" + std::to_string(info.param.song); });

// Outside the catalogue: the scene's own stage, the first song's charts,
// the camera chart of the index, no label.
class OutsideCatalogue : public ::testing::TestWithParam<int> {};

TEST_P(OutsideCatalogue, FallsBackColumnByColumn) {
    const int song = GetParam();
    SongRun run(test::ForSong(song));
    run.Step();
    GameManager& gm = *run.stage();
    EXPECT_EQ(Shown(gm.bgs), Only(6, 0));  // as the scene placed them
    EXPECT_EQ(Shown(gm.enemy), Only(7, 0));
    EXPECT_EQ(Shown(gm.speaker), Only(2, -1));
    EXPECT_EQ(gm.timer, 0.0f);
    EXPECT_EQ(Shown(run.harness().Find<LeftHandler>(true)->Lhandler), Only(7, 0));
    EXPECT_FALSE(run.harness().Find<RightHandler>(true)->Rhandler[0]->activeSelf());

    // Colours and clips stay as the scene set them: the first song's music.
    MusicController& music = *run.harness().Find<MusicController>(true);
    EXPECT_EQ(music.myclip, nullptr);
    EXPECT_EQ(ClipName(music.mysourcesong->clip), "warmup-Inst");
    VoiceLeftController& voice = *run.harness().Find<VoiceLeftController>(true);
    EXPECT_EQ(ClipName(voice.mysourcevoice->clip), "BeatTrack");
    EXPECT_FALSE(voice.mysourcevoice->mute);
    EXPECT_FALSE(run.harness().Find<VoiceRightController>(true)->mysourcevoice->mute);

    EXPECT_EQ(run.spawner()->FilePath, run.spawner()->ChartFile[0]);
    EXPECT_EQ(run.spawnerRight()->FilePath, run.spawnerRight()->ChartFile[0]);
    ChartBasedCameraMover& mover = *run.harness().Find<ChartBasedCameraMover>(true);
    ASSERT_EQ(mover.CameraChart.size(), 30u);
    EXPECT_EQ(mover.ChartFile, mover.CameraChart[static_cast<std::size_t>(song)]);

    // No label: the text starts with the score line itself.
    EXPECT_EQ(run.rightScore()->ScoreText->text.rfind("Score: ", 0), 0u) << run.rightScore()->ScoreText->text;
}

INSTANTIATE_TEST_SUITE_P(Indices, OutsideCatalogue, ::testing::Values(20, 25));

// Songs without a vocal clip keep the scene's silent beat track in the left
// voice source, whose length bounds the beat events: they still run through
// the whole song.
class NoVocalClip : public ::testing::TestWithParam<int> {};

TEST_P(NoVocalClip, BeatEventsSpanTheWholeSong) {
    SongRun run(test::ForSong(GetParam()));
    ASSERT_TRUE(run.StepToMatchStart());
    ChartSpawner& spawner = *run.spawner();
    ASSERT_TRUE(spawner.chart.has_value());
    const float beat = spawner.chart->BPS * spawner.BeatsModifier;
    const float song = run.harness().Find<MusicController>(true)->myclip->length();
    // One routine per beat time of each of the five rates: 7.75 per beat.
    EXPECT_GE(static_cast<double>(spawner.Beats.size()), 7.75 * song / beat);
}

INSTANTIATE_TEST_SUITE_P(Songs, NoVocalClip, ::testing::Values(9, 10, 11, 12));

}  // namespace
}  // namespace ac
