// The song scene opens the audio of the song it plays and of no other: every
// other song's instrumental and voices are replaced by files that are not
// sounds (in the data folder, which wins over the shipped assets), so opening
// any of them, even only its header, is logged.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/content_paths.h"
#include "core/song_table.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/files/log.h"
#include "stage/music_controller.h"
#include "stage/voice_left_controller.h"
#include "support/song_run.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

struct Case {
    int song;        // stored "play"
    int plays;       // whose music the match plays
    bool beatTrack;  // the left voice source keeps the silent beat track
};

class SongFiles : public ::testing::TestWithParam<Case> {};

TEST_P(SongFiles, OnlyThePlayedSongsAudioIsOpened) {
    const Case c = GetParam();
    test::TempFolder data("arrowclash-song-files");
    for (int k = 0; k < kSongCount; ++k) {
        if (k == c.plays) continue;
        const std::filesystem::path resources = data.path() / "Resources";
        test::WriteFile(resources / (content::InstrumentalPath(k) + ".ogg"), "not a sound");
        test::WriteFile(resources / (content::VoicesPath(k) + ".ogg"), "not a sound");
    }
    LogCapture log;
    test::SongRunOptions options = test::ForSong(c.song);
    options.dataFolder = data.path();
    test::SongRun run(options);
    run.Step(2);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("Audio clip"), std::string::npos) << line;

    const auto& music = run.harness().Find<MusicController>(true)->mysourcesong->clip;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name(), content::SongFolder(c.plays) + "-Inst");
    EXPECT_GT(music->length(), 10.0f);
    // The beat track is as long as the music it was sized by.
    const auto& voice = run.harness().Find<VoiceLeftController>(true)->mysourcevoice->clip;
    ASSERT_NE(voice, nullptr);
    if (c.beatTrack) {
        EXPECT_EQ(voice->name(), "BeatTrack");
        EXPECT_NEAR(voice->length(), music->length(), 0.01f);
    } else {
        EXPECT_EQ(voice->name(), content::SongFolder(c.plays) + "-Voices");
    }
}

// A song with vocals, one without (the beat track), one outside the catalogue
// (the first song's music).
INSTANTIATE_TEST_SUITE_P(Songs, SongFiles,
                         ::testing::Values(Case{3, 3, false}, Case{10, 10, true}, Case{kSongCount + 4, 0, true}));

}  // namespace
}  // namespace ac
