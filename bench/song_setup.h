#pragma once
// The song scene for the benchmarks: an engine with the scripted perfect
// player on a private data folder, and the song loaded the way the song list
// does it.

#include <filesystem>
#include <memory>
#include <string>

#include "engine_config.h"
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

inline void LoadSong(Engine& engine, int song) {
    engine.store().SetInt("play", song);
    RegisterScenes(engine.scenes());
    engine.scenes().LoadNow(std::string(kSongSceneName));
}

}  // namespace ac::bench
