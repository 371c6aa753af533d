#pragma once
// Suggestions on the timeline (N): faint marks where the waveform's track
// has onsets and, for songs with a lyric sheet, where the edited side sings
// a syllable. F fills the selection from them for a first draft: a note on
// the grid step of each mark, the lanes taken in turn and a lane skipped
// while it still holds a note too close for the game's spacing.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class AudioClip;
class ChartEditor;
class GameObject;
class SaveLoadChartButton;
class SpriteRenderer;

class OnsetMarks final : public BehaviourOf<OnsetMarks> {
public:
    Ref<ChartEditor> Editor;
    Ref<SaveLoadChartButton> SaveLoad;  // its chart name tells whose syllables
    Ref<GameObject> MarkTemplate;       // a plain sprite; its x, width and depth are kept
    Color OnsetColor{0.6f, 1.0f, 0.7f, 0.35f};
    Color SyllableColor{1.0f, 0.8f, 0.4f, 0.45f};
    int MaxMarks = 400;

    bool shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }
    // Song seconds of the onsets and of the syllables, each in order.
    const std::vector<double>& onsets();
    const std::vector<double>& syllables();
    // Notes added to the selection from the marks in it.
    int FillSelection();

    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    struct Mark {
        Ref<GameObject> object;
        Ref<SpriteRenderer> sprite;
    };
    bool shown_ = false;
    const AudioClip* onsetsOf_ = nullptr;
    std::vector<double> onsets_;
    int syllablesOf_ = -2;
    bool syllablesLeft_ = false;
    std::vector<double> syllables_;
    std::vector<Mark> pool_;
    std::size_t placed_ = 0;
};

}  // namespace ac
