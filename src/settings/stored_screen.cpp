#include "settings/stored_screen.h"

#include <algorithm>
#include <string>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/storage/store.h"
#include "settings/resolutions.h"

namespace ac {

bool ApplyStoredScreen(Engine& engine) {
    const Store& s = engine.store();
    if (!s.HasKey("ResolutionX") || !s.HasKey("ResolutionY")) return false;
    const int w = s.GetInt("ResolutionX");
    const int h = s.GetInt("ResolutionY");
    if (w <= 0 || h <= 0) return false;
    // Only a size the settings screen offers on this display: a stored file
    // may name any, and a window of 100,000 pixels is no window.
    const DisplayInfo display = engine.backend().Display();
    const std::vector<Vec2> offered = DesktopResolutions(display.width, display.height);
    if (std::find(offered.begin(), offered.end(), Vec2{static_cast<float>(w), static_cast<float>(h)}) ==
        offered.end()) {
        LogLine("Stored window size " + std::to_string(w) + "x" + std::to_string(h) + " is not one the " +
                std::to_string(display.width) + "x" + std::to_string(display.height) +
                " display offers; the window keeps its default size");
        return false;
    }
    engine.SetResolution(w, h, s.GetInt("Fullscreen") == 1);
    return true;
}

}  // namespace ac
