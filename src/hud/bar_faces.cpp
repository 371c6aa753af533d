#include "hud/bar_faces.h"

#include "hud/versus_bar.h"
#include "platform/ui/image.h"

#include <string>

namespace ac {
namespace {

// A face the scene left empty keeps the icon's image.
void Show(const Ref<Image>& icon, const std::string& face) {
    if (icon && !face.empty() && icon->sprite != face) icon->sprite = face;
}

}  // namespace

void BarFaces::ShowFaces() {
    if (!Bar) return;
    const VersusBar& bar = *Bar;
    const float p = bar.BarPosition;
    if (p > RightAheadAbove) {
        Show(bar.RightSprite, bar.RightWinning);
        Show(bar.LeftSprite, bar.LeftLosing);
    } else if (p < LeftAheadBelow) {
        Show(bar.RightSprite, bar.RightLosing);
        Show(bar.LeftSprite, bar.LeftWinning);
    } else {
        Show(bar.RightSprite, bar.RightMiddle);
        Show(bar.LeftSprite, bar.LeftMiddle);
    }
}

}  // namespace ac
