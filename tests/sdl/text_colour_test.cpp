// Texts on SDL's software renderer (on a surface, no window) are rendered in
// their colour once they keep it, instead of white and tinted on every draw:
// the same pixels either way, and a text whose colour pulses is not rendered
// anew every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/text_renderer.h"
#include "surface_frame.h"

namespace ac {
namespace {

class TextColour : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(surface_.ok()); }

    std::vector<std::uint32_t> Draw(Color color) {
        DrawText t = test::TextIn("Score: 12345 | Accuracy: 98.76%", 100, 100, 600, 60, 28);
        t.color = color;
        DrawList list;
        list.clearColor = Color{0.2f, 0.1f, 0.3f, 1};
        list.AddText(t, "ui");
        return surface_.Draw(list);
    }

    test::SurfaceFrame surface_;
};

TEST_F(TextColour, ATextKeptInItsColourIsRenderedInItWithTheSamePixels) {
    for (const Color color : {Color{1.0f, 0.8f, 0.2f, 1}, Color{0.3f, 0.9f, 1.0f, 0.6f}}) {
        SCOPED_TRACE(color.a);
        const std::vector<std::uint32_t> tinted = Draw(color);  // first frame: white, tinted
        const std::vector<std::uint32_t> colored = Draw(color);
        const std::uint32_t clear = tinted[0];
        int drawn = 0, largest = 0, coverage = 0;
        for (std::size_t i = 0; i < tinted.size(); ++i) {
            drawn += (tinted[i] & 0xFFFFFF) != (clear & 0xFFFFFF);
            coverage += ((tinted[i] ^ clear) & 0xFFFFFF) != 0 && ((colored[i] ^ clear) & 0xFFFFFF) == 0;
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((tinted[i] >> shift) & 0xFF),
                          b = static_cast<int>((colored[i] >> shift) & 0xFF);
                largest = std::max(largest, std::abs(a - b));
            }
        }
        EXPECT_GT(drawn, 1000) << "no text drawn";
        EXPECT_EQ(coverage, 0);
        EXPECT_LE(largest, 2);
        // The white rendering and the coloured one.
        EXPECT_EQ(surface_.text().cachedTextures(), color.a == 1 ? 2u : 3u);
    }
}

TEST_F(TextColour, APulsingTextIsNotRenderedAnewEveryFrame) {
    for (int frame = 0; frame < 12; ++frame) Draw(Color{1.0f, 0.5f + 0.04f * static_cast<float>(frame), 0.2f, 1});
    EXPECT_EQ(surface_.text().cachedTextures(), 1u);
}

TEST_F(TextColour, ANumberThatChangesInASteadyColourIsRenderedInItFromItsSecondFrame) {
    sdl::TextStyle style;
    style.pixelSize = 24;
    style.color = 0x33CCFF;
    std::vector<std::uint32_t> colours;
    for (int frame = 0; frame < 5; ++frame) {
        colours.push_back(surface_.text().Render("Score: " + std::to_string(1000 + frame), style).color);
        surface_.text().EndFrame();
    }
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{0xFFFFFF, 0x33CCFF, 0x33CCFF, 0x33CCFF, 0x33CCFF}));
    // Another size is another text box: white on its first frame.
    style.pixelSize = 30;
    EXPECT_EQ(surface_.text().Render("Score: 1005", style).color, 0xFFFFFFu);
}

// Upright texts in their colour, plain, faded and outlined, are blended by
// the frame renderer itself with SDL's own pixels.
TEST_F(TextColour, UprightTextsBlendedHereGiveSdlsPixels) {
    DrawList list;
    list.clearColor = Color{0.2f, 0.1f, 0.3f, 1};
    DrawText plain = test::TextIn("Score: 1,304,140 | Misses: 0\nAccuracy: 100.00%", 40, 40, 500, 80, 22);
    plain.color = Color{1.0f, 0.9f, 0.3f, 1};
    plain.hAlign = TextHAlignment::Center;
    DrawText faded = test::TextIn("0:03 / 1:39", 40, 200, 300, 40, 16);
    faded.color = Color{0.4f, 1.0f, 0.8f, 0.55f};
    DrawText outlined = test::TextIn("508\nCOMBO", 400, 300, 300, 120, 38);
    outlined.bold = true;
    outlined.wrap = false;
    outlined.outline = true;
    outlined.hAlign = TextHAlignment::Center;
    outlined.vAlign = TextVAlignment::Middle;
    for (const DrawText& t : {plain, faded, outlined}) list.AddText(t, "ui");
    surface_.Draw(list);  // white and tinted on their first frame; in their colours from then on
    surface_.frame().setOwnBlits(false);
    const std::vector<std::uint32_t> sdl = surface_.Draw(list);
    surface_.frame().setOwnBlits(true);
    const std::vector<std::uint32_t> own = surface_.Draw(list);
    EXPECT_EQ(surface_.frame().ownBlits(), 11);  // two lines, the time, and the combo with its eight rims
    int differ = 0;
    for (std::size_t i = 0; i < sdl.size(); ++i) differ += ((sdl[i] ^ own[i]) & 0xFFFFFF) != 0;
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace ac
