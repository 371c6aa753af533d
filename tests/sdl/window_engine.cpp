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

bool StepUntil(Engine& engine, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine.Step();
        if (done()) return true;
    }
    return false;
}

void StepSeconds(Engine& engine, double seconds) {
    const double until = engine.time().realtimeSinceStartup() + seconds;
    StepUntil(engine, [&] { return engine.time().realtimeSinceStartup() >= until; });
}

}  // namespace ac::test
