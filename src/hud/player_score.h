#pragma once
// The score keepers: one per side. A keeper holds the side's score, combo,
// combo breaks and accuracy, shows them in one text, and plays the rank text
// of each judged hit. The judge and the arrows report every hit, miss and
// hold tick through the class-level AddScore, which finds the keeper by the
// reporting lane controller's ID.
//
// The twins differ only in their score line. Each class has its own registry
// and its own refresh event, so the two sides never touch each other.

#include "core/side.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

#include <array>
#include <string>
#include <vector>

namespace ac {

class Text;

// The refresh event's type: no arguments, no result.
using SetScore = Event<>;

template <class Side>
class PlayerScoreT : public BehaviourOf<typename Side::Score> {
public:
    using Self = typename Side::Score;
    using Lanes = typename Side::Lanes;

    Ref<Text> ScoreText;
    // Registry by lane-controller ID; slots are overwritten by the next keeper
    // of the same ID and never cleared.
    static inline std::array<Ref<Self>, 4> Scores{};
    Ref<Lanes> LinkedChart;
    int ID = 0;  // not read: registration uses LinkedChart's ID
    float Score = 0.0f;
    float CurrentCombo = 1.0f;      // divided by 1.5 on a break, never reset to 0
    float RealCurrentCombo = 1.0f;  // 0 after any break; nothing raises it
    float ComboBreaks = 0.0f;
    int ComboRank = 0;             // not used
    float AccuracyPercent = 1.0f;  // 1 + sum of hit accuracies
    float TotalNotes = 1.0f;       // 1 + number of hits
    // Every live keeper of the class rebuilds its text on this event.
    static inline SetScore SetTextScore;
    std::vector<std::string> RanksList{"???", "???2"};  // not used
    float SickThreshold = 0.95f;
    float GoodThreshold = 0.9f;
    float BadThreshold = 0.85f;
    float ShizzleThreshold = 0.7f;

    // The hits of the match by rank word, in the order of Judgement. A hit
    // at or below ShizzleThreshold shows no word but counts as a Shizzle,
    // the lowest one, so the counts add up to the hits.
    enum Judgement { Sick = 0, Good = 1, Bad = 2, Shizzle = 3 };
    std::array<int, 4> Judgements{};
    // Notes hit in a row since the last combo break, and the longest run.
    int Streak = 0;
    int MaxCombo = 0;

    // Applies one report to the keeper registered under `id` and refreshes
    // every keeper of the class. An id outside 0..3, or one without a live
    // keeper, changes nothing.
    //   noteAmmount: notes hit (0 or 1); score: base points; comboBreak: 0 or 1;
    //   accuracy: the hit's accuracy in 0..1 (0 for misses and hold ticks).
    static void AddScore(int id, Lanes& chart, int noteAmmount, float score, int comboBreak, float accuracy);
    // Rebuilds this keeper's score line.
    void SetText();
    // Emits one rank text on `chart` for a hit of accuracy currentHitAccuracy;
    // `score` (the new AccuracyPercent) is not used.
    void FX(Lanes& chart, float score, float currentHitAccuracy);

    // The rank word a hit of that accuracy counts under (see Judgements).
    Judgement JudgementOf(float accuracy) const;
    int hits() const { return Judgements[0] + Judgements[1] + Judgements[2] + Judgements[3]; }

    // The shown accuracy in percent: AccuracyPercent / TotalNotes * 100.
    float ShownAccuracy() const { return AccuracyPercent / TotalNotes * 100.0f; }
    // The score line as SetText writes it.
    std::string ScoreLine() const;

    void OnStart() override;
    void OnDestroy() override;

private:
    EventToken refresh_ = 0;
};

// The opponent's keeper: "Score: S | Combo Breaks: B | Accuracy: A%".
class PlayerScore final : public PlayerScoreT<LeftSide> {};

// The player's keeper: the song's label, then "Score: S | Misses: B", then
// "Accuracy: A%", on three lines.
class PlayerScoreRight final : public PlayerScoreT<RightSide> {};

extern template class PlayerScoreT<LeftSide>;
extern template class PlayerScoreT<RightSide>;

}  // namespace ac
