#pragma once
// The songs of core/song_table.h as the generator plans them, and the
// opponent groups' styles.

#include "score.h"

#include <vector>

namespace ac::gen {

std::vector<SongPlan> SongCatalogue();
const GroupStyle& StyleOfGroup(int group);
const VoiceStyle& PlayerVoice();

}  // namespace ac::gen
