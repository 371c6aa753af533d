// The chart editor in a real window: `arrowclash --editor` on a private Xvfb
// display, notes placed by an input script, its last frame written with
// --screenshot. The frame shows the vocal clip's waveform on the timeline
// and the markers in their lanes.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/math.h"
#include "scenes/chart_editor_scene.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace ac {
namespace {

using namespace editor_stage;

// Window x of a stage x (the camera looks straight along +z; the timeline
// lies in the plane z = 0, markers one unit nearer, 1% off).
int ScreenX(float worldX) {
    const float ppu = 360.0f / std::tan(kFieldOfView * 0.5f * kDegToRad) / -kCameraAt.z;
    return static_cast<int>(std::lround(640.0f + (worldX - kCameraAt.x) * ppu));
}
int ScreenY(float worldY) {
    const float ppu = 360.0f / std::tan(kFieldOfView * 0.5f * kDegToRad) / -kCameraAt.z;
    return static_cast<int>(std::lround(360.0f - worldY * ppu));
}

class Frame {
public:
    explicit Frame(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Frame() { SDL_FreeSurface(surface_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool ok() const { return surface_ && surface_->w == 1280 && surface_->h == 720; }
    Color At(int x, int y) const {
        const auto* row =
            static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        std::uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1.0f};
    }
    // Rows from y0 to y1 (window rows, downwards) where some pixel within
    // 3 columns of x passes `test`.
    template <class Test>
    int RowsWith(int x, int y0, int y1, Test test) const {
        int rows = 0;
        for (int y = y0; y <= y1; ++y) rows += RowHas(x, y, test);
        return rows;
    }
    // The first of those rows, or -1.
    template <class Test>
    int FirstRowWith(int x, int y0, int y1, Test test) const {
        for (int y = y0; y <= y1; ++y) {
            if (RowHas(x, y, test)) return y;
        }
        return -1;
    }

private:
    template <class Test>
    bool RowHas(int x, int y, Test test) const {
        for (int dx = -3; dx <= 3; ++dx) {
            if (test(At(x + dx, y))) return true;
        }
        return false;
    }

    SDL_Surface* surface_ = nullptr;
};

bool White(Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
bool WaveformBlue(Color c) { return c.b > 0.8f && c.r < 0.8f; }

TEST(EditorWindow, ShowsTheWaveformAndTheNotesPlacedByScript) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    test::TempFolder tmp("arrowclash-editor-window");
    const auto script = tmp.path() / "input.txt";
    const auto shot = tmp.path() / "frame.png";
    // A Left note at 0 s (the top of the timeline), then the cursor two
    // seconds' hold further (about 80 steps of 0.125 s) and an Up note.
    std::ofstream(script) << "0.30 press Alpha1\n0.40 down Down\n2.40 up Down\n2.50 press Alpha3\n";
    const std::string command = std::string(ARROWCLASH_BINARY_DIR) + "/arrowclash --editor --seconds 3 --data '" +
                                (tmp.path() / "data").string() + "' --input '" + script.string() + "' --screenshot '" +
                                shot.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const Frame frame(shot.string());
    ASSERT_TRUE(frame.ok()) << "no 1280 x 720 screenshot at " << shot;
    const int top = ScreenY(1.0f), bottom = ScreenY(-1.0f);
    // The waveform runs down the whole timeline.
    EXPECT_GT(frame.RowsWith(ScreenX(kWaveformX), top, bottom, WaveformBlue), (bottom - top) * 9 / 10);
    // Left: one marker at the top. Up: one marker lower down. Down and
    // Right: nothing.
    const int leftTop = frame.FirstRowWith(ScreenX(kLaneX[0]), top - 25, bottom, White);
    EXPECT_GE(leftTop, top - 25);
    EXPECT_LE(leftTop, top);
    EXPECT_GT(frame.RowsWith(ScreenX(kLaneX[0]), top - 25, bottom, White), 10);
    EXPECT_EQ(frame.RowsWith(ScreenX(kLaneX[0]), top + 30, bottom, White), 0);
    EXPECT_GT(frame.FirstRowWith(ScreenX(kLaneX[2]), top - 25, bottom, White), leftTop + 20);
    EXPECT_EQ(frame.RowsWith(ScreenX(kLaneX[1]), top - 25, bottom, White), 0);
    EXPECT_EQ(frame.RowsWith(ScreenX(kLaneX[3]), top - 25, bottom, White), 0);
}

}  // namespace
}  // namespace ac
