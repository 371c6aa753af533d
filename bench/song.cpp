// The song scene's cost.
//
// 1. A whole match headless at 120 frames per second with the scripted
//    perfect player: simulated seconds per CPU second of the process, and
//    main-thread CPU time per frame (median, 99th percentile).
// 2. The same scene in a 1280 x 720 window (SDL's software renderer, on an
//    X display, a private Xvfb when there is none): CPU time per frame over the opening seconds of the match.
//
//   bench_song [--song N] [--window-seconds S] [--renderer software|opengl] [--no-window] [--triangles]
//
// --triangles: turned sprites go through the triangle rasteriser, as before
// they were copied from pre-turned images.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "args.h"
#include "song_setup.h"
#include "timing.h"

#include "support/xvfb.h"

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/core/object.h"
#include "platform/storage/run_report.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "scenes/scenes.h"
#include "scenes/song_scene.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;

using ac::bench::ArgValue;
using ac::bench::HasFlag;

std::filesystem::path TempData(const char* what) {
    return std::filesystem::temp_directory_path() /
           ("arrowclash-bench-song-" + std::string(what) + "-" + std::to_string(getpid()));
}

bool MusicEnded(bool& started) {
    ac::Ref<ac::ChartSpawner> spawner = ac::ChartSpawner::instance;
    if (!spawner) return false;
    if (spawner->playing()) started = true;
    return started && (!spawner->Instruments || !spawner->Instruments->isPlaying());
}

int Headless(int song) {
    const std::filesystem::path data = TempData("headless");
    std::vector<double> frameCpu;
    double simulated = 0.0, cpu = 0.0, loadCpu = 0.0;
    nlohmann::json report;
    {
        ac::Engine engine(ac::bench::AutoplayConfig(std::make_unique<ac::HeadlessBackend>(120), data));
        const double p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        ac::bench::LoadSong(engine, song);
        loadCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
        bool started = false;
        // The whole match, then one more second for the last arrows.
        std::int64_t tail = -1;
        while (tail != 0) {
            const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            engine.Step();
            frameCpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
            if (tail > 0) --tail;
            if (tail < 0 && MusicEnded(started)) tail = 120;
            if (engine.time().realtimeSinceStartup() > 900.0) {
                std::fprintf(stderr, "bench_song: the music did not end within 900 s\n");
                return 1;
            }
        }
        cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
        simulated = engine.time().realtimeSinceStartup();
        report = engine.report().Gather();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);

    double loop = 0.0;
    for (double f : frameCpu) loop += f;
    std::printf(
        "headless, song %d, simulated 120 fps (each frame advances game time 8.3 ms), autoplay: %.1f s simulated\n",
        song, simulated);
    std::printf(
        "  whole run (scene load, clip decoding on the worker threads, every frame): %.3f s CPU = %.0fx real time\n",
        cpu, simulated / std::max(cpu, 1e-9));
    std::printf("    of which loading the scene: %.3f s CPU (clip decoding continues into the first frames)\n",
                loadCpu);
    std::printf("  frame loop, main thread (game, mixing, headless render): %.3f s CPU = %.0fx real time\n", loop,
                simulated / std::max(loop, 1e-9));
    std::printf("  main thread CPU per frame: median %.1f us, p99 %.1f us (%zu frames)\n",
                Percentile(frameCpu, 0.5) * 1e6, Percentile(frameCpu, 0.99) * 1e6, frameCpu.size());
    if (report.contains("right")) {
        const auto& r = report["right"];
        std::printf("  player side: Score %.0f, ComboBreaks %.0f, accuracy %.2f %%\n", r.value("Score", 0.0),
                    r.value("ComboBreaks", 0.0), r.value("accuracy", 0.0));
    }
    return 0;
}

int Windowed(int song, double seconds, const char* renderer, bool triangles) {
    setenv("SDL_RENDER_DRIVER", renderer ? renderer : "software", renderer != nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path data = TempData("window");
    std::vector<double> thread, process;
    std::string rendererName;
    {
        ac::sdl::SdlBackendConfig sdlConfig;
        sdlConfig.vsync = false;
        auto backend = std::make_unique<ac::sdl::SdlBackend>(sdlConfig);
        ac::sdl::SdlBackend* sdl = backend.get();
        ac::Engine engine(ac::bench::AutoplayConfig(std::move(backend), data));
        if (!sdl->attached()) {
            std::fprintf(stderr, "bench_song: no window\n");
            return 1;
        }
        sdl->frameRenderer()->setCopyTurnedQuads(!triangles);
        // The game's 120 frames per second, paced by sleeping (not CPU time).
        engine.time().SetTargetFrameRate(120);
        ac::bench::LoadSong(engine, song);
        // Past the count-in, so arrows are in flight.
        while (engine.time().time() < 6.0) engine.Step();
        const double end = engine.time().time() + seconds;
        while (engine.time().time() < end) {
            const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            engine.Step();
            thread.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
            process.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0);
        }
        rendererName = sdl->rendererName();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::printf("window 1280x720 (%s%s), song %d, %.0f s of the match, paced at 120 fps:\n", rendererName.c_str(),
                triangles ? ", turned sprites as triangles" : "", song, seconds);
    std::printf("  main thread CPU per frame: median %.3f ms, p99 %.3f ms (%zu frames)\n",
                Percentile(thread, 0.5) * 1e3, Percentile(thread, 0.99) * 1e3, thread.size());
    std::printf("  process CPU per frame:     median %.3f ms, p99 %.3f ms\n", Percentile(process, 0.5) * 1e3,
                Percentile(process, 0.99) * 1e3);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool window = !HasFlag(argc, argv, "--no-window");
    const auto xvfb = window ? ac::test::XvfbUnlessDisplay() : nullptr;
    if (xvfb && !xvfb->ok()) {
        std::fprintf(stderr, "bench_song: %s\n", xvfb->error().c_str());
        return 1;
    }
    const char* songArg = ArgValue(argc, argv, "--song");
    const int song = songArg ? std::atoi(songArg) : 8;
    const char* secondsArg = ArgValue(argc, argv, "--window-seconds");
    const double seconds = secondsArg ? std::atof(secondsArg) : 20.0;
    if (int rc = Headless(song)) return rc;
    return window ? Windowed(song, seconds, ArgValue(argc, argv, "--renderer"), HasFlag(argc, argv, "--triangles")) : 0;
}
