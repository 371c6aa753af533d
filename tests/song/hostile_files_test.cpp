// Hostile files in the player's data folder, one small fixture per fault,
// played through the real song scene headless: the match still starts and
// ends, the process stays within a memory bound, and the log says what was
// refused. Files go under <data>/Resources/ at a shipped asset's path, which
// the resource store reads before the assets.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/chart.h"
#include "core/chart_file.h"
#include "core/content_paths.h"
#include "lanes/player_chart.h"
#include "platform/files/log.h"
#include "hud/player_score.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "support/hostile_files.h"
#include "support/song_run.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using test::SongRun;
using test::SongRunOptions;

// Song 10 loads no vocal clip, so its beat track is made from its own
// instrumental; chart faults play over a one-second instrumental.
constexpr int kSong = 10;
// Far above a normal match (about 150 MB), far below what the faults cost
// before they were fixed (gigabytes).
constexpr std::uint64_t kMemoryBound = std::uint64_t(1) << 30;

fs::path Shipped(std::string_view file) { return fs::path(ARROWCLASH_ASSETS_DIR) / file; }
fs::path Instrumental(const fs::path& resources, std::string_view ext) {
    return resources / (content::InstrumentalPath(kSong) + "." + std::string(ext));
}
fs::path LeftChart(const fs::path& resources) { return resources / (content::LeftChartPath(kSong) + ".bytes"); }
fs::path RightChart(const fs::path& resources) { return resources / (content::RightChartPath(kSong) + ".bytes"); }

std::vector<std::uint8_t> ShortSound() { return test::ReadBytes(Shipped("sounds/countin/_go.ogg")); }

// A one-second instrumental, so that the match is over soon after the start.
void ShortMusic(const fs::path& resources) { test::WriteBytes(Instrumental(resources, "ogg"), ShortSound()); }

Chart FewNotes(float bps = 0.5f) {
    Chart chart;
    chart.BPS = bps;
    for (int i = 0; i < 4; ++i)
        chart.Notes.Add(Note{0.1f + 0.1f * static_cast<float>(i), static_cast<Direction>(i), NoteType::Normal, 0.0f});
    return chart;
}

void WriteChart(const fs::path& file, const Chart& chart) { test::WriteBytes(file, WriteChartFile(chart)); }

struct HostileCase {
    const char* name;
    std::function<void(const fs::path& resources, const fs::path& data)> make;
    const char* logged;        // a fragment of a line the log must hold; "" for none
    std::int64_t rightArrows;  // arrows the player's side must still get
    std::int64_t leftArrows;   // and the opponent's
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase kCases[] = {
    // 1. Sound files that lie about their size.
    {"ogg_claiming_2_to_the_40_frames",
     [](const fs::path& r, const fs::path&) {
         test::WriteBytes(Instrumental(r, "ogg"), test::OggWithLastGranule(ShortSound(), std::int64_t(1) << 40));
     },
     "bytes can hold", 0, 0},
    {"ogg_claiming_int64_max_frames",
     [](const fs::path& r, const fs::path&) {
         test::WriteBytes(Instrumental(r, "ogg"),
                          test::OggWithLastGranule(ShortSound(), std::numeric_limits<std::int64_t>::max()));
     },
     "Audio clip \""
     "Gravel-Inst\": cannot read",
     0, 0},
    {"ogg_at_1_hz",
     [](const fs::path& r, const fs::path&) {
         test::WriteBytes(Instrumental(r, "ogg"), test::OggWithRate(ShortSound(), 1));
     },
     "sample rate 1 Hz", 0, 0},
    {"wav_at_1_hz_claiming_4_gb",
     [](const fs::path& r, const fs::path&) {
         test::WriteBytes(Instrumental(r, "wav"), test::LyingWav(1, 1, 0xFFFFFFF0u, 64));
     },
     "sample rate 1 Hz", 0, 0},
    {"wav_with_255_channels",
     [](const fs::path& r, const fs::path&) {
         test::WriteBytes(Instrumental(r, "wav"), test::LyingWav(255, 48000, 0xFFFFFFF0u, 255 * 2 * 100));
     },
     "255 channels", 0, 0},
    {"count_in_sound_claiming_40_seconds",
     [](const fs::path& r, const fs::path&) {
         // Within what its bytes could hold, beyond what a one-shot sound may last.
         test::WriteBytes(r / "sounds/countin/_go.ogg", test::OggWithLastGranule(ShortSound(), 40 * 44100));
     },
     "longer than the 30 s such a clip may last", 0, 0},
    // 2. A tiny beat spacing.
    {"bps_one_millionth",
     [](const fs::path& r, const fs::path&) {
         ShortMusic(r);
         WriteChart(LeftChart(r), FewNotes(1e-6f));
     },
     "raised to", 0, 4},
    // 3. Times that are no numbers.
    {"nan_and_inf_spawn_times",
     [](const fs::path& r, const fs::path&) {
         ShortMusic(r);
         Chart chart = FewNotes();
         chart.Notes.Add(Note{std::numeric_limits<float>::quiet_NaN(), Direction::Left, NoteType::Normal, 0.0f});
         chart.Notes.Add(Note{std::numeric_limits<float>::infinity(), Direction::Up, NoteType::Normal, 0.0f});
         chart.Notes.Add(Note{0.2f, Direction::Down, NoteType::Trail, std::numeric_limits<float>::quiet_NaN()});
         WriteChart(LeftChart(r), chart);
         WriteChart(RightChart(r), chart);
     },
     "not a finite number", 4, 4},
    // 4. Ids aimed at one bucket of an identity hash.
    {"colliding_object_ids",
     [](const fs::path& r, const fs::path&) {
         ShortMusic(r);
         Chart chart;
         for (int i = 0; i < 6000; ++i)
             chart.Notes.Add(
                 Note{0.1f + 0.0001f * static_cast<float>(i), static_cast<Direction>(i % 4), NoteType::Normal, 0.0f});
         test::WriteBytes(RightChart(r), test::CollidingIdsChart(chart));
     },
     "", 6000, 0},
    // 5. Things that are not files, or lead out of the data folder.
    {"fifo_as_the_log_file",
     [](const fs::path&, const fs::path& d) { ASSERT_EQ(::mkfifo((d / "log.txt").c_str(), 0600), 0); },
     "Cannot open the log file", 0, 0},
    {"fifo_as_a_chart",
     [](const fs::path& r, const fs::path&) {
         ShortMusic(r);
         fs::create_directories(RightChart(r).parent_path());
         ASSERT_EQ(::mkfifo(RightChart(r).c_str(), 0600), 0);
     },
     "is not a regular file", 0, 0},
    {"charts_folder_symlinked_out",
     [](const fs::path& r, const fs::path& d) {
         ShortMusic(r);
         const fs::path outside = d.parent_path() / (d.filename().string() + "-outside");
         WriteChart(outside / RightChart(r).filename(), FewNotes());
         fs::create_symlink(outside, RightChart(r).parent_path());
     },
     "leads outside", 0, 0},
    {"chart_above_64_mb",
     [](const fs::path& r, const fs::path&) {
         ShortMusic(r);
         test::WriteBytes(RightChart(r), {});
         ASSERT_EQ(::truncate(RightChart(r).c_str(), (65 << 20)), 0);  // sparse: costs no disk
     },
     "too large", 0, 0},
    // 9. Many arrows at one instant for the scripted player.
    {"twenty_thousand_notes_at_one_instant",
     [](const fs::path& r, const fs::path&) {
         ShortMusic(r);
         Chart chart;
         for (int i = 0; i < 20000; ++i)
             chart.Notes.Add(
                 Note{0.3f, static_cast<Direction>(i % 4), i % 10 == 0 ? NoteType::Trail : NoteType::Normal, 0.2f});
         WriteChart(RightChart(r), chart);
     },
     "", 20000 + 2000, 0},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, TheMatchStillStartsAndEndsWithinBoundsAndTheLogSaysWhy) {
    const HostileCase& c = GetParam();
    test::TempFolder data;
    c.make(data.path() / "Resources", data.path());
    if (HasFatalFailure()) return;

    LogCapture log;
    SongRunOptions options = test::ForSong(kSong, /*autoplay=*/true);
    options.dataFolder = data.path();
    {
        SongRun run(options);
        ASSERT_TRUE(run.StepToMatchStart());
        // To the end of the music and a second beyond, the game still running.
        ASSERT_TRUE(run.PlayToEnd(1.0, 300.0)) << "the music never ended";
        EXPECT_GE(run.right()->stats().arrows, c.rightArrows);
        EXPECT_GE(run.left()->stats().arrows, c.leftArrows);
    }
    if (*c.logged != '\0') {
        EXPECT_TRUE(log.Contains(c.logged)) << "no line with \"" << c.logged << "\"";
    }
    const std::uint64_t peak = test::PeakResidentBytes();
    RecordProperty("peak_rss_mb", static_cast<int>(peak >> 20));
    EXPECT_LT(peak, kMemoryBound);
    std::error_code ec;
    fs::remove_all(data.path().parent_path() / (data.path().filename().string() + "-outside"), ec);
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An instrumental that cannot play marks no end: the match runs on the game
// clock for its charts' length, and a match without its music stores no best
// score and unlocks nothing, whoever wins.
struct SilentCase {
    const char* name;
    std::function<void(const fs::path& resources)> make;
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

const SilentCase kSilentCases[] = {
    {"zero_frames",
     [](const fs::path& r) { test::WriteBytes(Instrumental(r, "ogg"), test::OggWithLastGranule(ShortSound(), 0)); }},
    {"empty_file", [](const fs::path& r) { test::WriteBytes(Instrumental(r, "ogg"), {}); }},
    {"garbage",
     [](const fs::path& r) {
         test::WriteBytes(Instrumental(r, "ogg"), {'n', 'o', 't', ' ', 'o', 'g', 'g'});
     }},
};

class SilentMusic : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentMusic, TheMatchLastsItsChartsAndStoresNothing) {
    test::TempFolder data;
    const fs::path resources = data.path() / "Resources";
    GetParam().make(resources);
    Chart chart;
    chart.BPS = 0.5f;
    for (int i = 0; i < 16; ++i) {
        chart.Notes.Add(
            Note{0.5f + 0.25f * static_cast<float>(i), static_cast<Direction>(i % 4), NoteType::Normal, 0.0f});
    }
    WriteChart(LeftChart(resources), chart);
    WriteChart(RightChart(resources), chart);

    LogCapture log;
    SongRunOptions options = test::ForSong(kSong, /*autoplay=*/true);
    options.dataFolder = data.path();
    SongRun run(options);
    ASSERT_TRUE(run.StepToMatchStart());
    run.StepSeconds(2.0);
    EXPECT_FALSE(run.spawner()->isOver) << "over before its notes came";
    ASSERT_TRUE(run.harness().StepUntil([&] { return run.spawner()->isOver; }, 20 * run.harness().fps()));
    EXPECT_EQ(run.right()->stats().hits, 16) << "every note was played";
    EXPECT_GT(run.rightScore()->Score, 0.0f);
    const Store& store = run.engine().store();
    EXPECT_FALSE(store.HasKey("score" + std::to_string(kSong)));
    EXPECT_FALSE(store.HasKey("unlocked_item" + std::to_string(kSong + 2)));
    EXPECT_TRUE(log.Contains("the instrumental track")) << "the log says why";
}

INSTANTIATE_TEST_SUITE_P(Faults, SilentMusic, ::testing::ValuesIn(kSilentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Arrows that pass their receptor unhit are let go of at once, by the lane's
// list and by the scene, with nobody pressing anything.
TEST(DenseInstant, ArrowsThatPassUnhitAreFreedWithoutAPress) {
    test::TempFolder data;
    const fs::path resources = data.path() / "Resources";
    Chart chart;
    for (int i = 0; i < 4000; ++i) chart.Notes.Add(Note{0.3f, static_cast<Direction>(i % 4), NoteType::Normal, 0.0f});
    WriteChart(RightChart(resources), chart);

    SongRunOptions options = test::ForSong(kSong);
    options.dataFolder = data.path();
    SongRun run(options);
    ASSERT_TRUE(run.StepToMatchStart());
    const std::size_t before = run.harness().engine().scenes().current().objectCount();
    run.StepSeconds(0.5);
    ASSERT_EQ(run.right()->stats().arrows, 4000);
    EXPECT_GE(run.harness().engine().scenes().current().objectCount(), before + 4000);
    // In flight for 1 / kNotesSpeed seconds, then past the hit window.
    run.StepSeconds(2.5);
    EXPECT_TRUE(run.right()->Arrows.empty());
    EXPECT_LT(run.harness().engine().scenes().current().objectCount(), before + 400);
}

}  // namespace
}  // namespace ac
