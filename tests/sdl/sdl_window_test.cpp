// The SDL backend in a real window on a private Xvfb display (software
// rendering, dummy audio): the showcase scene is drawn where the camera and
// the layout say, SDL events reach the scene's handlers, and the layout
// letterboxes when the window's shape changes.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "examples/showcase.h"
#include "platform/engine/engine.h"
#include "platform/audio/mixer.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/storage/run_report.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "window_engine.h"

namespace ac {
namespace {

struct Rgb {
    int r, g, b;
};

// The showcase's image marker reads this from the data folder's resources:
// 64 x 64, quadrants red and green over blue and white.
void WriteQuadrants(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto fill = [&](int x, int y, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Rect rect{x, y, 32, 32};
        SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
    };
    fill(0, 0, 255, 0, 0);
    fill(32, 0, 0, 255, 0);
    fill(0, 32, 0, 0, 255);
    fill(32, 32, 255, 255, 255);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

class ShowcaseWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        WriteQuadrants(data_.path() / "Resources" / (std::string(showcase::kQuadrantsImage) + ".png"));
        engine_ = test::MakeWindowEngine(data_.path(), sdl_);
        ASSERT_TRUE(sdl_->attached());
        RegisterShowcase(engine_->scenes());
        ASSERT_TRUE(engine_->scenes().LoadNow(std::string(kShowcaseScene)));
    }
    void TearDown() override { engine_.reset(); }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        return test::StepUntil(*engine_, done, maxFrames);
    }
    void StepSeconds(double seconds) { test::StepSeconds(*engine_, seconds); }
    nlohmann::json report() const { return engine_->report().Gather()["showcase"]; }

    // Where a reference-layout point is in the window.
    SDL_Point Window(Vec2 reference) const {
        const Vec2 w = sdl_->viewport().ToWindow(reference);
        return {static_cast<int>(w.x), static_cast<int>(w.y)};
    }
    SDL_Point WindowOfStage(Vec3 world) const {
        const Vec3 p = Camera::Main()->WorldToScreenPoint(world);
        return Window({p.x, p.y});
    }
    Rgb Pixel(SDL_Point p) const {
        const int w = sdl_->capturedWidth();
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < w && p.y < sdl_->capturedHeight()) << p.x << "," << p.y;
        const std::uint32_t v = sdl_->capturedPixels().at(static_cast<std::size_t>(p.y * w + p.x));
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }

    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    void TapKey(SDL_Keycode key) {
        Key(key, true);
        engine_->Step();
        Key(key, false);
        engine_->Step();
    }
    void Mouse(Vec2 reference, bool down) {
        const SDL_Point at = Window(reference);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x;
        e.button.y = at.y;
        SDL_PushEvent(&e);
    }
    void Finger(SDL_FingerID id, Vec2 reference, bool down) {
        const SDL_Point at = Window(reference);
        const LayoutViewport vp = sdl_->viewport();
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = id;
        e.tfinger.x = static_cast<float>(at.x) / static_cast<float>(vp.windowWidth);
        e.tfinger.y = static_cast<float>(at.y) / static_cast<float>(vp.windowHeight);
        SDL_PushEvent(&e);
    }

    test::Xvfb xvfb_;
    test::TempFolder data_{"arrowclash-sdl"};
    sdl::SdlBackend* sdl_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

bool IsRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool IsGreen(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool IsBlue(Rgb c) { return c.b > 200 && c.r < 60 && c.g < 60; }
bool IsWhite(Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }

TEST_F(ShowcaseWindow, DrawsTheStageAndTheUIWhereTheyBelong) {
    EXPECT_EQ(sdl_->rendererName(), "software");
    // The metronome starts on the audio clock and the scene bops to it.
    ASSERT_TRUE(StepUntil([&] { return report().value("beats", 0) >= 2; })) << report().dump();
    EXPECT_TRUE(report()["clipPlaying"].get<bool>());
    // SDL_AUDIODRIVER=dummy: mixed on the main thread by the steady clock.
    EXPECT_TRUE(sdl_->audioSilent());
    ASSERT_EQ(sdl_->capturedWidth(), 1280);
    ASSERT_EQ(sdl_->capturedHeight(), 720);

    EXPECT_TRUE(IsRed(Pixel(WindowOfStage(showcase::kRedMarker))));
    // The image, the right way up and round.
    const float q = showcase::kMarkerSize * 0.25f;
    EXPECT_TRUE(IsRed(Pixel(WindowOfStage(showcase::kImageMarker + Vec3{-q, q, 0}))));
    EXPECT_TRUE(IsGreen(Pixel(WindowOfStage(showcase::kImageMarker + Vec3{q, q, 0}))));
    EXPECT_TRUE(IsBlue(Pixel(WindowOfStage(showcase::kImageMarker + Vec3{-q, -q, 0}))));
    EXPECT_TRUE(IsWhite(Pixel(WindowOfStage(showcase::kImageMarker + Vec3{q, -q, 0}))));
    // Green is drawn over blue by its sorting order, though it is farther away.
    const SDL_Point blueLeft = WindowOfStage(showcase::kBlueSquare + Vec3{-0.6f, 0, 0});
    const SDL_Point greenRight = WindowOfStage(showcase::kGreenSquare + Vec3{0.6f, 0, 0});
    const SDL_Point blueRightEdge = WindowOfStage(showcase::kBlueSquare + Vec3{0.75f, 0, 0});
    EXPECT_TRUE(IsBlue(Pixel(blueLeft)));
    EXPECT_TRUE(IsGreen(Pixel(greenRight)));
    EXPECT_TRUE(IsGreen(Pixel(blueRightEdge)));

    // The text box: white where the text is not, dark text pixels inside it,
    // and nothing white just outside.
    const UIRectArea box = showcase::kTextBox;
    EXPECT_TRUE(IsWhite(Pixel(Window({box.x + 3, box.y + 3}))));
    EXPECT_TRUE(IsWhite(Pixel(Window({box.x + box.width - 3, box.y + box.height - 3}))));
    EXPECT_FALSE(IsWhite(Pixel(Window({box.x - 4, box.y + box.height * 0.5f}))));
    int dark = 0;
    const SDL_Point topLeft = Window({box.x, box.y + box.height});
    const SDL_Point bottomRight = Window({box.x + box.width, box.y});
    for (int y = topLeft.y; y < bottomRight.y; ++y) {
        for (int x = topLeft.x; x < bottomRight.x; ++x) {
            const Rgb c = Pixel({x, y});
            if (c.r < 110 && c.g < 110 && c.b < 110) ++dark;
        }
    }
    EXPECT_GT(dark, 300) << "no text drawn in the text box";
    EXPECT_LT(dark, static_cast<int>(box.width * box.height) / 2);

    EXPECT_TRUE(sdl_->SaveCapturedFrame(data_.path() / "frame.png"));
}

TEST_F(ShowcaseWindow, KeysWheelMouseTouchAndTextReachTheScene) {
    engine_->Step();
    Key(SDLK_LEFT, true);
    engine_->Step();
    // The arrow key went to the named button and on to the dancer's animator
    // (a hit outranks a beat that falls in the same frame).
    EXPECT_EQ(FindBehaviour<Animator>()->currentState(), "Hit_Left");
    Key(SDLK_LEFT, false);
    engine_->Step();
    TapKey(SDLK_UP);
    TapKey(SDLK_a);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&wheel);
    engine_->Step();

    const Vec2 button = showcase::kButton.center();
    Mouse(button, true);
    engine_->Step();
    Mouse(button, false);
    engine_->Step();

    // Two fingers on the touch pad at once, lifted one after the other.
    const UIRectArea pad = showcase::kTouchPad;
    Finger(7001, {pad.x + 50, pad.y + 60}, true);
    Finger(7002, {pad.x + 250, pad.y + 60}, true);
    engine_->Step();
    Finger(7001, {pad.x + 50, pad.y + 60}, false);
    engine_->Step();
    Finger(7002, {pad.x + 250, pad.y + 60}, false);
    engine_->Step();

    // Typing into the input field after clicking it.
    const Vec2 field = showcase::kInputField.center();
    Mouse(field, true);
    engine_->Step();
    Mouse(field, false);
    engine_->Step();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strncpy(text.text.text, "hi!", sizeof text.text.text - 1);
    SDL_PushEvent(&text);
    engine_->Step();
    TapKey(SDLK_RETURN);

    const nlohmann::json r = report();
    EXPECT_EQ(r["buttons"]["Left"], 1);
    EXPECT_EQ(r["buttons"]["Up"], 1);
    EXPECT_EQ(r["buttons"]["Right"], 0);
    const auto keys = r["keysDown"].get<std::vector<std::string>>();
    EXPECT_EQ(keys, (std::vector<std::string>{"LeftArrow", "UpArrow", "A", "Return"}));
    EXPECT_FLOAT_EQ(r["wheel"].get<float>(), 2.0f);
    EXPECT_EQ(r["clicks"], 1);
    EXPECT_EQ(r["pointerDowns"], 2);
    EXPECT_EQ(r["pointerUps"], 2);
    EXPECT_EQ(r["pointerIds"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(r["typed"], "hi!");
    // The wheel narrowed the view by 2 degrees a notch (a beat may widen it
    // by up to 5 for a moment).
    EXPECT_GE(Camera::Main()->fieldOfView, 56.0f - 1e-3f);
    EXPECT_LE(Camera::Main()->fieldOfView, 61.0f + 1e-3f);
}

TEST_F(ShowcaseWindow, LetterboxesWhenTheWindowChangesShape) {
    engine_->Step();
    sdl_->ResizeWindow(1600, 720);
    ASSERT_TRUE(StepUntil([&] { return sdl_->capturedWidth() == 1600; }, 600));
    StepSeconds(0.2);
    const LayoutViewport vp = sdl_->viewport();
    EXPECT_FLOAT_EQ(vp.scale, 1.0f);
    EXPECT_FLOAT_EQ(vp.offsetX, 160.0f);
    // Bars left and right, the layout between them.
    for (int y : {5, 360, 715}) {
        const Rgb left = Pixel({40, y}), right = Pixel({1600 - 40, y});
        EXPECT_EQ(left.r + left.g + left.b, 0) << y;
        EXPECT_EQ(right.r + right.g + right.b, 0) << y;
    }
    const SDL_Point red = WindowOfStage(showcase::kRedMarker);
    EXPECT_GT(red.x, 160 + 200);
    EXPECT_TRUE(IsRed(Pixel(red)));

    // Smaller than the layout: everything scales down, text box included.
    engine_->SetResolution(960, 720, false);
    ASSERT_TRUE(StepUntil([&] { return sdl_->capturedWidth() == 960; }, 600));
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(sdl_->viewport().scale, 0.75f);
    EXPECT_TRUE(IsRed(Pixel(WindowOfStage(showcase::kRedMarker))));
    const UIRectArea box = showcase::kTextBox;
    EXPECT_TRUE(IsWhite(Pixel(Window({box.x + 4, box.y + 4}))));
    EXPECT_EQ(engine_->screen().width, 960);

    // Full screen on the 1280 x 720 display fills it again.
    engine_->SetFullScreenMode(FullScreenMode::FullScreenWindow);
    EXPECT_EQ(engine_->screen().mode, FullScreenMode::FullScreenWindow);
    ASSERT_TRUE(StepUntil([&] { return sdl_->capturedWidth() == 1280; }, 600));
    EXPECT_FLOAT_EQ(sdl_->viewport().scale, 1.0f);
}

}  // namespace
}  // namespace ac
