#include "hud/player_score.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "hud/number_format.h"
#include "lanes/player_chart.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace ac {

template <class Side>
void PlayerScoreT<Side>::AddScore(int id, Lanes& chart, int noteAmmount, float score, int comboBreak, float accuracy) {
    // The judge only reports for registered keepers; anything else is dropped
    // rather than indexing past the registry or into a dead keeper.
    if (id < 0 || id >= static_cast<int>(Scores.size())) return;
    Ref<Self> keeper = Scores[static_cast<std::size_t>(id)];
    if (!keeper) return;
    Self& k = *keeper;
    if (comboBreak >= 1) {
        k.CurrentCombo = k.CurrentCombo / 1.5f;
        k.RealCurrentCombo = 0.0f;
    }
    if (comboBreak >= 1) k.Streak = 0;
    if (noteAmmount >= 1) {
        k.Streak += noteAmmount;
        k.MaxCombo = std::max(k.MaxCombo, k.Streak);
        ++k.Judgements[static_cast<std::size_t>(k.JudgementOf(accuracy))];
    }
    k.CurrentCombo += static_cast<float>(noteAmmount);
    k.TotalNotes += static_cast<float>(noteAmmount);
    k.Score += (k.CurrentCombo + 1.0f) * score;
    k.ComboBreaks += static_cast<float>(comboBreak);
    k.AccuracyPercent += accuracy;
    k.FX(chart, k.AccuracyPercent, accuracy);
    SetTextScore.Fire();
}

template <class Side>
auto PlayerScoreT<Side>::JudgementOf(float accuracy) const -> Judgement {
    if (accuracy > SickThreshold) return Sick;
    if (accuracy > GoodThreshold) return Good;
    if (accuracy > BadThreshold) return Bad;
    return Shizzle;
}

template <class Side>
void PlayerScoreT<Side>::FX(Lanes& chart, float /*score*/, float currentHitAccuracy) {
    if (!(currentHitAccuracy > 0.0f)) return;
    Ref<ParticleSystem>* rank = nullptr;
    if (currentHitAccuracy > SickThreshold) {
        rank = &chart.RankTextSick;
    } else if (currentHitAccuracy > GoodThreshold) {
        rank = &chart.RankTextGood;
    } else if (currentHitAccuracy > BadThreshold) {
        rank = &chart.RankTextBad;
    } else if (currentHitAccuracy > ShizzleThreshold) {
        rank = &chart.RankTextShizzle;
    }
    if (rank && *rank) (*rank)->Emit(1);
}

template <class Side>
std::string PlayerScoreT<Side>::ScoreLine() const {
    const std::string score = FormatGroupedWhole(Score);
    const std::string breaks = FormatGeneral(ComboBreaks);
    const std::string accuracy = FormatTwoDecimals(ShownAccuracy()) + "%";
    if constexpr (Side::kIsLeft) {
        return "Score: " + score + " | Combo Breaks: " + breaks + " | Accuracy: " + accuracy;
    } else {
        // A song without a label (index outside the catalogue) shows the two
        // score lines alone instead of stacking them onto the old text.
        std::string line = "Score: " + score + " | Misses: " + breaks + "\nAccuracy: " + accuracy;
        if (const SongRow* song = SongOf(StoredSongIndex())) {
            return std::string(song->label) + "\n" + line;
        }
        return line;
    }
}

template <class Side>
void PlayerScoreT<Side>::SetText() {
    if (ScoreText) ScoreText->text = ScoreLine();
}

template <class Side>
void PlayerScoreT<Side>::OnStart() {
    if (LinkedChart) {
        const int slot = LinkedChart->ID;
        if (slot >= 0 && slot < static_cast<int>(Scores.size())) {
            Scores[static_cast<std::size_t>(slot)] = static_cast<Self*>(this);
        }
    }
    refresh_ = SetTextScore.Subscribe(*this, [this] { SetText(); });
    SetText();
}

template <class Side>
void PlayerScoreT<Side>::OnDestroy() {
    SetTextScore.Unsubscribe(refresh_);
    refresh_ = 0;
}

template class PlayerScoreT<LeftSide>;
template class PlayerScoreT<RightSide>;

}  // namespace ac
