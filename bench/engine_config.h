#pragma once
// The engine set-up every timed driver in bench/ shares: the build's assets,
// a data folder of the driver's own, no log file, seed 1.

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/engine/engine.h"

namespace ac::bench {

inline EngineConfig BenchEngineConfig(std::unique_ptr<Backend> backend, const std::filesystem::path& data,
                                      Options options = {}) {
    EngineConfig config;
    config.backend = std::move(backend);
    config.dataFolder = data;
    config.assetsFolder = ARROWCLASH_ASSETS_DIR;
    config.openLogFile = false;
    config.seed = 1;
    config.options = std::move(options);
    return config;
}

}  // namespace ac::bench
