#pragma once
// The run report's "match" section: whether the match is over, who won
// ("player", "opponent", or null while it runs), the player's final score
// (null while it runs), the best score stored for the song (null when none),
// and how often the pause menu was opened. At the end also the player's
// "grade", "newBest" (the score beat the stored best of the song on this
// difficulty) and "oldBest" (that best before); throughout, "judgements"
// (hits by rank word "Sick", "Good", "Bad", "Shizzle", and "Miss": the combo
// breaks the score line counts as misses) and "maxCombo".

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <nlohmann/json_fwd.hpp>

namespace ac {

class ChartSpawner;
class PauseUI;

nlohmann::json MatchSection(const ChartSpawner* spawner, const PauseUI* pause);

// Offers the section while the song scene lives; it keeps its last value
// when the scene goes.
class MatchReport final : public BehaviourOf<MatchReport> {
public:
    Ref<ChartSpawner> Spawner;
    Ref<PauseUI> Pause;

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace ac
