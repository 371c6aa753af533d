#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/audio/mixer.h"

namespace ac {

class AudioClip;

// The volume groups a source may belong to, each with its own level for the
// whole run on top of the source's volume (and under the master volume).
enum class AudioGroup : std::uint8_t { None, Music, Vocals, Effects };

// Plays clips through the mixer: one main clip (play, schedule, pause,
// resume, stop, seek) plus any number of one-shots over it.
//
// The fields are plain values that the scene and the game set at any time;
// the source hands them to the mixer on each of its calls and after every
// frame's updates (OnLateUpdate), so a volume changed in OnUpdate is heard
// from that frame's audio on. Giving the source another clip stops what it
// played, as a new clip must be started.
//
// Deactivating the object (or disabling the source) stops it, one-shots
// included; destroying it frees its voices. A clone plays nothing until told.
class AudioSource : public BehaviourOf<AudioSource> {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // linear, used clamped to [0, 1]
    bool mute = false;    // silences the main clip and the one-shots; they go on playing
    bool loop = false;
    bool playOnAwake = false;  // Play() whenever the source becomes active and enabled
    AudioGroup group = AudioGroup::None;

    // The level of a group, 0 to 1 (1 at start; None is always 1). Sources
    // pick a change up after the frame's updates.
    static float GroupVolume(AudioGroup group);
    static void SetGroupVolume(AudioGroup group, float volume);

    // The engine's mixer (ac::audio()), looked up on first use.
    AudioSource() = default;
    // A given mixer (tests, tools).
    explicit AudioSource(Mixer& mixer) : mixer_(&mixer) {}
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Starts the clip: from the paused position when it was paused, otherwise
    // from the time set while stopped (0 by default). On a playing source it
    // starts over from 0. Without a clip nothing happens.
    void Play();
    // Starts the clip when the audio clock reaches `dspTime` (seconds), sample
    // exact; it counts as playing from this call on.
    void PlayScheduled(double dspTime);
    // Pause and UnPause also hold and resume the one-shots. Pausing during the
    // wait of a scheduled start holds the rest of the wait.
    void Pause();
    void UnPause();
    // Stops the clip and the one-shots; the time goes back to 0.
    void Stop();
    // True from Play or PlayScheduled until the clip ends (not looping), the
    // source is stopped or paused, or it gets another clip.
    bool isPlaying() const;
    // Seconds into the clip: where it plays, stands paused or (scheduled) will
    // start; while stopped, where the next Play starts (0 after the clip ended).
    float time() const;
    // Where the listener is in the clip at the start of this frame, while it
    // plays or stands paused: time() less what the device still holds (see
    // Mixer::HeardPosition); in double, as the clocks that follow it need.
    // Otherwise time().
    double heardTime() const;
    // Clamped to [0, clip length]. Seeks at once when playing or paused.
    void SetTime(float seconds);

    // Plays `oneShot` once over whatever plays, at volume * volumeScale. It
    // does not change the main clip, isPlaying or time.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // One-shots of this source in that state (a paused one-shot keeps its place).
    int oneShotsIn(VoiceState state) const;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceHandle voice;
        float scale = 1.0f;
    };

    Mixer& mixer();
    float gain() const;
    static inline std::array<float, 4> groupVolumes_{1.0f, 1.0f, 1.0f, 1.0f};
    // Brings the mixer in line with the fields; drops voices that are done.
    void Sync();
    void StartVoice(double dspTime);
    void StopVoices();
    bool ownVoice() const;  // a main voice that still plays this source's clip

    Mixer* mixer_ = nullptr;
    // Playback state; never copied to a clone.
    VoiceHandle voice_;
    const AudioClip* voiceClip_ = nullptr;  // what voice_ plays, for telling a clip change
    float sentGain_ = -1.0f;
    bool sentLoop_ = false;
    double stoppedTime_ = 0.0;  // where the next Play starts while stopped
    std::vector<OneShot> oneShots_;
};

}  // namespace ac
