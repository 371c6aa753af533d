#pragma once
// The song scene for the benchmarks: an engine with the scripted perfect
// player on a private data folder, and the song loaded the way the song list
// does it.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/store.h"
#include "scenes/scenes.h"
#include "scenes/song_scene.h"

namespace ac::bench {

inline EngineConfig AutoplayConfig(std::unique_ptr<Backend> backend, const std::filesystem::path& data) {
  EngineConfig config;
  config.backend = std::move(backend);
  config.dataFolder = data;
  config.assetsFolder = ARROWCLASH_ASSETS_DIR;
  config.openLogFile = false;
  config.seed = 1;
  config.options.Set("autoplay", "");
  return config;
}

inline void LoadSong(Engine& engine, int song) {
  engine.store().SetInt("play", song);
  RegisterScenes(engine.scenes());
  engine.scenes().LoadNow(std::string(kSongSceneName));
}

}  // namespace ac::bench
