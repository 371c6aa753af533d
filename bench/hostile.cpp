// What hostile files cost now that they are bounded (a timed driver; prints
// figures, asserts nothing).
//
// 1. Reading a chart whose object ids all fall in one bucket of an identity
//    hash, against the same notes as the game's writer lays them out: ms per
//    read, median of 9. The reader's id maps are keyed, so both should cost
//    about the same per byte.
// 2. The song scene headless with the scripted player and N notes due at
//    one instant on the player's side: CPU seconds for the whole run (count-
//    in, the notes, a one-second instrumental) and the peak resident memory.
//
//   bench_hostile [--notes N ...]   (default: 10000 100000)

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/chart.h"
#include "core/chart_file.h"
#include "core/content_paths.h"
#include "lanes/player_chart.h"
#include "support/hostile_files.h"
#include "support/song_run.h"
#include "support/temp_folder.h"
#include "timing.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;

ac::Chart Spread(int notes) {
    ac::Chart chart;
    for (int i = 0; i < notes; ++i)
        chart.Notes.Add(
            ac::Note{0.01f * static_cast<float>(i), static_cast<ac::Direction>(i % 4), ac::NoteType::Normal, 0.0f});
    return chart;
}

double MedianReadMs(const std::vector<std::uint8_t>& file, int expectNotes) {
    std::vector<double> ms;
    for (int run = 0; run < 9; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<ac::Chart> chart = ac::ReadChartFile(file);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!chart || chart->Notes.Count() != expectNotes) {
            std::printf("  the chart did not read back\n");
            return -1.0;
        }
    }
    return Percentile(ms, 0.5);
}

void CollidingIds() {
    std::printf("chart read, colliding ids vs the writer's layout (median of 9):\n");
    for (const int notes : {3000, 12000}) {
        const ac::Chart chart = Spread(notes);
        const std::vector<std::uint8_t> colliding = ac::test::CollidingIdsChart(chart);
        const std::vector<std::uint8_t> normal = ac::WriteChartFile(chart);
        const double c = MedianReadMs(colliding, notes);
        const double n = MedianReadMs(normal, notes);
        std::printf(
            "  %6d notes: colliding %8zu bytes %8.2f ms (%6.1f ns/byte) | normal %8zu bytes %8.2f ms (%6.1f ns/byte)\n",
            notes, colliding.size(), c, c * 1e6 / static_cast<double>(colliding.size()), normal.size(), n,
            n * 1e6 / static_cast<double>(normal.size()));
    }
}

void CrowdedInstant(int notes) {
    ac::test::TempFolder data("arrowclash-bench-hostile");
    const std::filesystem::path resources = data.path() / "Resources";
    constexpr int kSong = 10;
    ac::test::WriteBytes(resources / (ac::content::InstrumentalPath(kSong) + ".ogg"),
                         ac::test::ReadBytes(std::filesystem::path(ARROWCLASH_ASSETS_DIR) / "sounds/countin/_go.ogg"));
    ac::Chart chart;
    for (int i = 0; i < notes; ++i)
        chart.Notes.Add(ac::Note{0.3f, static_cast<ac::Direction>(i % 4), ac::NoteType::Normal, 0.0f});
    ac::test::WriteBytes(resources / (ac::content::RightChartPath(kSong) + ".bytes"), ac::WriteChartFile(chart));

    ac::test::SongRunOptions options = ac::test::ForSong(kSong, true);
    options.dataFolder = data.path();
    const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::int64_t arrows = 0, hits = 0;
    bool ended = false;
    {
        ac::test::SongRun run(options);
        ended = run.PlayToEnd(1.0, 120.0);
        arrows = run.right()->stats().arrows;
        hits = run.right()->stats().hits;
    }
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    std::printf("  %7d notes at one instant: %s, %lld arrows, %lld hits, %.2f CPU s, peak RSS %llu MB\n", notes,
                ended ? "match ran to its end" : "MUSIC NEVER ENDED", static_cast<long long>(arrows),
                static_cast<long long>(hits), cpu,
                static_cast<unsigned long long>(ac::test::PeakResidentBytes() >> 20));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--notes") == 0 && i + 1 < argc) counts.push_back(std::atoi(argv[++i]));
    }
    if (counts.empty()) counts = {10000, 100000};
    CollidingIds();
    std::printf("song scene, scripted player, one-second instrumental:\n");
    for (const int n : counts) CrowdedInstant(n);
    return 0;
}
