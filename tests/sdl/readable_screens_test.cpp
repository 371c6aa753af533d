// The screens around the match as the window draws them (private Xvfb
// display, software rendering, dummy audio): the settings and calibration
// screens in the menus' style with every text standing out from what it is
// drawn on by 4.5:1 at least, and the song list with a preview playing.
// Each frame is kept for a look (screens/*.png beside the test binary).

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "menus/song_select.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/calibration_scene.h"
#include "scenes/settings_scene.h"
#include "settings/main_ui_and_settings.h"
#include "window_engine.h"

namespace ac {
namespace {

using test::Rgb;

double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(double r, double g, double b) {
    return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class ReadableScreens : public test::GameWindowTest {
protected:
    void Keep(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(ARROWCLASH_BINARY_DIR) / "tests" / "screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(sdl_->SaveCapturedFrame(dir / (name + ".png")));
    }
    Vec2 CentreOf(const std::string& name) {
        Ref<GameObject> o = FindObject(name);
        EXPECT_TRUE(o) << name;
        return o ? o->GetBehaviour<UIRect>()->worldRect().center() : Vec2{};
    }

    // The contrast of a shown text against what it stands on: the median
    // luminance of the pixels of its box that are not near the text's own
    // colour (its glyphs and their soft edges are the few).
    double TextContrast(const Text& text) const {
        const UIRectArea r = text.gameObject().GetBehaviour<UIRect>()->worldRect();
        const LayoutViewport vp = sdl_->viewport();
        const Vec2 a = vp.ToWindow({r.x, r.y + r.height});
        const Vec2 b = vp.ToWindow({r.x + r.width, r.y});
        const int x0 = std::max(0, static_cast<int>(a.x)), y0 = std::max(0, static_cast<int>(a.y));
        const int x1 = std::min(sdl_->capturedWidth(), static_cast<int>(b.x));
        const int y1 = std::min(sdl_->capturedHeight(), static_cast<int>(b.y));
        const Color c = text.color;
        std::vector<double> behind;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb p = Pixel(x, y);
                const int near =
                    std::abs(p.r - int(c.r * 255)) + std::abs(p.g - int(c.g * 255)) + std::abs(p.b - int(c.b * 255));
                if (near >= 150) behind.push_back(Luminance(p.r / 255.0, p.g / 255.0, p.b / 255.0));
            }
        }
        if (behind.empty()) return 99.0;
        std::nth_element(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2), behind.end());
        return Contrast(Luminance(c.r, c.g, c.b), behind[behind.size() / 2]);
    }
    // Every shown text of the screen, with its words.
    int ExpectEveryTextReadable() {
        int checked = 0;
        for (const Ref<Text>& text : FindBehaviours<Text>()) {
            if (text->text.empty() || text->color.a < 0.9f) continue;
            EXPECT_GE(TextContrast(*text), 4.5) << text->gameObject().name() << ": \"" << text->text << "\"";
            ++checked;
        }
        return checked;
    }
    void MoveMouse(Vec2 reference) {
        const Vec2 at = sdl_->viewport().ToWindow(reference);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = static_cast<int>(at.y);
        SDL_PushEvent(&e);
        engine_->Step();
    }
};

TEST_F(ReadableScreens, SettingsScreenShowsTheDirectionInForceReadably) {
    OpenScene(kSettingsSceneName);
    ASSERT_TRUE(StepUntil([&] { return sdl_->capturedWidth() == 1280; }));
    StepSeconds(0.4);
    Keep("settings_styled");
    EXPECT_EQ(FindObject("DownScrollText")->GetBehaviour<Text>()->text, "DOWN SCROLL");  // a fresh store plays down
    EXPECT_TRUE(FindObject("DownScrollChosen"));
    EXPECT_FALSE(FindObject("UpScrollChosen"));
    EXPECT_GE(ExpectEveryTextReadable(), 15);
}

TEST_F(ReadableScreens, CalibrationScreenTextsAreReadable) {
    OpenScene(kCalibrationSceneName);
    StepSeconds(0.6);
    Keep("calibration_styled");
    EXPECT_TRUE(FindObject("TapArea"));
    EXPECT_GE(ExpectEveryTextReadable(), 6);
}

TEST_F(ReadableScreens, SongListWithAPreviewPlaying) {
    OpenScene("SongsList");
    StepSeconds(0.3);
    MoveMouse(CentreOf("item3"));
    Ref<SongSelect> select = FindBehaviour<SongSelect>();
    ASSERT_TRUE(select);
    ASSERT_TRUE(StepUntil([&] { return select->previewSong() == 2; }, 300));
    StepSeconds(0.6);
    const bool playing = std::any_of(select->Previews.begin(), select->Previews.end(),
                                     [](const Ref<AudioSource>& s) { return s->isPlaying() && s->volume > 0.99f; });
    EXPECT_TRUE(playing);
    Keep("song_select_preview");
    EXPECT_EQ(FindObject("SongName")->GetBehaviour<Text>()->text, "Homeroom");
    for (const char* line : {"SongName", "Tempo", "Notes", "Rating", "BestScore", "BestAccuracy", "BestGrade"}) {
        EXPECT_GE(TextContrast(*FindObject(line)->GetBehaviour<Text>()), 4.5) << line;
    }
}

// The header and the footer stay as they are drawn while the list scrolls
// under them: no row shows through.
TEST_F(ReadableScreens, SongListRowsNeverShowThroughTheHeaderOrFooter) {
    OpenScene("SongsList");
    StepSeconds(0.3);
    MoveMouse(CentreOf("ListView"));
    StepSeconds(0.4);
    const std::vector<std::uint32_t> before = sdl_->capturedPixels();
    for (int i = 0; i < 6; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = -1;
        SDL_PushEvent(&e);
        engine_->Step();
    }
    StepSeconds(0.3);
    Keep("song_list_scrolled");
    const std::vector<std::uint32_t> after = sdl_->capturedPixels();
    ASSERT_EQ(before.size(), after.size());
    const LayoutViewport vp = sdl_->viewport();
    const int headerBottom = static_cast<int>(vp.ToWindow({0.0f, 620.0f}).y);
    const int footerTop = static_cast<int>(vp.ToWindow({0.0f, 100.0f}).y);
    const int w = sdl_->capturedWidth(), h = sdl_->capturedHeight();
    int changedInBands = 0, changedInList = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            if ((before[i] & 0xFFFFFFu) == (after[i] & 0xFFFFFFu)) continue;
            ++(y < headerBottom || y >= footerTop ? changedInBands : changedInList);
        }
    }
    EXPECT_GT(changedInList, 10000) << "the list did not scroll";
    EXPECT_EQ(changedInBands, 0);
}

}  // namespace
}  // namespace ac
