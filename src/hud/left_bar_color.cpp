#include "hud/left_bar_color.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "platform/ui/image.h"

namespace ac {

void LeftBarColor::checkBarColor() {
    const std::optional<int> group = OpponentGroup(StoredSongIndex());
    if (!group || !LBar) return;
    const auto k = static_cast<std::size_t>(StageOfGroup(*group).leftBarColour);
    if (k < LeftBarColour.size()) LBar->color = LeftBarColour[k];
}

void LeftBarColor::OnStart() { checkBarColor(); }

}  // namespace ac
