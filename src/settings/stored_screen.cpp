#include "settings/stored_screen.h"

#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

bool ApplyStoredScreen(Engine& engine) {
    const Store& s = engine.store();
    if (!s.HasKey("ResolutionX") || !s.HasKey("ResolutionY")) return false;
    const int w = s.GetInt("ResolutionX");
    const int h = s.GetInt("ResolutionY");
    if (w <= 0 || h <= 0) return false;
    engine.SetResolution(w, h, s.GetInt("Fullscreen") == 1);
    return true;
}

}  // namespace ac
