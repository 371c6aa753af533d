// The settings scene in a real window on a private 1920 x 1080 Xvfb display:
// what it draws (a screenshot is written to the build folder), a resolution
// picked with the mouse that really resizes the window, full screen that
// fills the display, and the stored choice that the next start applies.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/storage/store.h"
#include "platform/ui/ui_rect.h"
#include "scenes/scenes.h"
#include "scenes/settings_scene.h"
#include "settings/main_ui_and_settings.h"
#include "settings/stored_screen.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "window_engine.h"

namespace ac {
namespace {

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    void Start() {
        engine_ = test::MakeWindowEngine(data_.path(), sdl_);
        ASSERT_TRUE(sdl_->attached());
        RegisterScenes(engine_->scenes());
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            engine_->Step();
            if (done()) return true;
        }
        return false;
    }
    // A click through SDL at a point of the reference layout.
    void Click(Vec2 reference) {
        const Vec2 at = sdl_->viewport().ToWindow(reference);
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            SDL_PushEvent(&e);
            engine_->Step();
        }
    }
    Vec2 CentreOf(const std::string& name) {
        Ref<GameObject> o = FindObject(name);
        EXPECT_TRUE(o) << name;
        return o ? o->GetBehaviour<UIRect>()->worldRect().center() : Vec2{};
    }
    std::uint32_t PixelAt(Vec2 reference) {
        const Vec2 at = sdl_->viewport().ToWindow(reference);
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        return sdl_->capturedPixels().at(static_cast<std::size_t>(y * sdl_->capturedWidth() + x)) & 0xFFFFFFu;
    }
    bool WindowIs(int w, int h) {
        const auto [ww, wh] = sdl_->windowSize();
        return ww == w && wh == h && sdl_->capturedWidth() == w && sdl_->capturedHeight() == h;
    }

    test::Xvfb xvfb_{1920, 1080};
    test::TempFolder data_{"arrowclash-settings-window"};
    sdl::SdlBackend* sdl_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SettingsWindow, DrawsTheScreenResizesTheWindowAndTheNextStartRestoresIt) {
    Start();
    EXPECT_EQ(engine_->display(), (DisplayInfo{1920, 1080, false}));
    ASSERT_TRUE(engine_->scenes().LoadNow(std::string(kSettingsSceneName)));
    ASSERT_TRUE(StepUntil([&] { return WindowIs(1280, 720); }));
    for (int i = 0; i < 5; ++i) engine_->Step();
    const std::string shot = std::string(ARROWCLASH_BINARY_DIR) + "/settings_screen.png";
    EXPECT_TRUE(sdl_->SaveCapturedFrame(shot));
    // The three key-set pictures in the middle slot, the background around them.
    for (const char* picture : {"Arrows", "WASD", "DFJK"}) {
        const Vec2 c = CentreOf(picture);
        const std::uint32_t edge = PixelAt({c.x - 120.0f, c.y + 30.0f});
        EXPECT_GT((edge >> 16) & 0xFF, 180u) << picture;  // the pictures' pink
    }
    Ref<MainUIAndSettings> screen = FindBehaviour<MainUIAndSettings>();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->Resolutions.back(), (Vec2{1920.0f, 1080.0f}));

    // The next size up, picked with the mouse, is the window's size.
    Click(CentreOf("ResolutionNext"));
    ASSERT_TRUE(StepUntil([&] { return WindowIs(1280, 800); }))
        << sdl_->windowSize().first << "x" << sdl_->windowSize().second;
    EXPECT_EQ(engine_->store().GetInt("ResolutionX"), 1280);
    EXPECT_EQ(engine_->store().GetInt("ResolutionY"), 800);
    // The picture moved with the layout: it still shows under its button.
    Click(CentreOf("WASDRight"));
    EXPECT_EQ(screen->wasdSlot(), 1);

    // Full screen fills the display; windowed again gives the chosen size back.
    Click(CentreOf("FullscreenOn"));
    ASSERT_TRUE(StepUntil([&] { return sdl_->windowFullScreen() && WindowIs(1920, 1080); }));
    Click(CentreOf("FullscreenOff"));
    ASSERT_TRUE(StepUntil([&] { return !sdl_->windowFullScreen() && WindowIs(1280, 800); }));
    engine_.reset();  // saves the store

    // The next start applies the stored size before any scene.
    Start();
    EXPECT_TRUE(ApplyStoredScreen(*engine_));
    ASSERT_TRUE(engine_->scenes().LoadNow(std::string(kSettingsSceneName)));
    EXPECT_TRUE(StepUntil([&] { return WindowIs(1280, 800); }));
}

}  // namespace
}  // namespace ac
