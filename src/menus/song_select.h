#pragma once
// What the song list tells of the song in focus: its name and opponent, the
// opponent's and the stage's pictures, tempo, length, the notes and the
// difficulty rating of each difficulty's chart, and the best score, accuracy
// and grade stored for the chosen difficulty; and a preview of it: the
// instrumental from its first chorus, faded in over FadeSeconds when the song
// takes the focus and out when the focus moves on. Locked songs preview too.
//
// A song has the focus when the keyboard focus is on one of its item's
// buttons, or when the pointer has rested on its item for RestSeconds. Before
// either the panel shows the song played last, silently.

#include "core/chart_rating.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ac {

class AudioSource;
class GameObject;
class Image;
class Text;

class SongSelect final : public BehaviourOf<SongSelect> {
public:
    // Song index -> its list item, whose descendants count as the song's.
    std::vector<Ref<GameObject>> Items;
    // Song index -> the opponent's picture and the stage picture.
    std::vector<std::string> OpponentArt;
    std::vector<std::string> StageArt;
    std::vector<std::string> OpponentNames;

    Ref<Text> NameText;
    Ref<Text> OpponentText;
    Ref<Image> OpponentImage;
    Ref<Image> StageImage;
    Ref<Text> TempoText;     // "BPM: 126 | Length: 1:38"
    Ref<Text> NotesText;     // "Notes: 70 normal, 140 hard"
    Ref<Text> RatingText;    // "Rating: 2.1 normal, 3.4 hard"
    Ref<Text> BestText;      // "Best score (Normal): ..."
    Ref<Text> AccuracyText;  // "Best accuracy: ..."
    Ref<Text> GradeText;     // "Best grade: ..."
    Ref<Image> GradeImage;
    Ref<GameObject> LockedMark;  // shown for a locked song

    // Two sources, so one song fades out while the next fades in.
    std::array<Ref<AudioSource>, 2> Previews;
    float FadeSeconds = 0.5f;
    float RestSeconds = 0.25f;

    // The song whose details are shown; the one previewed (none yet).
    int shownSong() const { return shown_; }
    std::optional<int> previewSong() const { return previewing_; }
    // The chart facts of a song and difficulty, read once.
    const ChartFacts& Facts(int song, int difficulty);
    // Where the preview of a song starts (seconds).
    float PreviewStart(int song) const;

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::optional<int> SongOf(const GameObject* object) const;
    std::optional<int> FocusedSong();
    void Show(int song);
    void StartPreview(int song);
    void Fade(float dt);

    int shown_ = -1;
    int shownDifficulty_ = -1;
    std::optional<int> previewing_;
    int current_ = 0;  // which of Previews plays the song in focus
    bool pointerSeen_ = false;
    std::optional<int> hovered_;
    float hoveredFor_ = 0.0f;
    std::vector<std::array<std::optional<ChartFacts>, 2>> facts_;
};

}  // namespace ac
