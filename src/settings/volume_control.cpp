#include "settings/volume_control.h"

#include "hud/number_format.h"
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

void VolumeControl::OnStart() {
    Store& s = store();
    if (s.HasKey("Volume")) {
        SetVolume(s.GetFloat("Volume"));
    } else {
        s.SetFloat("Volume", 1.0f);
        SetVolume(0.5f);
    }
}

void VolumeControl::OnUpdate() {
    const Input& in = input();
    // Digits typed into a text field (the editor's numbers) are not volume presses.
    if (ui().typingInTextField()) return;
    // Raising wins when both kinds are pressed in one frame.
    float target = Volume;
    bool changed = true;
    if (in.GetKeyDown(Key::Equals) || in.GetKeyDown(Key::Alpha9)) {
        target = Volume + VolumeStep;
    } else if (in.GetKeyDown(Key::Minus) || in.GetKeyDown(Key::Alpha8)) {
        target = Volume - VolumeStep;
    } else {
        changed = false;
    }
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
