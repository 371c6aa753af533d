// The menus in a real window on a private Xvfb display: screenshots of the
// home screen, the main menu, the song list and an advertisement show their
// texts where the layout puts them, and a click on the window changes the
// scene.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/storage/store.h"
#include "support/game_process.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace ac {
namespace {

// A box of the 1280 x 720 layout in window pixels (y down), around a text.
struct Box {
    int x, y, w, h;
};
// Reference layout (origin bottom-left) to a window box of that size around its centre.
Box Around(int cx, int cy, int w, int h) { return {cx - w / 2, 720 - cy - h / 2, w, h}; }

class Shot {
public:
    explicit Shot(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ && surface_->w == 1280 && surface_->h == 720; }
    // Pixels of the box that are text-white: the menus' ink over coloured art.
    int InkPixels(Box b) const {
        int n = 0;
        for (int y = b.y; y < b.y + b.h; ++y) {
            for (int x = b.x; x < b.x + b.w; ++x) {
                const std::uint32_t p = Pixel(x, y);
                if (((p >> 16) & 0xFF) > 215 && ((p >> 8) & 0xFF) > 215 && (p & 0xFF) > 215) ++n;
            }
        }
        return n;
    }
    std::uint32_t Pixel(int x, int y) const {
        const auto* row =
            static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        std::uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return v & 0xFFFFFFu;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

class FlowScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // No new-version panel over the main menu.
        Store store = Store::Open(data());
        store.SetInt("updateok", 1);
        store.Save();
    }
    std::filesystem::path data() { return tmp_.path() / "data"; }
    test::GameProcess Run(const std::string& args, const std::string& script = "") {
        std::string all = "--report --seed 1 " + args;
        if (!script.empty()) {
            const auto file = tmp_.path() / "script.txt";
            std::ofstream(file) << script;
            all += " --input " + file.string();
        }
        return test::RunGameProcess(all, data());
    }
    std::filesystem::path shot(const char* name) { return tmp_.path() / name; }

    test::Xvfb xvfb_;
    test::TempFolder tmp_{"arrowclash-flow-screens"};
};

struct ScreenCase {
    const char* name;
    std::string args;
    std::string script;
    std::string scene;
    Box text;    // where a text of the screen is drawn
    int minInk;  // pixels of it at least
    Box plain;   // a box of the same screen without text
};

class FlowScreenShots : public FlowScreens, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(FlowScreenShots, ShowTheirTextsWhereTheLayoutPutsThem) {
    const ScreenCase& c = GetParam();
    const auto file = shot("screen.png");
    const test::GameProcess run = Run(c.args + " --screenshot " + file.string(), c.script);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.report["scene"], c.scene);
    Shot s(file);
    ASSERT_TRUE(s.ok()) << "no 1280 x 720 screenshot";
    EXPECT_GE(s.InkPixels(c.text), c.minInk);
    EXPECT_LT(s.InkPixels(c.plain), c.minInk / 4);
}

INSTANTIATE_TEST_SUITE_P(Menus, FlowScreenShots,
                         ::testing::Values(
                             // "START" on its button; below it the button's own blue has no ink.
                             ScreenCase{"home", "--scene HomeScene --seconds 1.5", "", "HomeScene",
                                        Around(640, 250, 200, 50), 150, Around(640, 325, 200, 30)},
                             // "MAIN MENU" over its panel.
                             ScreenCase{"main_menu", "--scene MainMenu --seconds 1.5", "", "MainMenu",
                                        Around(640, 550, 320, 60), 300, Around(640, 500, 320, 20)},
                             // "1. WARMUP", item 1's title, in the list's first row.
                             ScreenCase{"song_list", "--scene SongsList --seconds 1.5", "", "SongsList",
                                        Around(300, 578, 180, 40), 150, Around(300, 530, 180, 16)},
                             // The first transition's interstitial: its "Close in N" countdown,
                             // and no close button yet below it.
                             ScreenCase{"interstitial", "--scene Splash --seconds 8.6",
                                        "4.3 tap pressStart\n5.6 tap pressFreePlay\n", "TransitionScene",
                                        Around(1060, 480, 260, 50), 100, Around(1060, 380, 200, 40)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowScreens, AClickOnTheWindowLeadsToTheNextScene) {
    // START, clicked at its place in the window, then tapped by name: the main
    // menu a second later either way.
    for (const char* script : {"0.6 click 640 250\n", "0.6 tap pressStart\n"}) {
        const test::GameProcess run = Run("--scene HomeScene --seconds 2.5", script);
        ASSERT_EQ(run.exitCode, 0) << script << run.out;
        ASSERT_TRUE(run.report.is_object()) << run.out;
        EXPECT_EQ(run.report["scene"], "MainMenu") << script;
        ASSERT_EQ(run.report["scenes"].size(), 2u) << script;
        EXPECT_GE(run.report["scenes"][1][1].get<double>(), 1.5) << script;
    }
}

}  // namespace
}  // namespace ac
