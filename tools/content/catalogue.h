#pragma once
// The twenty songs and the seven opponent groups' styles.

#include "score.h"

#include <vector>

namespace ac::gen {

std::vector<SongPlan> SongCatalogue();
const GroupStyle& StyleOfGroup(int group);
const VoiceStyle& PlayerVoice();

}  // namespace ac::gen
