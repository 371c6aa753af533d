#pragma once

// The render model (platform/render/): what the stage shows, kept as plain
// state on behaviours. Both backends share it; the SDL backend draws it, the
// headless backend only keeps it so tests can look at sprite colours, line
// points, live particles and animator states.
//
// Screen points are in the reference layout: 1280 x 720 pixels, origin at the
// bottom-left corner, +y up (the same frame as the UI, see ui/ui_system.h).
// The SDL backend scales that layout to the window and letterboxes it.

namespace ac {

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

}  // namespace ac
