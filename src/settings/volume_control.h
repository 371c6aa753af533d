#pragma once
// The master volume: applied to the mixer's "MainVolume" when the scene
// starts, stepped by the plus / 9 and minus / 8 keys, shown for two seconds
// after each change.

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <array>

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

    // The music, vocals and effects levels (0 to 1, 1 when absent), stored
    // as "MusicVolume", "VocalsVolume" and "EffectsVolume" and applied to the
    // sources of each group by every volume control as its scene starts.
    struct GroupKey {
        AudioGroup group;
        const char* key;
    };
    static const std::array<GroupKey, 3> kGroupKeys;
    static void ApplyGroupVolumes();
    // Applies and stores one level (not saved here).
    static void SetGroupVolume(AudioGroup group, float volume);
    float shownSeconds() const { return activetime; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void SetVolume(float volume);

    float Volume = 0.0f;
    float activetime = 0.0f;
};

}  // namespace ac
