#include "window_engine.h"

#include <cstdlib>

namespace ac::test {

WindowEngine OpenWindowEngine(const std::filesystem::path& data) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  WindowEngine window;
  auto backend = std::make_unique<sdl::SdlBackend>();
  window.sdl = backend.get();
  EngineConfig config;
  config.backend = std::move(backend);
  config.dataFolder = data;
  config.assetsFolder = ARROWCLASH_ASSETS_DIR;
  config.seed = 1;
  config.openLogFile = false;
  window.engine = std::make_unique<Engine>(std::move(config));
  window.sdl->SetCaptureFrames(true);
  return window;
}

}  // namespace ac::test
