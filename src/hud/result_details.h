#pragma once
// What a result panel says beyond the score line, written when the panel is
// shown (the match end shows it after it stored the bests): the hits by rank
// word and the misses, the longest combo, the grade as its picture and
// letter, "NEW BEST" with the best it beat, the song's best on this
// difficulty, and the hit-error graph. Every field may be absent.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <array>
#include <string>

namespace ac {

class ChartSpawner;
class GameObject;
class HitErrorGraph;
class Image;
class PlayerChartRight;
class PlayerScoreRight;
class Text;

// The picture of a grade letter ("art/grades/s" for "S"); empty for a text off the scale.
std::string GradePicture(const std::string& grade);

class ResultDetails final : public BehaviourOf<ResultDetails> {
public:
    Ref<ChartSpawner> Spawner;
    Ref<PlayerScoreRight> Keeper;
    Ref<PlayerChartRight> Lanes;
    // Counts of Sick, Good, Bad, Shizzle and Miss, in that order.
    std::array<Ref<Text>, 5> JudgementTexts;
    Ref<Text> ComboText;      // "Max combo: N"
    Ref<Image> GradeImage;    // the grade's picture
    Ref<Text> GradeText;      // "Grade: S"
    Ref<GameObject> NewBest;  // shown when the score beat the stored best
    Ref<Text> NewBestText;    // "NEW BEST! Old best: ..."
    Ref<Text> BestText;       // the stored best of the song on this difficulty
    Ref<HitErrorGraph> Graph;

    void Fill();

protected:
    void OnEnable() override { Fill(); }
};

}  // namespace ac
