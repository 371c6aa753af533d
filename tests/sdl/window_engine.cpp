/*
 * Builds an engine on the SDL backend and steps it frame by frame, so that tests can look at the
 * pixels it draws. OpenScene has to come first in a fixture test: it creates the engine and sets
 * the backend pointer that stepping and Pixel rely on. Pixel then reads the frame captured last.
 */
#include "window_engine.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "scenes/scenes.h"

namespace ac::test {

std::unique_ptr<Engine> MakeWindowEngine(const std::filesystem::path& dataFolder, sdl::SdlBackend*& backend,
                                         sdl::SdlBackendConfig sdlConfig) {
    auto sdl = std::make_unique<sdl::SdlBackend>(std::move(sdlConfig));
    // Taken before the move below: the config and then the engine own the backend, so the pointer
    // ends with the engine.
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

void GameWindowTest::OpenScene(std::string_view scene) {
    ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
    // SDL reads these when it starts, so they are set before the engine exists.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    engine_ = MakeWindowEngine(data_.path(), sdl_);
    ASSERT_TRUE(sdl_->attached());
    RegisterScenes(engine_->scenes());
    ASSERT_TRUE(engine_->scenes().LoadNow(scene)) << scene;
}

Rgb GameWindowTest::Pixel(int x, int y) const {
    const int w = sdl_->capturedWidth();
    EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < sdl_->capturedHeight()) << x << "," << y;
    const std::uint32_t v = sdl_->capturedPixels().at(static_cast<std::size_t>(y * w + x));
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

}  // namespace ac::test
