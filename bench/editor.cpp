// The chart editor with 2,000 notes on its timeline: what a marker rebuild
// costs (every note change rebuilds all markers) and what a frame costs, on
// the headless backend and in a window (SDL's software renderer at
// 1280 x 720 unless SDL_RENDER_DRIVER names another, on an X display; a
// private Xvfb when there is none). Prints median and 99th percentile of the
// main thread's CPU time, and for the playing frames the whole process's CPU
// (a GL driver rasterising on threads of its own) and the frames drawn per
// second of wall time.
//
// The editor draws its beat grid (120 beats per minute, 16ths) and its
// waveform over the notes. --base OTHER/bench_editor runs another build's
// bench in the same run, window only, and prints the ratios of this build's
// window figures to its.
//
//   bench_editor [--notes N] [--frames N] [--toggles N] [--zoom Z] [--headless-only | --window-only] [--triangles]
//                [--no-sized-copies] [--base OTHER_BENCH_EDITOR]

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
#include "window_engine.h"

#include "editor/beat_grid_view.h"
#include "editor/chart_editor.h"
#include "platform/render/line_renderer.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/sdl_backend.h"
#include "scenes/chart_editor_scene.h"
#include "scenes/scenes.h"
#include "support/xvfb.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;

float gZoom = 1.0f;
bool gTriangles = false;  // turned markers through the triangle rasteriser, as before they were copied
bool gUnsized = false;    // scaled markers scaled by SDL on every draw, as before they were copied at their size

const char* StringArg(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return nullptr;
}

int Arg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    }
    return fallback;
}

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

// Notes spread over the song, every lane, one in eight a trail note.
ac::Chart Spread(int notes, float length) {
    ac::Chart chart{0.5f, 4.0f, {}};
    for (int i = 0; i < notes; ++i) {
        const bool trail = i % 8 == 0;
        chart.Notes.Add(ac::Note{length * static_cast<float>(i) / static_cast<float>(notes),
                                 static_cast<ac::Direction>(i % 4), trail ? ac::NoteType::Trail : ac::NoteType::Normal,
                                 trail ? 0.5f : 0.0f});
    }
    return chart;
}

struct Figures {
    std::vector<double> load;          // DeleteAndCreateNewChart of the whole chart
    std::vector<double> toggle;        // a frame in which a number key adds or removes a note
    std::vector<double> plain;         // a frame with the tracks playing, no change
    std::vector<double> plainProcess;  // the same frames, CPU of the whole process (a GL driver's threads too)
    double plainWall = 0.0;            // wall seconds of those frames
};

void Print(FILE* out, const char* backend, const Figures& f) {
    const auto ms = [](const std::vector<double>& v, double p) { return Percentile(v, p) * 1e3; };
    std::fprintf(out, "%s: load (all markers) median %.3f ms, p99 %.3f ms\n", backend, ms(f.load, 0.5),
                 ms(f.load, 0.99));
    std::fprintf(out, "%s: frame with a note change (rebuild) median %.3f ms, p99 %.3f ms\n", backend,
                 ms(f.toggle, 0.5), ms(f.toggle, 0.99));
    std::fprintf(out, "%s: frame while playing median %.3f ms, p99 %.3f ms (%.0f frames/s of CPU)\n", backend,
                 ms(f.plain, 0.5), ms(f.plain, 0.99), 1.0 / std::max(Percentile(f.plain, 0.5), 1e-9));
    std::fprintf(out, "%s: while playing, process CPU per frame median %.3f ms; %.1f frames/s of wall time\n", backend,
                 ms(f.plainProcess, 0.5), static_cast<double>(f.plain.size()) / std::max(f.plainWall, 1e-9));
}

double Timed(ac::Engine& engine) {
    const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    engine.Step();
    return CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
}

Figures Measure(FILE* out, ac::Engine& engine, int notes, int frames, int toggles) {
    Figures f;
    ac::RegisterScenes(engine.scenes());
    engine.scenes().LoadNow(std::string(ac::kChartEditorSceneName));
    engine.Step();
    ac::Ref<ac::ChartEditor> editor = ac::FindBehaviour<ac::ChartEditor>();
    const ac::Chart chart = Spread(notes, editor->TimelineLength());
    for (int i = 0; i < 20; ++i) {
        const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        editor->DeleteAndCreateNewChart(chart);
        f.load.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
        engine.Step();
    }
    // The author's view: --zoom Z as if zoomed in with the wheel.
    editor->Zoom = gZoom;
    // Each press of 1 at the cursor toggles a Left note: added, then removed.
    for (int i = 0; i < toggles; ++i) {
        engine.input().QueueKey(ac::Key::Alpha1, true);
        f.toggle.push_back(Timed(engine));
        engine.input().QueueKey(ac::Key::Alpha1, false);
        engine.Step();
    }
    engine.input().QueueKey(ac::Key::Space, true);
    engine.Step();
    engine.input().QueueKey(ac::Key::Space, false);
    const double wall0 = engine.time().realtimeSinceStartup();
    for (int i = 0; i < frames; ++i) {
        const double p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        f.plain.push_back(Timed(engine));
        f.plainProcess.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0);
    }
    f.plainWall = engine.time().realtimeSinceStartup() - wall0;
    std::fprintf(out, "%d notes, %zu markers\n", editor->CurrentChart->Notes.Count(), editor->ChartArrows.size());
    if (ac::Ref<ac::BeatGridView> grid = ac::FindBehaviour<ac::BeatGridView>()) {
        const auto [from, to] = editor->VisibleSeconds();
        std::fprintf(out, "grid: %d lines, waveform %d points over %.1f..%.1f s in view\n", grid->shownLines(),
                     editor->Waveform ? editor->Waveform->positionCount() : 0, from, to);
    }
    return f;
}

void RunHeadless(const std::filesystem::path& data, int notes, int frames, int toggles) {
    ac::Engine engine(ac::bench::BenchEngineConfig(std::make_unique<ac::HeadlessBackend>(120), data));
    std::printf("headless: simulated 120 fps, each frame advances game time 8.3 ms\n");
    Print(stdout, "headless", Measure(stdout, engine, notes, frames, toggles));
}

// The figure after `label` in a line of `text` ("... median 1.234 ms"), or a
// negative number when there is none.
double FigureAfter(const std::string& text, const std::string& line, const std::string& label) {
    std::size_t at = text.find(line);
    if (at == std::string::npos) return -1.0;
    at = text.find(label, at);
    if (at == std::string::npos) return -1.0;
    return std::atof(text.c_str() + at + label.size());
}

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

void PrintRatios(const std::string& ours, const std::string& base) {
    struct Figure {
        const char* line;
        const char* label;
        const char* what;
    };
    constexpr Figure kFigures[] = {
        {"window: frame while playing", "median ", "frame while playing, CPU median"},
        {"window: frame while playing", "p99 ", "frame while playing, CPU p99"},
        {"window: while playing, process", "median ", "frame while playing, process CPU median"},
        {"window: while playing, process", "ms; ", "frames/s of wall time"},
        {"window: frame with a note change", "median ", "frame with a note change, median"},
    };
    for (const Figure& f : kFigures) {
        const double a = FigureAfter(ours, f.line, f.label), b = FigureAfter(base, f.line, f.label);
        if (a < 0.0 || b <= 0.0) continue;
        std::printf("window: %s: %.3f here, %.3f base, ratio %.2f\n", f.what, a, b, a / b);
    }
}

bool RunWindow(FILE* out, const std::filesystem::path& data, int notes, int frames, int toggles) {
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ac::bench::WindowEngine window = ac::bench::MakeWindowEngine(data);
    ac::Engine& engine = *window.engine;
    ac::sdl::SdlBackend* sdl = window.sdl;
    if (!sdl->attached()) {
        std::fprintf(stderr, "bench_editor: no window\n");
        return false;
    }
    sdl->frameRenderer()->setCopyTurnedQuads(!gTriangles);
    sdl->frameRenderer()->setSizedCopies(!gUnsized);
    const Figures f = Measure(out, engine, notes, frames, toggles);
    std::fprintf(out, "window: renderer %s%s%s, %dx%d\n", sdl->rendererName().c_str(),
                 gTriangles ? " (turned as triangles)" : "", gUnsized ? " (scaled on every draw)" : "",
                 sdl->viewport().windowWidth, sdl->viewport().windowHeight);
    std::fprintf(out, "window: unpaced, frames as fast as they come\n");
    Print(out, "window", f);
    const ac::sdl::SizedTextures& sized = sdl->frameRenderer()->sizedTextures();
    std::fprintf(out, "window: %zu sized copies, %.1f MiB\n", sized.copies(),
                 static_cast<double>(sized.bytes()) / (1 << 20));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int notes = Arg(argc, argv, "--notes", 2000);
    const int frames = Arg(argc, argv, "--frames", 400);
    const int toggles = Arg(argc, argv, "--toggles", 50);
    gZoom = static_cast<float>(Arg(argc, argv, "--zoom", 1));
    const bool windowOnly = Flag(argc, argv, "--window-only");
    gTriangles = Flag(argc, argv, "--triangles");
    gUnsized = Flag(argc, argv, "--no-sized-copies");
    const auto data = std::filesystem::temp_directory_path() / ("arrowclash-bench-editor-" + std::to_string(getpid()));

    if (!windowOnly) RunHeadless(data, notes, frames, toggles);
    bool ok = true;
    if (!Flag(argc, argv, "--headless-only")) {
        const auto xvfb = ac::test::XvfbUnlessDisplay();
        if (xvfb && !xvfb->ok()) {
            std::fprintf(stderr, "bench_editor: %s\n", xvfb->error().c_str());
            ok = false;
        } else {
            std::string base;
            if (const char* other = StringArg(argc, argv, "--base")) {
                // The other build first, on the same display, then this one.
                const std::string args = " --window-only --notes " + std::to_string(notes) + " --frames " +
                                         std::to_string(frames) + " --toggles " + std::to_string(toggles) + " --zoom " +
                                         std::to_string(static_cast<int>(gZoom));
                base = Run("'" + std::string(other) + "'" + args);
                std::printf("base (%s):\n%s", other, base.c_str());
            }
            // This build's window figures are kept to set beside the other's.
            char* buffer = nullptr;
            std::size_t size = 0;
            FILE* capture = base.empty() ? nullptr : open_memstream(&buffer, &size);
            ok = RunWindow(capture ? capture : stdout, data, notes, frames, toggles);
            if (capture) {
                std::fclose(capture);
                const std::string ours(buffer, size);
                std::free(buffer);
                std::printf("this build:\n%s", ours.c_str());
                PrintRatios(ours, base);
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return ok ? 0 : 1;
}
