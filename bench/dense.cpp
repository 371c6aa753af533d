// Dense charts in the song scene, headless at 120 frames per second with the
// scripted perfect player.
//
// 1. Chart start: both sides' charts of 1,000, 10,000 and 100,000 notes a side
//    (plain notes, every eighth a hold note, four lanes in turn), started the
//    way the count-in starts them: wall time of the two starts together and the
//    heap they leave allocated (malloc's in-use bytes after less before); at
//    once after the set-up and again half a second later, as in a match.
// 2. Frames: charts of a steady density per side, played to their end; main
//    thread CPU per frame (median over the frames when the lanes are full)
//    against the arrows on screen then (both sides, plain and hold). At 1,000
//    notes a second a lane gets more than one note a frame, more than the
//    scripted player can press: it misses about half of them there.
//
//   bench_dense [--song N] [--json] [--base OTHER_BENCH_DENSE]
//
// --json prints the figures as one JSON object. --base runs another build of
// this driver (for instance one of an older commit) with --json right after
// this one and prints each figure beside it with the ratio this / other.

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "args.h"
#include "song_setup.h"
#include "timing.h"

#include <nlohmann/json.hpp>

#include "core/chart_file.h"
#include "core/content_paths.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "playback/chart_spawner.h"

namespace {

using ac::bench::CpuSeconds;
using ac::bench::Percentile;

using ac::bench::ArgValue;
using ac::bench::HasFlag;

// A data folder whose Resources/ holds `chart` under both sides' chart names
// of `song`, so the song scene plays it on both sides.
std::filesystem::path DataWithCharts(int song, const ac::Chart& chart, const std::string& tag) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("arrowclash-bench-dense-" + tag + "-" + std::to_string(getpid()));
    ac::bench::WriteBothCharts(data, song, chart);
    return data;
}

void RemoveFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

std::size_t OnScreen() {
    std::size_t n = 0;
    if (ac::Ref<ac::PlayerChart> l = ac::PlayerChart::instance) n += l->Arrows.size() + l->HoldNotes.size();
    if (ac::Ref<ac::PlayerChartRight> r = ac::PlayerChartRight::instance) n += r->Arrows.size() + r->HoldNotes.size();
    return n;
}

// Wall time and heap of starting both sides' charts of `notes` notes, at once
// after the set-up or, `afterCountIn`, half a second of real time later (the
// count-in lasts longer), when what a build reads ahead has been read.
nlohmann::json ChartStart(int song, std::int64_t notes, bool afterCountIn) {
    const std::filesystem::path data = DataWithCharts(song, ac::bench::DenseChart(notes, 1000.0, 0.0), "start");
    nlohmann::json out;
    {
        ac::Engine engine(ac::bench::AutoplayConfig(std::make_unique<ac::HeadlessBackend>(120), data));
        ac::bench::LoadSong(engine, song);
        engine.Step();  // set-up: each spawner chooses its chart
        ac::Ref<ac::ChartSpawner> left = ac::ChartSpawner::instance;
        ac::Ref<ac::ChartSpawnerRight> right = ac::ChartSpawnerRight::instance;
        if (!left || !right) return out;
        if (afterCountIn) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double heap0 = HeapInUse();
        const auto t0 = std::chrono::steady_clock::now();
        right->playGame();  // the count-in's order
        left->playGame();
        const auto t1 = std::chrono::steady_clock::now();
        const double heap1 = HeapInUse();
        out["ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
        out["after_count_in"] = afterCountIn;
        out["heap_mib"] = (heap1 - heap0) / (1024.0 * 1024.0);
        const std::int64_t loaded = right->chart ? right->chart->Notes.Count() : 0;
        out["notes_a_side"] = loaded;
    }
    RemoveFolder(data);
    return out;
}

// Frame cost while `perSecond` notes a side fall for `seconds` seconds.
nlohmann::json Frames(int song, double perSecond, double seconds) {
    const auto count = static_cast<std::int64_t>(perSecond * seconds);
    const std::filesystem::path data = DataWithCharts(song, ac::bench::DenseChart(count, perSecond, 0.5), "frames");
    nlohmann::json out;
    std::vector<double> cpu;
    std::vector<double> screen;
    std::int64_t hits = 0, arrows = 0;
    {
        ac::Engine engine(ac::bench::AutoplayConfig(std::make_unique<ac::HeadlessBackend>(120), data));
        ac::bench::LoadSong(engine, song);
        double startedAt = -1.0;
        const double flight = 1.0 / static_cast<double>(ac::PlayerChartRight::instance->NotesSpeed);
        // From a full screen to the last spawn.
        const double full = 0.5 + flight + 0.5, last = 0.5 + seconds;
        while (engine.time().realtimeSinceStartup() < 600.0) {
            const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            engine.Step();
            const double spent = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
            ac::Ref<ac::ChartSpawnerRight> right = ac::ChartSpawnerRight::instance;
            if (startedAt < 0.0 && right && right->playing()) startedAt = engine.time().time();
            if (startedAt < 0.0) continue;
            const double since = engine.time().time() - startedAt;
            if (since >= full && since < last) {
                cpu.push_back(spent);
                screen.push_back(static_cast<double>(OnScreen()));
            }
            if (since > last + flight + 1.0) break;
        }
        if (ac::Ref<ac::PlayerChartRight> r = ac::PlayerChartRight::instance) {
            hits = r->stats().hits;
            arrows = r->stats().arrows;
        }
        out["heap_end_mib"] = HeapInUse() / (1024.0 * 1024.0);
    }
    RemoveFolder(data);
    const double medianCpu = Percentile(cpu, 0.5);
    const double medianScreen = Percentile(screen, 0.5);
    out["notes_per_second_a_side"] = perSecond;
    out["on_screen"] = medianScreen;
    out["frame_us"] = medianCpu * 1e6;
    out["frame_us_p99"] = Percentile(cpu, 0.99) * 1e6;
    out["us_per_arrow"] = medianScreen > 0.0 ? medianCpu * 1e6 / medianScreen : 0.0;
    out["frames"] = cpu.size();
    out["player_hits"] = hits;
    out["player_arrows"] = arrows;
    out["notes_a_side"] = count;
    return out;
}

nlohmann::json Measure(int song) {
    nlohmann::json all;
    for (bool afterCountIn : {false, true})
        for (std::int64_t notes : {1'000, 10'000, 100'000})
            all["start"].push_back(ChartStart(song, notes, afterCountIn));
    for (double perSecond : {10.0, 100.0, 400.0, 1000.0}) all["frames"].push_back(Frames(song, perSecond, 20.0));
    return all;
}

nlohmann::json RunOther(const std::string& binary, int song) {
    const std::string command = "'" + binary + "' --json --song " + std::to_string(song);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
    return nlohmann::json::parse(text, nullptr, false);
}

// "this (other, ratio)" or just "this".
std::string Beside(const nlohmann::json& mine, const nlohmann::json* other, const char* key, const char* format) {
    char text[160];
    const double a = mine.value(key, 0.0);
    if (!other || !other->contains(key)) {
        std::snprintf(text, sizeof text, format, a);
        return text;
    }
    const double b = other->value(key, 0.0);
    char ours[64], theirs[64];
    std::snprintf(ours, sizeof ours, format, a);
    std::snprintf(theirs, sizeof theirs, format, b);
    std::snprintf(text, sizeof text, "%s (other %s, x%.3g)", ours, theirs, b != 0.0 ? a / b : 0.0);
    return text;
}

const nlohmann::json* Find(const nlohmann::json& other, const char* section, std::size_t i) {
    if (!other.is_object() || !other.contains(section) || !other[section].is_array() || other[section].size() <= i)
        return nullptr;
    return &other[section][i];
}

}  // namespace

int main(int argc, char** argv) {
    const char* songArg = ArgValue(argc, argv, "--song");
    const int song = songArg ? std::atoi(songArg) : 3;
    const nlohmann::json mine = Measure(song);
    if (HasFlag(argc, argv, "--json")) {
        std::printf("%s\n", mine.dump().c_str());
        return 0;
    }
    const char* base = ArgValue(argc, argv, "--base");
    const nlohmann::json other = base ? RunOther(base, song) : nlohmann::json();
    if (base) std::printf("other build: %s%s\n", base, other.is_object() ? "" : " (no figures)");

    std::printf("chart start, song %d's scene, both sides (notes a side: wall time, heap left allocated):\n", song);
    for (std::size_t i = 0; i < mine["start"].size(); ++i) {
        const nlohmann::json& figures = mine["start"][i];
        const nlohmann::json* theirs = Find(other, "start", i);
        std::printf("  %7lld notes%s: %s, %s\n", static_cast<long long>(figures.value("notes_a_side", 0)),
                    figures.value("after_count_in", false) ? " after 0.5 s" : "",
                    Beside(figures, theirs, "ms", "%.2f ms").c_str(),
                    Beside(figures, theirs, "heap_mib", "%.2f MiB").c_str());
    }
    std::printf(
        "frames paced at a simulated 120 fps (each advances game time 8.3 ms) with the lanes full (median main-thread "
        "CPU per frame, arrows on screen):\n");
    for (std::size_t i = 0; i < mine["frames"].size(); ++i) {
        const nlohmann::json& figures = mine["frames"][i];
        const nlohmann::json* theirs = Find(other, "frames", i);
        std::printf(
            "  %5.0f notes/s a side: %s on screen, %s per frame (p99 %s), %s per arrow; player hit %lld of %lld notes; "
            "heap at the end %s\n",
            figures.value("notes_per_second_a_side", 0.0), Beside(figures, theirs, "on_screen", "%.0f").c_str(),
            Beside(figures, theirs, "frame_us", "%.0f us").c_str(),
            Beside(figures, theirs, "frame_us_p99", "%.0f us").c_str(),
            Beside(figures, theirs, "us_per_arrow", "%.3f us").c_str(),
            static_cast<long long>(figures.value("player_hits", 0)),
            static_cast<long long>(figures.value("notes_a_side", 0)),
            Beside(figures, theirs, "heap_end_mib", "%.1f MiB").c_str());
    }
    return 0;
}
