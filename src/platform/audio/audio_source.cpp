/*
 * Keeps one main voice and a list of one-shot voices in the mixer in step with plain fields that
 * may change at any time. Sync is the hub: the control calls run it first and OnLateUpdate runs it
 * again, so finished or outdated voices are gone before anything new is decided. While there is no
 * main voice, stoppedTime_ holds the next start position, which StartVoice hands to the mixer.
 * Enabling and disabling the component map to Play and Stop.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

namespace ac {

// Copies the settings and the mixer but no voice handles; otherwise destroying the clone would
// stop the voices of the original.
AudioSource::AudioSource(const AudioSource& other)
    : BehaviourOf<AudioSource>(other),
      clip(other.clip),
      volume(other.volume),
      mute(other.mute),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      group(other.group),
      mixer_(other.mixer_) {}

AudioSource::~AudioSource() {
    // Normally OnDestroy has freed the voices already; a source that never
    // joined a scene frees them here. mixer_ is set whenever a voice exists.
    if (mixer_ != nullptr) StopVoices();
}

Mixer& AudioSource::mixer() {
    if (mixer_ == nullptr) mixer_ = &ac::audio();
    return *mixer_;
}

float AudioSource::gain() const {
    // The negated comparison also catches NaN, which std::min would let through to the mixer.
    if (mute || !(volume > 0.0f)) return 0.0f;
    // The volume is capped before the group level applies: volume 3 in a group at 0.5 gives 0.5,
    // not 1.5.
    return std::min(volume, 1.0f) * GroupVolume(group);
}

float AudioSource::GroupVolume(AudioGroup group) { return groupVolumes_[static_cast<std::size_t>(group)]; }

void AudioSource::SetGroupVolume(AudioGroup group, float volume) {
    if (group == AudioGroup::None) return;
    // std::clamp would pass NaN on, so values that are not finite fall back to full level.
    groupVolumes_[static_cast<std::size_t>(group)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

// Compares addresses only. A clip replaced or set to null no longer matches, which is how Sync
// notices the change.
bool AudioSource::ownVoice() const { return voice_ && voiceClip_ == clip.get(); }

void AudioSource::Sync() {
    const float g = gain();
    if (voice_ || !oneShots_.empty()) {
        Mixer& m = mixer();
        if (voice_) {
            const VoiceState state = m.State(voice_);
            // A main voice that has ended is still stopped explicitly to give it up, while
            // one-shots are started with releaseWhenDone and are dropped once the mixer no longer
            // knows them.
            if (state == VoiceState::None || state == VoiceState::Ended || !ownVoice()) {
                m.Stop(voice_);
                voice_ = {};
                voiceClip_ = nullptr;
                stoppedTime_ = 0.0;
            }
        }
        std::erase_if(oneShots_, [&](const OneShot& shot) { return m.State(shot.voice) == VoiceState::None; });
        // Gain is sent only when it changed. One-shots keep their own scale: gain 0.5 with scale
        // 0.4 sends 0.2.
        if (g != sentGain_) {
            if (voice_) m.SetVolume(voice_, g);
            for (const OneShot& shot : oneShots_) m.SetVolume(shot.voice, g * shot.scale);
        }
        if (voice_ && loop != sentLoop_) m.SetLoop(voice_, loop);
    }
    // Recorded even when no voice exists, since a voice started later gets the current gain and
    // loop in its Play call.
    sentGain_ = g;
    sentLoop_ = loop;
}

void AudioSource::StartVoice(double dspTime) {
    const VoiceHandle voice =
        mixer().Play(clip, {.dspTime = dspTime, .position = stoppedTime_, .volume = gain(), .loop = loop});
    // On failure stoppedTime_ is kept, so another attempt starts at the same position.
    if (!voice) return;
    voice_ = voice;
    voiceClip_ = clip.get();
    stoppedTime_ = 0.0;
}

void AudioSource::StopVoices() {
    Mixer& m = mixer();
    if (voice_) m.Stop(voice_);
    voice_ = {};
    voiceClip_ = nullptr;
    for (const OneShot& shot : oneShots_) m.Stop(shot.voice);
    oneShots_.clear();
}

void AudioSource::Play() {
    Sync();
    if (!clip) return;
    // Resuming goes through UnPause, so paused one-shots continue together with the main clip.
    if (voice_ && mixer().State(voice_) == VoiceState::Paused) {
        UnPause();
        return;
    }
    if (voice_) {  // playing: start over
        mixer().Stop(voice_);
        voice_ = {};
        stoppedTime_ = 0.0;
    }
    // The negative time stands for an immediate start; PlayScheduled clamps its times to 0 or more
    // and so cannot produce it by accident.
    StartVoice(-1.0);
}

void AudioSource::PlayScheduled(double dspTime) {
    Sync();
    if (!clip) return;
    if (voice_) {
        mixer().Stop(voice_);
        voice_ = {};
        stoppedTime_ = 0.0;
    }
    StartVoice(std::max(0.0, dspTime));
}

void AudioSource::Pause() {
    Sync();
    if (voice_) mixer().Pause(voice_);
    for (const OneShot& shot : oneShots_) mixer().Pause(shot.voice);
}

void AudioSource::UnPause() {
    Sync();
    if (voice_) mixer().Resume(voice_);
    for (const OneShot& shot : oneShots_) mixer().Resume(shot.voice);
}

void AudioSource::Stop() {
    Sync();
    if (voice_ || !oneShots_.empty()) StopVoices();
    stoppedTime_ = 0.0;
}

// mixer_ needs no null check here: a voice handle exists only after mixer() has set the pointer.
bool AudioSource::isPlaying() const { return ownVoice() && mixer_->IsPlaying(voice_); }

float AudioSource::time() const {
    if (voice_) {
        if (!ownVoice()) return 0.0f;  // its clip was replaced: it stops
        const VoiceState state = mixer_->State(voice_);
        if (state == VoiceState::Playing || state == VoiceState::Paused) {
            return static_cast<float>(mixer_->Position(voice_));
        }
        return 0.0f;  // ended
    }
    return clip ? static_cast<float>(stoppedTime_) : 0.0f;
}

double AudioSource::heardTime() const {
    if (voice_ && ownVoice()) {
        const VoiceState state = mixer_->State(voice_);
        if (state == VoiceState::Playing || state == VoiceState::Paused) return mixer_->HeardPosition(voice_);
    }
    return static_cast<double>(time());
}

void AudioSource::SetTime(float seconds) {
    Sync();
    if (!clip) return;
    const double t =
        std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip->length()));
    if (voice_) {
        mixer().Seek(voice_, t);
    } else {
        stoppedTime_ = t;
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    Sync();
    if (!oneShot) return;
    // Negative and NaN scales become 0. The scale is stored beside the handle because Sync needs
    // it to recompute the volume when the gain changes.
    const float scale = volumeScale > 0.0f ? volumeScale : 0.0f;
    const VoiceHandle voice = mixer().Play(std::move(oneShot), {.volume = gain() * scale, .releaseWhenDone = true});
    if (voice) oneShots_.push_back({voice, scale});
}

int AudioSource::oneShotsIn(VoiceState state) const {
    if (!mixer_) return 0;
    int count = 0;
    for (const OneShot& shot : oneShots_) count += mixer_->State(shot.voice) == state ? 1 : 0;
    return count;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnLateUpdate() { Sync(); }

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // The check keeps a source that never played from looking up the engine's mixer during
    // teardown.
    if (mixer_ != nullptr) StopVoices();
}

}  // namespace ac
