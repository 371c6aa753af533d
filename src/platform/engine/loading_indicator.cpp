/*
 * Draws one frame of a spinning ring of square dots into a DrawList, purely from the time passed
 * in, so no state is kept between frames.
 */
#include "platform/engine/loading_indicator.h"

#include <cmath>
#include <numbers>

namespace ac {

// Sine goes to x and cosine to y, so dot 0 sits at the top and rising indices run clockwise on
// screen.
Vec2 LoadingDotCentre(int i) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / kLoadingDots;
    // Reference layout: 1280 x 720, y up.
    return {640.0f + kLoadingRingRadius * static_cast<float>(std::sin(angle)),
            360.0f + kLoadingRingRadius * static_cast<float>(std::cos(angle))};
}

void BuildLoadingIndicator(DrawList& out, double seconds) {
    // The caller's viewport is saved across Clear and put back, as the corners below are placed
    // with it.
    const LayoutViewport viewport = out.viewport;
    out.Clear();
    out.viewport = viewport;
    out.clearColor = kLoadingBackground;
    // One turn per second: 2.25 s leaves 0.25, a quarter of the way round.
    const double turns = seconds - std::floor(seconds);
    const int lead = static_cast<int>(turns * kLoadingDots) % kLoadingDots;
    const float half = kLoadingDotSize * 0.5f;
    for (int i = 0; i < kLoadingDots; ++i) {
        // 0 for the leading dot, growing behind it.
        const int behind = (lead - i + kLoadingDots) % kLoadingDots;
        // Runs from 1 at the leading dot down to 0.25 at the last one behind it.
        const float fade = 1.0f - 0.75f * static_cast<float>(behind) / (kLoadingDots - 1);
        const Vec2 c = LoadingDotCentre(i);
        DrawVertex corners[4];
        const Vec2 at[4] = {
            {c.x - half, c.y + half}, {c.x + half, c.y + half}, {c.x + half, c.y - half}, {c.x - half, c.y - half}};
        for (int k = 0; k < 4; ++k) {
            const Vec2 w = viewport.ToWindow(at[k]);
            corners[k].x = w.x;
            corners[k].y = w.y;
            // Fading mixes towards the background colour, so the dots stay opaque.
            corners[k].r = ColorByte(kLoadingDotColor.r * fade + kLoadingBackground.r * (1.0f - fade));
            corners[k].g = ColorByte(kLoadingDotColor.g * fade + kLoadingBackground.g * (1.0f - fade));
            corners[k].b = ColorByte(kLoadingDotColor.b * fade + kLoadingBackground.b * (1.0f - fade));
            corners[k].a = 255;
        }
        out.AddQuad("", corners, "loading");
    }
}

}  // namespace ac
