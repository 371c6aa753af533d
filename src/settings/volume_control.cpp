#include "settings/volume_control.h"

#include "hud/number_format.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/audio/mixer.h"
#include "platform/core/object.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <string>

namespace ac {

namespace {
constexpr float kSilentVolume = 0.01f;
constexpr float kSilenceDb = -999.0f;
constexpr float kShowSeconds = 2.0f;
}  // namespace

float VolumeControl::Decibels(float volume) {
    if (volume <= kSilentVolume) return kSilenceDb;
    return -25.0f + 26.0f * volume;
}

const std::array<VolumeControl::GroupKey, 3> VolumeControl::kGroupKeys{{
    {AudioGroup::Music, "MusicVolume"},
    {AudioGroup::Vocals, "VocalsVolume"},
    {AudioGroup::Effects, "EffectsVolume"},
}};

void VolumeControl::ApplyGroupVolumes() {
    const Store& s = store();
    for (const GroupKey& g : kGroupKeys) {
        AudioSource::SetGroupVolume(g.group, s.HasKey(g.key) ? s.GetFloat(g.key) : 1.0f);
    }
}

void VolumeControl::SetGroupVolume(AudioGroup group, float volume) {
    for (const GroupKey& g : kGroupKeys) {
        if (g.group != group) continue;
        AudioSource::SetGroupVolume(group, volume);
        store().SetFloat(g.key, AudioSource::GroupVolume(group));
    }
}

void VolumeControl::OnStart() {
    Store& s = store();
    if (s.HasKey("Volume")) {
        SetVolume(s.GetFloat("Volume"));
    } else {
        s.SetFloat("Volume", 1.0f);
        SetVolume(0.5f);
    }
    ApplyGroupVolumes();
}

void VolumeControl::OnUpdate() {
    const Input& in = input();
    // Digits typed into a text field (the editor's numbers) are not volume
    // presses; the display still hides on time.
    const bool typing = ui().typingInTextField();
    // Raising wins when both kinds are pressed in one frame. Plus is the key
    // that carries it: = on most keyboards, a + key of its own on some, and
    // the keypad's.
    const bool raise = in.GetKeyDown(Key::Equals) || in.GetKeyDown(Key::Plus) || in.GetKeyDown(Key::KeypadPlus) ||
                       in.GetKeyDown(Key::Alpha9);
    const bool lower = in.GetKeyDown(Key::Minus) || in.GetKeyDown(Key::Alpha8);
    const bool changed = !typing && (raise || lower);
    const float target = raise ? Volume + VolumeStep : Volume - VolumeStep;
    if (changed) {
        SetVolume(std::clamp(target, 0.0f, 1.0f));
        if (VolumeText) VolumeText->text = "Volume: " + FormatTwoDecimals(Volume * 100.0f);
        if (VolumeObject) VolumeObject->SetActive(true);
        activetime = 0.0f;
    }
    if (VolumeObject && VolumeObject->activeSelf()) {
        activetime += time().deltaTime();
        if (activetime > kShowSeconds) VolumeObject->SetActive(false);
    }
}

void VolumeControl::SetVolume(float volume) {
    Volume = volume;
    if (Mixer) Mixer->SetFloat(ac::Mixer::kMainVolume, Decibels(volume));
    store().SetFloat("Volume", volume);
}

}  // namespace ac
