#pragma once
// The settings screen's play options panel: note speed, the music, vocals
// and effects levels, the miss and hit sounds, the resume count, and each
// player's own keys and pad lanes.
//
// Binding: bindKeys(player) asks for the key of each lane in turn (Left,
// Down, Up, Right), mapPad(player) for a control of a game controller or a
// joystick; Escape cancels and leaves what was stored. A key (or control)
// already serving another lane of the player changes places with this lane's
// old one, so none serves two. The result is stored at once. Otherwise
// Escape (or a pad's B) closes the panel.
//
// Stored: "NoteSpeed" (float, 0.5 to 3), "MusicVolume", "VocalsVolume",
// "EffectsVolume" (floats 0 to 1), "MissSound" (1 on, absent on),
// "HitSounds" (1 on, absent off), "ResumeCountdown" (1 on, absent on), and
// the players' controls (core/player_controls.h).

#include "core/player_controls.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <array>
#include <string>
#include <vector>

namespace ac {

class Button;
class GameObject;
class Text;

class PlayOptions final : public BehaviourOf<PlayOptions> {
public:
    Ref<GameObject> Panel;  // shown by open, hidden by close
    Ref<Text> NoteSpeedText;
    Ref<Text> MusicText;
    Ref<Text> VocalsText;
    Ref<Text> EffectsText;
    Ref<Text> MissSoundText;
    Ref<Text> HitSoundsText;
    Ref<Text> ResumeCountText;
    std::array<Ref<Text>, 2> KeysText;  // players 1 and 2
    std::array<Ref<Text>, 2> PadText;
    Ref<Text> PromptText;              // the binding's question
    std::vector<Ref<Button>> Buttons;  // not pressable while a binding asks
    float VolumeStep = 0.1f;

    // Button handlers.
    void open();
    void close();
    void noteSpeedDown() { StepNoteSpeed(-1); }
    void noteSpeedUp() { StepNoteSpeed(1); }
    void musicDown() { StepGroup(AudioGroup::Music, -1); }
    void musicUp() { StepGroup(AudioGroup::Music, 1); }
    void vocalsDown() { StepGroup(AudioGroup::Vocals, -1); }
    void vocalsUp() { StepGroup(AudioGroup::Vocals, 1); }
    void effectsDown() { StepGroup(AudioGroup::Effects, -1); }
    void effectsUp() { StepGroup(AudioGroup::Effects, 1); }
    void toggleMissSound() { Toggle("MissSound", true); }
    void toggleHitSounds() { Toggle("HitSounds", false); }
    void toggleResumeCountdown() { Toggle("ResumeCountdown", true); }
    void bindKeys(int player) { StartBinding(player, false); }
    void mapPad(int player) { StartBinding(player, true); }
    void bindKeys1() { bindKeys(1); }
    void bindKeys2() { bindKeys(2); }
    void mapPad1() { mapPad(1); }
    void mapPad2() { mapPad(2); }

    bool binding() const { return player_ != 0; }
    // The stored switch, with its value when absent.
    static bool Switch(std::string_view key, bool absent);

    void OnStart() override;
    void OnUpdate() override;

    void UpdateDisplay();

private:
    void StepNoteSpeed(int steps);
    void StepGroup(AudioGroup group, int steps);
    void Toggle(const char* key, bool absent);
    void StartBinding(int player, bool devices);
    void FinishBinding(bool keep);
    void Ask();

    int player_ = 0;  // 1 or 2 while binding
    bool devices_ = false;
    std::size_t lane_ = 0;  // into kLanesLeftToRight
    PlayerControls working_;
};

}  // namespace ac
