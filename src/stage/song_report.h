#pragma once
// Writes the match figures of both score keepers and the versus bar into the
// engine's run report (printed by the headless runner): per side "Score",
// "ComboBreaks", "accuracy" (the shown percentage) and "TotalNotes" under
// "left" and "right", and the top-level "BarPosition". The lane controllers
// add their own counters beside them.

#include "platform/behaviour.h"
#include "platform/ref.h"

namespace ac {

class PlayerScore;
class PlayerScoreRight;
class VersusBar;

class SongReport final : public BehaviourOf<SongReport> {
public:
    Ref<PlayerScore> Left;
    Ref<PlayerScoreRight> Right;
    Ref<VersusBar> Bar;

    // Writes the current figures.
    void Write();

    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    struct Figures {
        float leftScore, leftBreaks, leftAccuracy, leftNotes;
        float rightScore, rightBreaks, rightAccuracy, rightNotes;
        float bar;
        bool operator==(const Figures&) const = default;
    };
    Figures Read() const;

    Figures written_{};
    bool hasWritten_ = false;
};

}  // namespace ac
