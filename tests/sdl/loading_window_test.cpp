// The window opens on the loading indicator, before any scene is built, and
// the first frame of a scene shows the scene with its images in place (they
// were decoded on worker threads behind the indicator).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/loading_indicator.h"
#include "platform/sdl/sdl_backend.h"
#include "scenes/scenes.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "window_engine.h"

namespace ac {
namespace {

using test::Rgb;

Rgb Bytes(Color c) { return {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b)}; }

class LoadingWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        sdl::SdlBackendConfig config;
        config.captureFrames = true;  // from the window's first frame on
        engine_ = test::MakeWindowEngine(data_.path(), sdl_, config);
        ASSERT_TRUE(sdl_->attached());
    }
    void TearDown() override { engine_.reset(); }

    Rgb Pixel(Vec2 reference) const {
        const Vec2 at = sdl_->viewport().ToWindow(reference);
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y), w = sdl_->capturedWidth();
        const std::uint32_t v = sdl_->capturedPixels().at(static_cast<std::size_t>(y * w + x));
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }

    test::Xvfb xvfb_;
    test::TempFolder data_{"arrowclash-loading-window"};
    sdl::SdlBackend* sdl_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

void ExpectRgb(Rgb got, Rgb want, const char* where) {
    EXPECT_EQ(got.r, want.r) << where;
    EXPECT_EQ(got.g, want.g) << where;
    EXPECT_EQ(got.b, want.b) << where;
}

TEST_F(LoadingWindow, TheFirstFrameIsTheIndicatorThenTheScene) {
    // Shown as the window opened: no scene exists yet.
    EXPECT_EQ(sdl_->loadingFramesShown(), 1);
    ASSERT_FALSE(sdl_->capturedPixels().empty());
    ExpectRgb(Pixel({20.0f, 20.0f}), Bytes(kLoadingBackground), "corner");
    ExpectRgb(Pixel({640.0f, 360.0f}), Bytes(kLoadingBackground), "ring centre");
    // The leading dot, at the top, in full colour when the indicator starts.
    ExpectRgb(Pixel(LoadingDotCentre(0)), Bytes(kLoadingDotColor), "leading dot");
    const std::vector<std::uint32_t> indicator = sdl_->capturedPixels();

    RegisterScenes(engine_->scenes());
    ASSERT_TRUE(engine_->scenes().LoadNow("SongsList"));
    engine_->Step();
    EXPECT_GE(sdl_->loadingFramesShown(), 1);
    // The frame captured last is the scene's, not the indicator's.
    EXPECT_FALSE(sdl_->capturedPixels() == indicator);
}

}  // namespace
}  // namespace ac
