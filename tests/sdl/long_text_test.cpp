// Long texts in the frame renderer (SDL's software renderer on a surface, no
// window): a text of hundreds of lines hanging from its top is drawn
// exactly as its visible part is, without rasterising the lines below the
// window.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"
#include "surface_frame.h"

namespace ac {
namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "-Note: " + std::to_string(i) + ".25|0 Transform: True\n";
    return text;
}

class LongText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(surface_.ok()); }

    DrawText Box(std::string text, TextVAlignment v = TextVAlignment::Top) const {
        DrawText t = test::TextIn(std::move(text), 300, 20, 400, 680, 12);
        t.vAlign = v;
        return t;
    }
    std::vector<std::uint32_t> Draw(const DrawText& t) {
        DrawList list;
        list.AddText(t, "ui");
        return surface_.Draw(list);
    }
    sdl::TextStyle StyleOf(const DrawText& t) const {
        sdl::TextStyle s;
        s.pixelSize = 12;
        s.wrapWidth = static_cast<int>(t.width);
        return s;
    }

    test::SurfaceFrame surface_;
};

TEST_F(LongText, ATopAlignedTextIsDrawnAsItsVisibleLinesWithoutTheRest) {
    const DrawText full = Box(Lines(300));
    const std::vector<std::uint32_t> fullFrame = Draw(full);
    EXPECT_EQ(surface_.text().cachedTextures(), 1u);
    // The whole text was never rasterised: asking for it makes a new texture.
    surface_.text().Render(full.text, StyleOf(full));
    EXPECT_EQ(surface_.text().cachedTextures(), 2u);

    // 100 lines already run past the window's bottom: the same picture.
    const std::vector<std::uint32_t> shortFrame = Draw(Box(Lines(100)));
    EXPECT_EQ(fullFrame, shortFrame);
    int lit = 0;
    for (std::uint32_t px : fullFrame) lit += (px & 0xFF) > 128;
    EXPECT_GT(lit, 5000) << "no text drawn";
}

TEST_F(LongText, TextsCentredOrHangingFromTheirBottomAreNotCut) {
    const DrawText centred = Box(Lines(60), TextVAlignment::Middle);
    Draw(centred);
    const std::size_t cached = surface_.text().cachedTextures();
    surface_.text().Render(centred.text, StyleOf(centred));
    EXPECT_EQ(surface_.text().cachedTextures(), cached);
}

}  // namespace
}  // namespace ac
