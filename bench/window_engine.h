#pragma once
// An engine on the SDL backend for the timed drivers in bench/: a window
// without vsync, the build's assets, a data folder of the driver's own, no
// log file, seed 1, and frames as fast as they come (the pacing sleep is not
// CPU time, but it would stretch the run).

#include <filesystem>
#include <memory>
#include <utility>

#include "engine_config.h"
#include "platform/engine/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace ac::bench {

struct WindowEngine {
    std::unique_ptr<Engine> engine;
    sdl::SdlBackend* sdl = nullptr;  // owned by the engine
};

// `width` x `height`: the window's size in pixels (the X screen must hold it).
inline WindowEngine MakeWindowEngine(const std::filesystem::path& data, Options options = {}, int width = 1280,
                                     int height = 720) {
    WindowEngine out;
    sdl::SdlBackendConfig sdlConfig;
    sdlConfig.vsync = false;
    sdlConfig.width = width;
    sdlConfig.height = height;
    auto backend = std::make_unique<sdl::SdlBackend>(sdlConfig);
    out.sdl = backend.get();
    out.engine = std::make_unique<Engine>(BenchEngineConfig(std::move(backend), data, std::move(options)));
    out.engine->time().SetTargetFrameRate(100000);
    // The engine starts with the game's own window size.
    out.engine->SetResolution(width, height, false);
    return out;
}

}  // namespace ac::bench
