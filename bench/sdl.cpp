// What a windowed frame costs with SDL's software renderer at 1280 x 720 and
// 1920 x 1080, on an X display (a private 1920 x 1080 Xvfb when there is
// none). The scene is a match of the song scene with the scripted player,
// past its count-in (or, with --scene showcase, the showcase under load:
// 200 sprites, 20 line strips, 100 particles by default).
//
// For each window size, in one window: frames paced at the game's 120 fps
// target (by sleeping, so each frame advances game time by the frame period
// as in a real run: the figure that matters), then frames as fast as they
// come (unpaced: each advances game time by what the last took, so the
// animation work is spread over many more frames and the figure is lower).
// Both are printed, each under its label: the main thread's CPU time per
// frame (update, draw list, software rasterising, present; median and 99th
// percentile), the whole process's (median per frame, and over the run with
// the helper threads' work between frames), the frames shown per second of
// wall time and the 99th percentile of the time between frames.
//
//   bench_sdl [--scene song|showcase] [--song N] [--seconds S] [--paced-seconds S] [--rounds N]
//             [--renderer software|opengl] [--reference BINARY] [--data DIR] [--notes N]
//             [--sprites N] [--lines N] [--particles N] [--only 720p|1080p] [--no-parts]
//
// --seconds and --paced-seconds: how long each kind runs (0 leaves it out).
// --notes N replaces both sides' charts of the song with N notes over 20 s
// (a crowded screen).
// --reference BINARY: a bench_sdl built from another commit (this file and
// window_engine.h copied into that tree), run with the same arguments before
// each round; its figures are printed beside these with their ratio. The
// figures are medians over the rounds. BINARY is run by the shell, so
// --reference 'build/bench/bench_sdl --no-parts' compares this build with
// itself scaling the images of changing sizes by SDL on every draw.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "song_setup.h"
#include "timing.h"
#include "window_engine.h"

#include "support/xvfb.h"

#include "examples/showcase.h"
#include "platform/engine/engine.h"
#include "platform/storage/resources.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;
using Figures = std::map<std::string, double>;

const char* Value(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return nullptr;
}

double Number(int argc, char** argv, const char* name, double fallback) {
    const char* v = Value(argc, argv, name);
    return v ? std::atof(v) : fallback;
}

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

struct Setup {
    bool song = true;
    int songNumber = 8;
    double seconds = 5.0;
    double pacedSeconds = 5.0;
    int sprites = 200, lines = 20, particles = 100;
    std::filesystem::path data;
    bool quiet = false;  // only the figure lines, for a caller
    bool parts = true;   // images of changing sizes scaled where they show
    std::string only;    // one size's name, or all
    int notes = 0;       // both charts replaced by this many notes over 20 s; 0: the song's own
};

struct Size {
    const char* name;
    int width, height;
};
constexpr Size kSizes[] = {{"720p", 1280, 720}, {"1080p", 1920, 1080}};

// Frames for `seconds` of wall time at the frame rate the engine is set to:
// the main thread's and the process's CPU per frame, the frames shown per
// second and the time between them, under `prefix`.
Figures Frames(ac::Engine& engine, ac::sdl::FrameRenderer* frame, double seconds, const std::string& prefix) {
    Figures out;
    if (seconds <= 0.0) return out;
    // What each frame made: texts rasterised and sized copies, told for the
    // frames over the budget of a 120 fps frame.
    auto texts = [&] { return frame ? frame->textRenderer().rasterised() : 0; };
    auto copies = [&] { return frame ? frame->sizedTextures().made() : 0; };
    auto parts = [&] { return frame ? frame->scaledParts().scaled() : 0; };
    constexpr double kSlow = 1.0 / 120.0;
    int slow = 0, slowWithText = 0, slowWithCopy = 0, framesWithText = 0, framesWithCopy = 0, framesWithPart = 0;
    std::vector<double> thread, process, gaps;
    const double start = engine.time().realtimeSinceStartup(), end = start + seconds;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    double last = start;
    while (engine.time().realtimeSinceStartup() < end) {
        const std::size_t texts0 = texts(), copies0 = copies(), parts0 = parts();
        const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        engine.Step();
        thread.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
        process.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0);
        const double now = engine.time().realtimeSinceStartup();
        gaps.push_back(now - last);
        last = now;
        const bool text = texts() != texts0;
        const bool copy = copies() != copies0;
        framesWithText += text ? 1 : 0;
        framesWithCopy += copy ? 1 : 0;
        framesWithPart += parts() != parts0 ? 1 : 0;
        if (thread.back() > kSlow) {
            ++slow;
            slowWithText += text ? 1 : 0;
            slowWithCopy += copy ? 1 : 0;
        }
    }
    out[prefix + ".cpu_ms"] = Percentile(thread, 0.5) * 1e3;
    out[prefix + ".cpu_p99_ms"] = Percentile(thread, 0.99) * 1e3;
    out[prefix + ".process_ms"] = Percentile(process, 0.5) * 1e3;
    // Helper threads work between frames too: all of the process's time
    // over the run, per frame.
    out[prefix + ".process_run_ms"] = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) * 1e3 /
                                      std::max<double>(1.0, static_cast<double>(thread.size()));
    out[prefix + ".frames"] = static_cast<double>(thread.size());
    out[prefix + ".fps"] = static_cast<double>(gaps.size()) / std::max(last - start, 1e-9);
    out[prefix + ".gap_p99_ms"] = Percentile(gaps, 0.99) * 1e3;
    // A gap of one and a half periods or more is a frame missed.
    out[prefix + ".late_gaps"] =
        static_cast<double>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g >= 1.5 / 120.0; }));
    out[prefix + ".slow_frames"] = slow;
    out[prefix + ".slow_with_text"] = slowWithText;
    out[prefix + ".slow_with_copy"] = slowWithCopy;
    out[prefix + ".frames_with_text"] = framesWithText;
    out[prefix + ".frames_with_copy"] = framesWithCopy;
    out[prefix + ".frames_with_part"] = framesWithPart;
    return out;
}

// A data folder whose Resources/ holds, under both sides' chart names of
// `song`, a chart of `notes` notes over 20 s (four lanes in turn, every
// eighth a hold note): a crowded screen.
void WriteCrowdedCharts(const std::filesystem::path& data, int song, int notes) {
    ac::bench::WriteBothCharts(data, song, ac::bench::DenseChart(notes, notes / 20.0, 0.5));
}

// One window of `size`: the scene loaded and run to where it is measured,
// then frames paced at the game's 120 fps (game time advancing by the frame
// period, as in a real run) and frames as fast as they come (each advancing
// game time by what the last one took).
Figures Measure(const Setup& setup, const Size& size) {
    Figures out;
    ac::Options options;
    if (setup.song) {
        options.Set("autoplay", "");
    } else {
        options.Set("sprites", std::to_string(setup.sprites));
        options.Set("lines", std::to_string(setup.lines));
        options.Set("particles", std::to_string(setup.particles));
    }
    if (setup.notes > 0) WriteCrowdedCharts(setup.data, setup.songNumber, setup.notes);
    ac::bench::WindowEngine window =
        ac::bench::MakeWindowEngine(setup.data, std::move(options), size.width, size.height);
    ac::Engine& engine = *window.engine;
    ac::sdl::SdlBackend* sdl = window.sdl;
    if (!sdl->attached()) {
        std::fprintf(stderr, "bench_sdl: no window\n");
        return out;
    }
    if (setup.song) {
        ac::bench::LoadSong(engine, setup.songNumber);
        // Past the count-in, so arrows are in flight.
        while (engine.time().time() < 6.0) engine.Step();
    } else {
        ac::RegisterShowcase(engine.scenes());
        engine.scenes().LoadNow(std::string(ac::kShowcaseScene));
        for (int i = 0; i < 60; ++i) engine.Step();
    }
    ac::sdl::FrameRenderer* frame = sdl->frameRenderer();
    if (frame) frame->setScaledParts(setup.parts);
    const std::string key = size.name;
    engine.time().SetTargetFrameRate(120);
    for (const auto& [k, v] : Frames(engine, frame, setup.pacedSeconds, key + ".paced")) out[k] = v;
    engine.time().SetTargetFrameRate(100000);
    for (const auto& [k, v] : Frames(engine, frame, setup.seconds, key + ".unpaced")) out[k] = v;
    if (!setup.quiet) {
        std::printf("%s: renderer %s, window %dx%d, %.0f paced and %.0f unpaced frames measured\n", size.name,
                    sdl->rendererName().c_str(), sdl->viewport().windowWidth, sdl->viewport().windowHeight,
                    out[key + ".paced.frames"], out[key + ".unpaced.frames"]);
    }
    return out;
}

Figures MeasureAll(const Setup& setup) {
    Figures all;
    for (const Size& size : kSizes) {
        if (!setup.only.empty() && setup.only != size.name) continue;
        for (const auto& [k, v] : Measure(setup, size)) all[k] = v;
    }
    return all;
}

// The reference binary's figure lines ("figure KEY VALUE").
Figures RunReference(const std::string& binary, int argc, char** argv) {
    std::string command = binary;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reference") == 0 || std::strcmp(argv[i], "--rounds") == 0) {
            ++i;
            continue;
        }
        command += std::string(" '") + argv[i] + "'";
    }
    command += " --figures 2>/dev/null";
    Figures out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char key[128];
        double value = 0.0;
        if (std::sscanf(line, "figure %127s %lf", key, &value) == 2) out[key] = value;
    }
    pclose(pipe);
    return out;
}

double MedianOf(const std::vector<Figures>& rounds, const std::string& key) {
    std::vector<double> v;
    for (const Figures& f : rounds) {
        if (auto it = f.find(key); it != f.end()) v.push_back(it->second);
    }
    return v.empty() ? -1.0 : Percentile(v, 0.5);
}

void Print(const std::string& label, const std::string& key, const char* unit, const std::vector<Figures>& own,
           const std::vector<Figures>& reference) {
    const double mine = MedianOf(own, key), theirs = MedianOf(reference, key);
    if (mine < 0) return;
    std::printf("  %-34s %9.3f %s", label.c_str(), mine, unit);
    if (theirs > 0) std::printf("   reference %9.3f %s   ratio %.2fx", theirs, unit, mine / theirs);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const auto xvfb = ac::test::XvfbUnlessDisplay(1920, 1080);
    if (xvfb && !xvfb->ok()) {
        std::fprintf(stderr, "bench_sdl: %s\n", xvfb->error().c_str());
        return 1;
    }
    const char* renderer = Value(argc, argv, "--renderer");
    setenv("SDL_RENDER_DRIVER", renderer ? renderer : "software", renderer != nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    Setup setup;
    const char* scene = Value(argc, argv, "--scene");
    setup.song = !scene || std::strcmp(scene, "showcase") != 0;
    setup.songNumber = static_cast<int>(Number(argc, argv, "--song", 8));
    setup.seconds = Number(argc, argv, "--seconds", 5.0);
    setup.pacedSeconds = Number(argc, argv, "--paced-seconds", 5.0);
    setup.sprites = static_cast<int>(Number(argc, argv, "--sprites", 200));
    setup.lines = static_cast<int>(Number(argc, argv, "--lines", 20));
    setup.particles = static_cast<int>(Number(argc, argv, "--particles", 100));
    setup.quiet = Flag(argc, argv, "--figures");
    setup.parts = !Flag(argc, argv, "--no-parts");
    if (const char* only = Value(argc, argv, "--only")) setup.only = only;
    setup.notes = static_cast<int>(Number(argc, argv, "--notes", 0));
    const char* dataArg = Value(argc, argv, "--data");
    setup.data = dataArg
                     ? std::filesystem::path(dataArg)
                     : std::filesystem::temp_directory_path() / ("arrowclash-bench-sdl-" + std::to_string(getpid()));

    if (setup.quiet) {
        for (const auto& [k, v] : MeasureAll(setup)) std::printf("figure %s %.6f\n", k.c_str(), v);
    } else {
        const char* reference = Value(argc, argv, "--reference");
        const int rounds = std::max(1, static_cast<int>(Number(argc, argv, "--rounds", 1)));
        std::vector<Figures> own, theirs;
        for (int r = 0; r < rounds; ++r) {
            // Alternating, so both see the same load on a shared machine.
            if (reference) theirs.push_back(RunReference(reference, argc, argv));
            own.push_back(MeasureAll(setup));
        }
        std::printf("%s, %d round(s)%s:\n", setup.song ? "song scene, autoplay" : "showcase under load", rounds,
                    reference ? (std::string(", reference ") + reference).c_str() : "");
        for (const Size& size : kSizes) {
            if (!setup.only.empty() && setup.only != size.name) continue;
            std::printf("%s (%dx%d):\n", size.name, size.width, size.height);
            const struct {
                const char* suffix;
                const char* title;
            } kinds[] = {{".paced", "paced at 120 fps (each frame advances game time 8.3 ms, as in a real run)"},
                         {".unpaced", "unpaced (frames as fast as they come; game time advances by what each took)"}};
            for (const auto& kind : kinds) {
                const std::string k = size.name + std::string(kind.suffix);
                if (MedianOf(own, k + ".frames") <= 0) continue;
                std::printf(" %s:\n", kind.title);
                Print("main thread CPU per frame, median", k + ".cpu_ms", "ms", own, theirs);
                Print("main thread CPU per frame, p99", k + ".cpu_p99_ms", "ms", own, theirs);
                Print("process CPU per frame, median", k + ".process_ms", "ms", own, theirs);
                Print("process CPU per frame, whole run", k + ".process_run_ms", "ms", own, theirs);
                Print("frames measured", k + ".frames", "", own, theirs);
                Print("frames/s shown", k + ".fps", "fps", own, theirs);
                Print("time between frames, p99", k + ".gap_p99_ms", "ms", own, theirs);
                Print("gaps of 12.5 ms or more", k + ".late_gaps", "", own, theirs);
                Print("frames that rasterised a text", k + ".frames_with_text", "", own, theirs);
                Print("frames that made a sized copy", k + ".frames_with_copy", "", own, theirs);
                Print("frames that scaled a part", k + ".frames_with_part", "", own, theirs);
                Print("frames over 8.33 ms of CPU", k + ".slow_frames", "", own, theirs);
                Print("  of them rasterising a text", k + ".slow_with_text", "", own, theirs);
                Print("  of them making a sized copy", k + ".slow_with_copy", "", own, theirs);
            }
        }
    }
    if (!dataArg) {
        std::error_code ec;
        std::filesystem::remove_all(setup.data, ec);
    }
    return 0;
}
