#pragma once
// The song scene for the benchmarks: an engine with the scripted perfect
// player on a private data folder, and the song loaded the way the song list
// does it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine_config.h"
#include "core/chart_file.h"
#include "core/content_paths.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"
#include "scenes/scenes.h"
#include "scenes/song_scene.h"

namespace ac::bench {

inline EngineConfig AutoplayConfig(std::unique_ptr<Backend> backend, const std::filesystem::path& data) {
    Options options;
    options.Set("autoplay", "");
    return BenchEngineConfig(std::move(backend), data, std::move(options));
}

// `count` notes from `from` seconds on, `perSecond` of them a second: plain
// notes in the four lanes in turn, every eighth a hold note.
inline Chart DenseChart(std::int64_t count, double perSecond, double from) {
    Chart chart;
    chart.BPS = 0.5f;
    for (std::int64_t i = 0; i < count; ++i) {
        const bool hold = i % 8 == 7;
        chart.Notes.Add(Note{static_cast<float>(from + static_cast<double>(i) / perSecond),
                             static_cast<Direction>(i % 4), hold ? NoteType::Trail : NoteType::Normal,
                             hold ? 0.2f : 0.0f});
    }
    return chart;
}

// `chart` under both sides' chart names of `song` in the data folder's
// Resources/, so the song scene plays it on both sides.
inline void WriteBothCharts(const std::filesystem::path& data, int song, const Chart& chart) {
    const std::vector<std::uint8_t> bytes = WriteChartFile(chart);
    for (const std::string& name : {content::LeftChartPath(song), content::RightChartPath(song)}) {
        const std::filesystem::path file = data / "Resources" / (name + ".bytes");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

inline void LoadSong(Engine& engine, int song) {
    engine.store().SetInt("play", song);
    RegisterScenes(engine.scenes());
    engine.scenes().LoadNow(std::string(kSongSceneName));
}

}  // namespace ac::bench
