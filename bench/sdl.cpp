// CPU time per frame of the showcase scene under load (200 sprites, 20 line
// strips, 100 particles by default) at 1280 x 720 with SDL's software
// renderer, on an X display (a private Xvfb when there is none). Prints
// median and 99th percentile of the main thread's CPU time per frame
// (update, draw list, software rasterising, present) and of the whole
// process (the audio thread included).
//
//   bench_sdl [--frames N] [--warmup N] [--sprites N] [--lines N] [--particles N] [--data DIR]
//
// The showcase's images come from the build's assets (or DIR/Resources);
// without them its sprites are plain quads, which the software renderer
// fills faster than it samples textures.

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

#include "timing.h"
#include "window_engine.h"

#include "support/xvfb.h"

#include "examples/showcase.h"
#include "platform/engine.h"
#include "platform/render/particle_system.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;

int Arg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const auto xvfb = ac::test::XvfbUnlessDisplay();
    if (xvfb && !xvfb->ok()) {
        std::fprintf(stderr, "bench_sdl: %s\n", xvfb->error().c_str());
        return 1;
    }
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const int frames = Arg(argc, argv, "--frames", 600);
    const int warmup = Arg(argc, argv, "--warmup", 60);
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("arrowclash-bench-sdl-" + std::to_string(getpid()));
    bool ownData = true;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0) {
            data = argv[i + 1];
            ownData = false;
        }
    }

    std::vector<double> thread, process;
    std::size_t vertices = 0, commands = 0;
    int drawCalls = 0, particles = 0, loadParticles = 0;
    double wall = 0.0;
    {
        ac::Options options;
        options.Set("sprites", std::to_string(Arg(argc, argv, "--sprites", 200)));
        options.Set("lines", std::to_string(Arg(argc, argv, "--lines", 20)));
        options.Set("particles", std::to_string(Arg(argc, argv, "--particles", 100)));
        ac::bench::WindowEngine window = ac::bench::MakeWindowEngine(data, std::move(options));
        ac::Engine& engine = *window.engine;
        ac::sdl::SdlBackend* sdl = window.sdl;
        if (!sdl->attached()) {
            std::fprintf(stderr, "bench_sdl: no window\n");
            return 1;
        }
        ac::RegisterShowcase(engine.scenes());
        engine.scenes().LoadNow(std::string(ac::kShowcaseScene));
        for (int i = 0; i < warmup; ++i) engine.Step();
        const double wallStart = engine.time().realtimeSinceStartup();
        for (int i = 0; i < frames; ++i) {
            const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            engine.Step();
            thread.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
            process.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0);
        }
        wall = engine.time().realtimeSinceStartup() - wallStart;
        vertices = sdl->lastDrawList().vertices.size();
        commands = sdl->lastDrawList().commands.size();
        drawCalls = sdl->lastDrawCalls();
        for (const auto& p : ac::FindBehaviours<ac::ParticleSystem>()) {
            particles += p->particleCount();
            if (p->name() == "LoadParticles") loadParticles += p->particleCount();
        }
        std::printf("renderer %s, window %dx%d, images %s\n", sdl->rendererName().c_str(), sdl->viewport().windowWidth,
                    sdl->viewport().windowHeight,
                    engine.resources().ResolveImage("Showcase/Checker") ? "textured" : "missing (plain quads)");
    }
    std::error_code ec;
    if (ownData) std::filesystem::remove_all(data, ec);

    std::printf(
        "showcase load: %d sprites, %d line strips, %d live load particles (and %d of the scene's own); "
        "%zu vertices, %zu commands, %d draw calls\n",
        Arg(argc, argv, "--sprites", 200), Arg(argc, argv, "--lines", 20), loadParticles, particles - loadParticles,
        vertices, commands, drawCalls);
    std::printf("frames %d, wall %.3f s (%.1f frames/s)\n", frames, wall, frames / std::max(wall, 1e-9));
    std::printf("main thread CPU per frame: median %.3f ms, p99 %.3f ms\n", Percentile(thread, 0.5) * 1e3,
                Percentile(thread, 0.99) * 1e3);
    std::printf("process CPU per frame:     median %.3f ms, p99 %.3f ms\n", Percentile(process, 0.5) * 1e3,
                Percentile(process, 0.99) * 1e3);
    return 0;
}
