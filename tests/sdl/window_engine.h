#pragma once

// An Engine on the SDL backend for the window tests: its own data folder,
// the build's assets, seed 1, no log file, every frame captured. The
// display must already be up (Xvfb) with the dummy audio driver chosen.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace ac::test {

// `backend` is set to the engine's SDL backend (owned by the engine).
std::unique_ptr<Engine> MakeWindowEngine(const std::filesystem::path& dataFolder, sdl::SdlBackend*& backend,
                                         sdl::SdlBackendConfig sdlConfig = {});

// Steps frames until `done` (checked after each), at most maxFrames; false if it never was.
bool StepUntil(Engine& engine, const std::function<bool()>& done, int maxFrames = 1200);
// Steps frames for this much real time.
void StepSeconds(Engine& engine, double seconds);

struct Rgb {
    int r, g, b;
};

// The game's own scenes in a real window: a private Xvfb display, software
// rendering, the dummy audio driver, every frame captured.
class GameWindowTest : public ::testing::Test {
protected:
    // Opens the game's scene of that name (a fatal failure if there is none).
    void OpenScene(std::string_view scene);
    void TearDown() override { engine_.reset(); }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        return test::StepUntil(*engine_, done, maxFrames);
    }
    void StepSeconds(double seconds) { test::StepSeconds(*engine_, seconds); }
    // A pixel of the last captured frame, y down.
    Rgb Pixel(int x, int y) const;

    Xvfb xvfb_;
    TempFolder data_{"arrowclash-window"};
    sdl::SdlBackend* sdl_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

}  // namespace ac::test
