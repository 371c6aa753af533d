// How close to the music the arrows arrive: a whole match headless with the
// scripted perfect player at 30, 60, 120, 144 and 240 frames per second, and
// the distribution of |music position at an arrow's arrival - its note's
// time| (median, 99th percentile, max) of the player's side, with the same
// figures for the presses (signed mean too). With --stall S, a stall of S
// seconds half-way through each run.
//
//   bench_sync [--song N] [--stall S]

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "song_setup.h"
#include "timing.h"

#include "lanes/player_chart.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/input/input_script.h"
#include "playback/chart_spawner.h"

namespace {

using ac::bench::Percentile;

const char* ArgValue(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return nullptr;
}

struct Figures {
    std::vector<double> sync;
    std::vector<double> hits;
    double seconds = 0.0;
};

bool Run(int song, int fps, double stall, Figures& out) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("arrowclash-bench-sync-" + std::to_string(getpid()));
    bool ok = true;
    {
        auto backend = std::make_unique<ac::HeadlessBackend>(fps);
        ac::HeadlessBackend* headless = backend.get();
        ac::Engine engine(ac::bench::AutoplayConfig(std::move(backend), data));
        ac::bench::LoadSong(engine, song);

        bool started = false, stalled = stall <= 0.0;
        std::int64_t tail = -1;
        while (tail != 0) {
            engine.Step();
            if (tail > 0) --tail;
            const ac::Ref<ac::ChartSpawner> spawner = ac::ChartSpawner::instance;
            if (!spawner) continue;
            if (spawner->playing()) started = true;
            const ac::AudioSource* music = spawner->Instruments.get();
            if (!stalled && music && music->clip && music->time() > 0.5f * music->clip->length()) {
                ac::InputScript script;
                ac::ScriptedEvent e;
                e.time = engine.time().realtimeSinceStartup();
                e.kind = ac::ScriptedEvent::Kind::Stall;
                e.seconds = stall;
                script.events.push_back(e);
                headless->SetScript(script);
                stalled = true;
            }
            if (tail < 0 && started && (!music || !music->isPlaying())) tail = fps;
            if (engine.time().realtimeSinceStartup() > 900.0) {
                ok = false;
                break;
            }
        }
        if (const ac::PlayerChartRight* lanes = ac::PlayerChartRight::instance.get()) {
            out.sync = lanes->stats().syncMs;
            out.hits = lanes->stats().hitMs;
        }
        out.seconds = engine.time().realtimeSinceStartup();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return ok;
}

void Print(const char* what, const std::vector<double>& ms) {
    std::vector<double> absolute;
    double sum = 0.0;
    for (double v : ms) {
        absolute.push_back(std::fabs(v));
        sum += v;
    }
    std::printf("    %-9s %4zu: median %7.4f ms, p99 %7.4f ms, max %7.4f ms, mean %+8.4f ms\n", what, ms.size(),
                Percentile(absolute, 0.5), Percentile(absolute, 0.99), Percentile(absolute, 1.0),
                ms.empty() ? 0.0 : sum / static_cast<double>(ms.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const char* songArg = ArgValue(argc, argv, "--song");
    const int song = songArg ? std::atoi(songArg) : 8;
    const char* stallArg = ArgValue(argc, argv, "--stall");
    const double stall = stallArg ? std::atof(stallArg) : 0.0;
    std::printf("song %d, headless, --autoplay%s\n", song,
                stall > 0.0 ? (", a stall of " + std::to_string(stall) + " s half-way").c_str() : "");
    for (int fps : {30, 60, 120, 144, 240}) {
        Figures f;
        if (!Run(song, fps, stall, f)) {
            std::fprintf(stderr, "bench_sync: the music did not end within 900 s at %d fps\n", fps);
            return 1;
        }
        std::printf("  %3d fps (%.0f s):\n", fps, f.seconds);
        Print("arrivals", f.sync);
        Print("presses", f.hits);
    }
    return 0;
}
