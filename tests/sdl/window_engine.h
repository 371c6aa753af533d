#pragma once

// An engine on the SDL backend in a window of the current display (a private
// Xvfb in these tests), with software rendering and the dummy audio driver,
// keeping a copy of every frame it draws.

#include <filesystem>
#include <memory>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace ac::test {

struct WindowEngine {
  sdl::SdlBackend* sdl = nullptr;  // owned by the engine
  std::unique_ptr<Engine> engine;
};

// Seed 1, no log file, the build's assets, `data` as the data folder.
WindowEngine OpenWindowEngine(const std::filesystem::path& data);

}  // namespace ac::test
