#include "hud/combo_counter.h"

#include "hud/number_format.h"
#include "hud/player_score.h"
#include "platform/ui/text.h"

namespace ac {

void ComboCounter::OnStart() {
    if (Keeper) {
        hitsSeen_ = Keeper->TotalNotes;
        breaksSeen_ = Keeper->ComboBreaks;
    }
    refresh_ = PlayerScoreRight::SetTextScore.Subscribe(*this, [this] { Follow(); });
    ShowCombo();
}

void ComboCounter::OnDestroy() {
    PlayerScoreRight::SetTextScore.Unsubscribe(refresh_);
    refresh_ = 0;
}

void ComboCounter::Follow() {
    if (!Keeper) return;
    const PlayerScoreRight& k = *Keeper;
    if (k.ComboBreaks > breaksSeen_) combo_ = 0;
    if (k.TotalNotes > hitsSeen_) combo_ += static_cast<int>(k.TotalNotes - hitsSeen_ + 0.5f);
    hitsSeen_ = k.TotalNotes;
    breaksSeen_ = k.ComboBreaks;
    ShowCombo();
}

void ComboCounter::ShowCombo() {
    if (!ComboText) return;
    ComboText->text = combo_ >= ShowFrom ? FormatGroupedWhole(static_cast<float>(combo_)) + "\nCOMBO" : "";
}

}  // namespace ac
