#pragma once
// The combo counter by the player's lanes: the notes hit since the last
// combo break, read off the player's keeper as it reports. The keeper's own
// CurrentCombo only shrinks on a break, so the count is kept here.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace ac {

class PlayerScoreRight;
class Text;

class ComboCounter final : public BehaviourOf<ComboCounter> {
public:
    Ref<PlayerScoreRight> Keeper;
    Ref<Text> ComboText;
    int ShowFrom = 2;  // the text stays empty below this many hits in a row

    int combo() const { return combo_; }

    void OnStart() override;
    void OnDestroy() override;

private:
    // Called on each of the keeper's refreshes: a break resets the count,
    // then the hits of the same report count on.
    void Follow();
    void ShowCombo();

    EventToken refresh_ = 0;
    int combo_ = 0;
    float hitsSeen_ = 0.0f;    // the keeper's TotalNotes at the last refresh
    float breaksSeen_ = 0.0f;  // its ComboBreaks
};

}  // namespace ac
