/*
 * Drives the play options panel: stepped note speed and group volumes, on/off switches, and the
 * binding of keys or device controls to lanes. A step or toggle changes the setting, saves the
 * store and redraws everything through UpdateDisplay. Binding is a small state machine:
 * StartBinding loads a working copy, OnUpdate takes one press per lane from left to right, and
 * FinishBinding either saves the copy or drops it. Until then the player's stored controls stay as
 * they were.
 */
#include "settings/play_options.h"

#include "core/song_index.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/storage/store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "settings/volume_control.h"

#include <cmath>
#include <cstdio>

namespace ac {

namespace {

// Indexed by lane_, as is kLanesLeftToRight, so both must list the lanes in the same order.
constexpr std::array<const char*, 4> kLaneWords{"LEFT", "DOWN", "UP", "RIGHT"};

// Rounds instead of cutting off, so a float just under 0.29 still shows as 29%.
std::string Percent(float level) { return std::to_string(static_cast<int>(std::lround(level * 100.0f))) + "%"; }

void Show(const Ref<Text>& text, const std::string& words) {
    if (text) text->text = words;
}

// A key the binding screen takes for a lane: not Escape (it cancels) and not
// one of the pad keys, which devices press for the menus.
bool Bindable(Key key) { return key != Key::None && key != Key::Escape && (key < Key::PadLeft || key > Key::PadBack); }

// A device map as shown: each lane's controls joined by "/", lanes apart.
std::string Lanes(const PlayerControls& controls, DeviceKind kind) {
    std::string text;
    for (Direction lane : kLanesLeftToRight) {
        std::string group;
        for (int c : controls.DeviceMap(kind)[static_cast<std::size_t>(lane)]) {
            if (c == PlayerControls::kNone) continue;
            group += (group.empty() ? "" : "/") + DeviceControlName(c);
        }
        // A lane with no control shows "-", so the later lanes do not slide into its place.
        text += (text.empty() ? "" : "   ") + (group.empty() ? std::string("-") : group);
    }
    return text;
}

}  // namespace

// Tells a key that was never stored from one stored as 0: the first gives the caller's default,
// the second gives false.
bool PlayOptions::Switch(std::string_view key, bool absent) {
    const Store& s = store();
    return s.HasKey(key) ? s.GetInt(key) != 0 : absent;
}

void PlayOptions::OnStart() {
    if (Panel) Panel->SetActive(false);
    if (PromptText) PromptText->gameObject().SetActive(false);
    UpdateDisplay();
}

void PlayOptions::open() {
    if (Panel) Panel->SetActive(true);
    UpdateDisplay();
}

void PlayOptions::close() {
    // An unfinished binding is dropped first, which makes the buttons usable again and hides the
    // prompt.
    FinishBinding(false);
    if (Panel) Panel->SetActive(false);
}

void PlayOptions::StepNoteSpeed(int steps) {
    const float speed = ClampNoteSpeed(StoredNoteSpeed() + static_cast<float>(steps) * kNoteSpeedStep);
    store().SetFloat("NoteSpeed", speed);
    store().Save();
    UpdateDisplay();
}

void PlayOptions::StepGroup(AudioGroup group, int steps) {
    const float level = AudioSource::GroupVolume(group) + static_cast<float>(steps) * VolumeStep;
    // Kept on the steps: repeated tenths drift in float.
    VolumeControl::SetGroupVolume(group, std::round(level / VolumeStep) * VolumeStep);
    store().Save();
    UpdateDisplay();
}

void PlayOptions::Toggle(const char* key, bool absent) {
    // The default must be the one UpdateDisplay uses for the same key. For a missing key that
    // defaults to on, the first toggle stores 0.
    store().SetInt(key, Switch(key, absent) ? 0 : 1);
    store().Save();
    UpdateDisplay();
}

void PlayOptions::UpdateDisplay() {
    char speed[16];
    std::snprintf(speed, sizeof speed, "%.1fx", static_cast<double>(StoredNoteSpeed()));
    Show(NoteSpeedText, speed);
    Show(MusicText, Percent(AudioSource::GroupVolume(AudioGroup::Music)));
    Show(VocalsText, Percent(AudioSource::GroupVolume(AudioGroup::Vocals)));
    Show(EffectsText, Percent(AudioSource::GroupVolume(AudioGroup::Effects)));
    Show(MissSoundText, Switch("MissSound", true) ? "ON" : "OFF");
    Show(HitSoundsText, Switch("HitSounds", false) ? "ON" : "OFF");
    Show(ResumeCountText, Switch("ResumeCountdown", true) ? "ON" : "OFF");
    for (int player = 1; player <= 2; ++player) {
        // The player being bound sees the working copy, so each new lane shows before anything is
        // saved; the other player's line comes from the store.
        const PlayerControls& shown = binding() && player == player_ ? working_ : PlayerControls::Load(store(), player);
        const auto i = static_cast<std::size_t>(player - 1);
        Show(KeysText[i], shown.hasCustomKeys() ? shown.KeysText() : std::string("NONE"));
        Show(PadText[i],
             "PAD  " + Lanes(shown, DeviceKind::Controller) + "\nJOY  " + Lanes(shown, DeviceKind::Joystick));
    }
}

void PlayOptions::StartBinding(int player, bool devices) {
    if (player != 1 && player != 2) return;
    player_ = player;
    devices_ = devices;
    lane_ = 0;
    working_ = PlayerControls::Load(store(), player);
    // The buttons are switched off while presses are being read as bindings; FinishBinding
    // switches them on again.
    for (const Ref<Button>& b : Buttons) {
        if (b) b->interactable = false;
    }
    Ask();
}

void PlayOptions::Ask() {
    if (!PromptText) return;
    PromptText->text = std::string("PLAYER ") + std::to_string(player_) + ": press " +
                       (devices_ ? "a pad button" : "the key") + " for " + kLaneWords[lane_] + "   (Escape cancels)";
    PromptText->gameObject().SetActive(true);
}

// Does nothing when no binding is running, so close can call it every time. With keep false the
// working copy is not saved, and the stored controls remain.
void PlayOptions::FinishBinding(bool keep) {
    if (!binding()) return;
    if (keep) working_.Save(store(), player_);
    // Cleared before UpdateDisplay runs, so that neither player matches and both lines are read
    // from the store again.
    player_ = 0;
    for (const Ref<Button>& b : Buttons) {
        if (b) b->interactable = true;
    }
    if (PromptText) PromptText->gameObject().SetActive(false);
    UpdateDisplay();
}

void PlayOptions::OnUpdate() {
    const Input& in = input();
    if (!binding()) {
        // The back key (or a pad's B) closes the open panel.
        if (Panel && Panel->activeSelf() && in.MenuKeyDown(Key::Escape)) close();
        return;
    }
    // During a binding, Escape ends only the binding: this branch returns, and the panel stays
    // open.
    if (in.RawKeyDown(Key::Escape)) {
        FinishBinding(false);
        return;
    }
    const Direction lane = kLanesLeftToRight[lane_];
    bool taken = false;
    if (devices_) {
        const int control = in.AnyDeviceControlDown();
        if (control >= 0) {
            // Control numbers below kPadButtonCount go to the controller map, the rest to the
            // joystick map; a negative number means nothing was pressed.
            working_.BindControl(control < kPadButtonCount ? DeviceKind::Controller : DeviceKind::Joystick, lane,
                                 control);
            taken = true;
        }
    } else {
        // Stops at the first match, so if two keys go down in one frame the lower key value is
        // taken and the other is ignored.
        for (std::size_t k = 1; k < kKeyCount && !taken; ++k) {
            const Key key = static_cast<Key>(k);
            if (!Bindable(key) || !in.RawKeyDown(key)) continue;
            working_.BindKey(lane, key);
            taken = true;
        }
    }
    if (!taken) return;
    // Tested before Ask, because after the last lane lane_ is one past the end and has no word to
    // show. Only this path saves the working copy, so cancelling at the fourth lane loses the
    // first three as well.
    if (++lane_ == kLanesLeftToRight.size()) {
        FinishBinding(true);
        return;
    }
    UpdateDisplay();
    Ask();
}

}  // namespace ac
