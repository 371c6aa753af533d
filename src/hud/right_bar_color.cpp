#include "hud/right_bar_color.h"

#include "platform/ui/image.h"
#include "stage/song_catalogue.h"

namespace ac {

void RightBarColor::checkBarColor() {
    if (!IsCatalogueSong(StoredSongIndex()) || !RBar || RightBarColour.empty()) return;
    RBar->color = RightBarColour[0];
}

void RightBarColor::OnStart() { checkBarColor(); }

}  // namespace ac
