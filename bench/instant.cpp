// What crowds of one instant cost in the song scene, headless at 120 frames
// per second: cost that grows faster than the crowd shows in the ratios.
//
// 1. Notes: 10,000, 100,000 and 300,000 notes due at one instant on the player's side
//    (nobody presses; every arrow passes its receptor and goes). Main-thread
//    CPU of the frames from the chart start to 10 s past the instant, and the
//    median frame of the last two seconds, when every arrow is gone: linear
//    work is about 10x for the total and 1x for the late frames.
// 2. Pointers: 10,000 and 100,000 touches going down in one frame on the lane
//    buttons, then up in the next: CPU of each of the two frames, about 10x
//    when each pointer costs the same.
//
//   bench_instant [--song N] [--notes N]

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "args.h"
#include "song_setup.h"
#include "timing.h"

#include "core/chart_file.h"
#include "core/content_paths.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/input/input.h"
#include "playback/chart_spawner.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;

constexpr double kInstant = 0.5;  // seconds after the chart start

double ThreadCpu() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// A data folder whose player's chart for `song` holds `notes` notes at one instant.
std::filesystem::path DataWithInstant(int song, std::int64_t notes) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("arrowclash-bench-instant-" + std::to_string(getpid()));
    ac::Chart chart;
    chart.BPS = 0.5f;
    for (std::int64_t i = 0; i < notes; ++i) {
        chart.Notes.Add(
            ac::Note{static_cast<float>(kInstant), static_cast<ac::Direction>(i % 4), ac::NoteType::Normal, 0.0f});
    }
    const std::vector<std::uint8_t> bytes = ac::WriteChartFile(chart);
    const std::filesystem::path file = data / "Resources" / (ac::content::RightChartPath(song) + ".bytes");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return data;
}

ac::EngineConfig Config(const std::filesystem::path& data) {
    return ac::bench::BenchEngineConfig(std::make_unique<ac::HeadlessBackend>(120), data);
}

struct NotesFigures {
    double totalMs = 0.0;
    double lateFrameUs = 0.0;
    std::int64_t arrows = 0;
};

NotesFigures Notes(int song, std::int64_t notes) {
    const std::filesystem::path data = DataWithInstant(song, notes);
    NotesFigures out;
    std::vector<double> late;
    {
        ac::Engine engine(Config(data));
        ac::bench::LoadSong(engine, song);
        double startedAt = -1.0, total = 0.0;
        const double end = kInstant + 10.0;
        while (engine.time().realtimeSinceStartup() < 120.0) {
            const double t0 = ThreadCpu();
            engine.Step();
            const double spent = ThreadCpu() - t0;
            ac::Ref<ac::ChartSpawnerRight> right = ac::ChartSpawnerRight::instance;
            if (startedAt < 0.0 && right && right->playing()) startedAt = engine.time().time();
            if (startedAt < 0.0) continue;
            const double since = engine.time().time() - startedAt;
            total += spent;
            if (since >= end - 2.0) late.push_back(spent);
            if (since >= end) break;
        }
        if (ac::Ref<ac::PlayerChartRight> r = ac::PlayerChartRight::instance) out.arrows = r->stats().arrows;
        out.totalMs = total * 1e3;
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    out.lateFrameUs = Percentile(late, 0.5) * 1e6;
    return out;
}

struct PointerFigures {
    double downMs = 0.0;
    double upMs = 0.0;
};

PointerFigures Pointers(int song, int count) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("arrowclash-bench-pointers-" + std::to_string(getpid()));
    PointerFigures out;
    {
        ac::Engine engine(Config(data));
        ac::bench::LoadSong(engine, song);
        for (int i = 0; i < 10; ++i) engine.Step();
        // Spread over the four lane buttons of the right half.
        const auto at = [](int i) { return ac::Vec2{680.0f + static_cast<float>(i % 560), 100.0f + (i % 7) * 70.0f}; };
        for (int i = 0; i < count; ++i) engine.input().QueuePointer(ac::PointerEvent::Type::Down, at(i), i + 1);
        double t0 = ThreadCpu();
        engine.Step();
        out.downMs = (ThreadCpu() - t0) * 1e3;
        for (int i = 0; i < count; ++i) engine.input().QueuePointer(ac::PointerEvent::Type::Up, at(i), i + 1);
        t0 = ThreadCpu();
        engine.Step();
        out.upMs = (ThreadCpu() - t0) * 1e3;
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* songArg = ac::bench::ArgValue(argc, argv, "--song");
    const int song = songArg ? std::atoi(songArg) : 3;
    // --notes N: that case alone (for a profiler).
    if (const char* only = ac::bench::ArgValue(argc, argv, "--notes")) {
        const NotesFigures f = Notes(song, std::atoll(only));
        std::printf("%s notes: %.0f ms in all, %.0f us a frame once they are gone\n", only, f.totalMs, f.lateFrameUs);
        return 0;
    }

    const NotesFigures small = Notes(song, 10'000), large = Notes(song, 100'000), larger = Notes(song, 300'000);
    std::printf("notes at one instant on the player's side, song %d (CPU from the chart start to 10 s past it):\n",
                song);
    for (const auto& [n, f] : {std::pair{10'000, small}, std::pair{100'000, large}, std::pair{300'000, larger}}) {
        std::printf("  %7d notes: %lld arrows, %.0f ms in all, %.0f us a frame once they are gone\n", n,
                    static_cast<long long>(f.arrows), f.totalMs, f.lateFrameUs);
    }
    std::printf("  ratio 100,000 / 10,000: in all x%.2f (linear: about 10), late frames x%.2f (linear: about 1)\n",
                large.totalMs / small.totalMs, large.lateFrameUs / small.lateFrameUs);
    // Past the caches every arrow costs the same: the step from 100,000 up
    // tells the work per arrow from the memory it lives in.
    std::printf("  ratio 300,000 / 100,000: in all x%.2f (linear: about 3)\n", larger.totalMs / large.totalMs);

    const PointerFigures few = Pointers(song, 10'000), many = Pointers(song, 100'000);
    std::printf("pointers going down in one frame and up in the next (CPU of each frame):\n");
    for (const auto& [n, f] : {std::pair{10'000, few}, std::pair{100'000, many}}) {
        std::printf("  %7d pointers: down %.1f ms, up %.1f ms\n", n, f.downMs, f.upMs);
    }
    std::printf("  ratio 100,000 / 10,000: down x%.2f, up x%.2f (linear: about 10)\n", many.downMs / few.downMs,
                many.upMs / few.upMs);
    return 0;
}
