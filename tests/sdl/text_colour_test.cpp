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

}  // namespace
}  // namespace ac
