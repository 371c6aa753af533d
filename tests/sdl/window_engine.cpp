#include "window_engine.h"

namespace ac::test {

std::unique_ptr<Engine> MakeWindowEngine(const std::filesystem::path& dataFolder, sdl::SdlBackend*& backend) {
    auto sdl = std::make_unique<sdl::SdlBackend>();
    backend = sdl.get();
    EngineConfig config;
    config.backend = std::move(sdl);
    config.dataFolder = dataFolder;
    config.assetsFolder = ARROWCLASH_ASSETS_DIR;
    config.seed = 1;
    config.openLogFile = false;
    auto engine = std::make_unique<Engine>(std::move(config));
    backend->SetCaptureFrames(true);
    return engine;
}

}  // namespace ac::test
