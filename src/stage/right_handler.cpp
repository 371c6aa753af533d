#include "stage/right_handler.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "platform/core/object.h"

namespace ac {

void RightHandler::checkHandler() {
    if (!IsCatalogueSong(StoredSongIndex()) || Rhandler.empty() || !Rhandler[0]) return;
    Rhandler[0]->SetActive(true);
}

void RightHandler::OnStart() { checkHandler(); }

}  // namespace ac
