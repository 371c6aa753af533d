#pragma once
// The master volume: applied to the mixer's "MainVolume" when the scene
// starts, stepped by the plus / 9 and minus / 8 keys, shown for two seconds
// after each change.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class GameObject;
class Mixer;
class Text;

class VolumeControl final : public BehaviourOf<VolumeControl> {
public:
    ac::Mixer* Mixer = nullptr;  // the engine's mixer; it outlives every scene
    Ref<Text> VolumeText;
    Ref<GameObject> VolumeObject;
    float VolumeStep = 0.05f;

    // Silence below this volume, else a linear map from -25 dB at 0 to +1 dB at 1.
    static float Decibels(float volume);

    float volume() const { return Volume; }
    float shownSeconds() const { return activetime; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void SetVolume(float volume);

    float Volume = 0.0f;
    float activetime = 0.0f;
};

}  // namespace ac
