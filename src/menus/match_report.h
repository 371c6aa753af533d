#pragma once
// The run report's "match" section: whether the match is over, who won
// ("player", "opponent", or null while it runs), the player's final score
// (null while it runs), the best score stored for the song (null when none),
// and how often the pause menu was opened.

#include "platform/behaviour.h"
#include "platform/ref.h"

#include <nlohmann/json_fwd.hpp>

namespace ac {

class ChartSpawner;
class PauseUI;

nlohmann::json MatchSection(const ChartSpawner* spawner, const PauseUI* pause);

// Keeps the section up to date in the engine's report while the song scene
// runs, and writes it a last time when the scene goes.
class MatchReport final : public BehaviourOf<MatchReport> {
public:
    Ref<ChartSpawner> Spawner;
    Ref<PauseUI> Pause;

    void Write();

    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    bool over_ = false;
    int pauses_ = -1;
};

}  // namespace ac
