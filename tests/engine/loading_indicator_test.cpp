// The loading indicator's ring: twelve dots round the middle of the layout,
// the leading one in full colour going round once a second, the rest fading
// behind it.

#include <gtest/gtest.h>

#include "platform/engine/draw_list.h"
#include "platform/engine/loading_indicator.h"

namespace ac {
namespace {

struct Turn {
    double seconds;
    int lead;
};

class LoadingRing : public ::testing::TestWithParam<Turn> {};

// The colour of dot i's first corner.
int Red(const DrawList& list, int i) { return list.vertices.at(static_cast<std::size_t>(i) * 4).r; }

TEST_P(LoadingRing, TheLeadingDotGoesRoundOnceASecond) {
    const Turn t = GetParam();
    DrawList list;
    list.viewport = LayoutViewport::Fit(1920, 1080);
    list.texts.push_back({});  // what was there before goes
    BuildLoadingIndicator(list, t.seconds);
    EXPECT_TRUE(list.texts.empty());
    EXPECT_EQ(list.viewport.windowWidth, 1920);
    EXPECT_EQ(list.clearColor, kLoadingBackground);
    ASSERT_EQ(list.vertices.size(), static_cast<std::size_t>(kLoadingDots) * 4);
    EXPECT_EQ(Red(list, t.lead), ColorByte(kLoadingDotColor.r));
    // Each dot behind the leader is dimmer than the one before it.
    for (int k = 1; k < kLoadingDots; ++k) {
        EXPECT_LT(Red(list, (t.lead - k + kLoadingDots) % kLoadingDots),
                  Red(list, (t.lead - k + 1 + kLoadingDots) % kLoadingDots))
            << k;
    }
    // Dots are untextured squares of the ring, placed through the viewport (1.5x here).
    const DrawVertex& a = list.vertices[static_cast<std::size_t>(t.lead) * 4];
    const DrawVertex& c = list.vertices[static_cast<std::size_t>(t.lead) * 4 + 2];
    const Vec2 centre = list.viewport.ToWindow(LoadingDotCentre(t.lead));
    EXPECT_NEAR((a.x + c.x) / 2, centre.x, 0.01f);
    EXPECT_NEAR((a.y + c.y) / 2, centre.y, 0.01f);
    EXPECT_NEAR(c.x - a.x, kLoadingDotSize * 1.5f, 0.01f);
    EXPECT_TRUE(list.commands.at(0).texture.empty());
}

INSTANTIATE_TEST_SUITE_P(Times, LoadingRing,
                         ::testing::Values(Turn{0.0, 0}, Turn{0.26, 3}, Turn{0.5, 6}, Turn{0.99, 11}, Turn{3.0, 0},
                                           Turn{7.75, 9}));

}  // namespace
}  // namespace ac
