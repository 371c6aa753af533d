#include "stage/left_handler.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "platform/core/object.h"

namespace ac {

void LeftHandler::checkHandler() {
    const std::optional<int> group = OpponentGroup(StoredSongIndex());
    if (!group) return;
    const int shown = StageOfGroup(*group).leftHandler;
    for (int i = 0; i < kLeftHandlersUsed && static_cast<std::size_t>(i) < Lhandler.size(); ++i) {
        if (Lhandler[static_cast<std::size_t>(i)]) Lhandler[static_cast<std::size_t>(i)]->SetActive(i == shown);
    }
}

void LeftHandler::OnStart() { checkHandler(); }

}  // namespace ac
