#pragma once

// What the window shows while a scene's images load: a dark screen with a
// ring of dots in the middle of the layout, the brightest dot going round
// once a second. Untextured quads only, so it can be drawn before any image
// or font is ready (the very first frame of the process).

#include "platform/engine/draw_list.h"
#include "platform/core/math.h"

namespace ac {

inline constexpr int kLoadingDots = 12;
inline constexpr float kLoadingRingRadius = 36.0f;  // reference pixels, centre to dot centre
inline constexpr float kLoadingDotSize = 12.0f;     // reference pixels, a dot's side
inline constexpr Color kLoadingBackground{0.06f, 0.06f, 0.09f, 1.0f};
inline constexpr Color kLoadingDotColor{0.95f, 0.75f, 0.25f, 1.0f};

// Clears `out` (keeping its viewport) and fills it with the indicator as it
// is `seconds` after it first showed. The dots fade from full colour (the
// leading one) to a quarter of it behind.
void BuildLoadingIndicator(DrawList& out, double seconds);

// The reference-layout centre of dot `i` (0 at the top, clockwise).
Vec2 LoadingDotCentre(int i);

}  // namespace ac
