#include "hud/right_bar_color.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "platform/ui/image.h"

namespace ac {

void RightBarColor::checkBarColor() {
    if (!IsCatalogueSong(StoredSongIndex()) || !RBar || RightBarColour.empty()) return;
    RBar->color = RightBarColour[0];
}

void RightBarColor::OnStart() { checkBarColor(); }

}  // namespace ac
