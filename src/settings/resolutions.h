#pragma once
// The window sizes the settings screen offers on a display of a given size.

#include "platform/core/math.h"

#include <vector>

namespace ac {

// The common desktop sizes from 800 x 600 up to the display's own size, in
// ascending order, ending with the display's own size (added when it is not
// one of them). A display smaller than 800 x 600 gets its own size alone.
std::vector<Vec2> DesktopResolutions(int displayWidth, int displayHeight);

}  // namespace ac
