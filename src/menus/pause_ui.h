#pragma once
// The song scene's pause menu. Escape (or the on-screen pause button) freezes
// the match: time scale 0, both lane controllers off, the music and voices
// paused on the audio clock; the panel's entries are chosen with Up, Down and
// Return or by touch. Keys do nothing during the scene's first second. Once
// the match is over the menu no longer opens and Escape leaves for the song
// list (closing the rate panel first when it is up). Losing the window's
// focus pauses a running match, as players expect.

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "playback/pause_menu_view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ac {

class AudioClip;
class ChartSpawner;
class PlayerChart;
class PlayerChartRight;
class Text;
struct TestPlayRequest;

class PauseUI final : public BehaviourOf<PauseUI>, public PauseMenuView {
public:
    std::vector<Ref<AudioSource>> MusicAndVoxSources;  // paused and resumed together
    Ref<PlayerChart> Players;                          // left lane controller
    Ref<PlayerChartRight> Playerss;                    // right lane controller
    Ref<ChartSpawner> chartSpawneer;
    Ref<GameObject> PauseMenu;        // shown exactly while the game is paused
    std::vector<Ref<Text>> Elements;  // the entries, in entry order
    Color DefaultColor;
    Color HighlightColor;
    Ref<AudioSource> Source;            // menu sounds; none: silent
    std::shared_ptr<AudioClip> Select;  // opening the menu, moving the selection
    std::shared_ptr<AudioClip> Back;    // closing the menu
    // Leaving the menu by resume counts 3, 2, 1 in CountdownText, a beat of
    // the song each, before the match goes on; Escape, the pause button or a
    // lost focus during the count bring the menu back.
    bool ResumeCountdown = false;
    Ref<Text> CountdownText;

    // Resume entry, on-screen pause button, Escape.
    void PauseOrUnpause();
    // Reloads the current scene.
    void restartGame();
    // Leaves for the song list through the transition scene.
    void BackToMenu();
    // From a test of the editor's chart: the editor again, the stored song as it was.
    void BackToEditor(const TestPlayRequest& test);
    // The quit entry.
    void QuitGame();

    // The panel is shown, or the resume count runs: the match stands still.
    bool MenuShown() const override;
    bool countingIn() const { return counting_; }
    int index() const { return Index; }
    // Times the menu was opened in this scene (run report).
    int pauses() const { return pauses_; }

    void OnUpdate() override;

private:
    Color GetHighlight() const;
    void RunEntry(int entry);
    void Play(const std::shared_ptr<AudioClip>& clip);
    bool MatchOver() const;
    bool PanelShown() const;
    void Freeze(bool frozen);
    void StartCountdown();
    void StopCountdown();
    void TickCountdown();

    std::string MenuScene = "SongsList";  // kept for the scene data; nothing reads it
    std::int32_t Index = 0;
    float t = 0.0f;  // seconds since the first frame, counted to just past 1
    int pauses_ = 0;
    bool counting_ = false;
    double beatSeconds_ = 0.5;
    double countLeft_ = 0.0;  // real seconds
    double countTotal_ = 0.0;
    int shownCount_ = 0;
};

}  // namespace ac
