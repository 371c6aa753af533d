// The menus' cost, headless.
//
// 1. Scene load time of every scene of the flow: the builder and the first
//    frame after it (its start pass), CPU time of the main thread, median
//    and 99th percentile over repeated loads.
// 2. The song list's frame with its twenty songs unlocked and scored: one
//    frame plus the draw list a window would draw from it, while the list
//    scrolls up and down; median and 99th percentile.
//
//   bench_flow [--loads N] [--frames N]

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_config.h"
#include "timing.h"

#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/engine/draw_list.h"
#include "platform/core/scene.h"
#include "menus/scene_changer.h"
#include "platform/storage/store.h"
#include "scenes/scenes.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;

int IntArg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    }
    return fallback;
}

std::unique_ptr<ac::Engine> MakeEngine(const std::filesystem::path& data) {
    ac::Options options;
    options.Set("ads", "off");
    auto engine = std::make_unique<ac::Engine>(
        ac::bench::BenchEngineConfig(std::make_unique<ac::HeadlessBackend>(120), data, std::move(options)));
    ac::RegisterScenes(engine->scenes());
    return engine;
}

void PrintMs(const char* what, const std::vector<double>& seconds) {
    std::printf("  %-18s median %8.3f ms   p99 %8.3f ms   (%zu samples)\n", what, Percentile(seconds, 0.5) * 1e3,
                Percentile(seconds, 0.99) * 1e3, seconds.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int loads = IntArg(argc, argv, "--loads", 60);
    const int frames = IntArg(argc, argv, "--frames", 2000);
    const auto data = std::filesystem::temp_directory_path() / ("arrowclash-bench-flow-" + std::to_string(getpid()));
    {
        auto engine = MakeEngine(data);
        ac::SceneChanger::NextSceneName = "HomeScene";  // where the loading screen goes on to
        std::printf("scene load (builder + first frame), main-thread CPU:\n");
        // The splash last: what it keeps across loads would take the others home.
        for (const char* name :
             {"HomeScene", "MainMenu", "TransitionScene", "[LoadingScreen]", "SongsList", "SongScene", "Splash"}) {
            std::vector<double> samples;
            for (int i = 0; i < loads; ++i) {
                const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                engine->scenes().LoadNow(name);
                engine->Step();
                samples.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
            }
            PrintMs(name, samples);
        }
    }
    {
        auto engine = MakeEngine(data);
        for (int n = 2; n <= 20; ++n) engine->store().SetInt("unlocked_item" + std::to_string(n), 1);
        for (int k = 0; k < 20; ++k) engine->store().SetFloat("score" + std::to_string(k), 123456.0f * (k + 1));
        engine->scenes().LoadNow("SongsList");
        engine->Step();
        engine->Step();
        ac::DrawList list;
        list.viewport = ac::LayoutViewport::Fit(1280, 720);
        std::vector<double> samples;
        for (int i = 0; i < frames; ++i) {
            // Scroll down and back up through the whole list now and then.
            if (i % 8 == 0) engine->input().QueuePointer(ac::PointerEvent::Type::Move, {640.0f, 360.0f});
            if (i % 8 == 0) engine->input().QueueWheel({0.0f, (i / 200) % 2 == 0 ? -1.0f : 1.0f});
            const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            engine->Step();
            ac::BuildDrawList(list);
            samples.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
        }
        std::printf(
            "song list, 20 songs unlocked and scored, scrolling (frame + draw list, %zu triangles, %zu texts):\n",
            list.triangleCount(), list.texts.size());
        PrintMs("frame", samples);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
