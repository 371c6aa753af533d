#pragma once

// An Engine on the SDL backend for the window tests: its own data folder,
// the build's assets, seed 1, no log file, every frame captured. The
// display must already be up (Xvfb) with the dummy audio driver chosen.

#include <filesystem>
#include <memory>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace ac::test {

// `backend` is set to the engine's SDL backend (owned by the engine).
std::unique_ptr<Engine> MakeWindowEngine(const std::filesystem::path& dataFolder, sdl::SdlBackend*& backend);

}  // namespace ac::test
