// The chart editor's playback: both tracks started, paused and seeked
// together, the cursor following the playhead, and the aids (practice
// speeds at the same pitch, a tick at every note, a metronome, a looped
// selection).

#include "editor/chart_editor.h"

#include "editor/beat_grid.h"
#include "editor/time_stretch.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

namespace ac {

float NextPlaybackSpeed(float speed) {
    if (speed > 0.75f) return 0.75f;
    if (speed > 0.5f) return 0.5f;
    if (speed > 0.25f) return 0.25f;
    return 1.0f;
}

std::shared_ptr<AudioClip> ChartEditor::SourceClip(const Ref<AudioSource>& track) const {
    if (!track) return nullptr;
    if (playingSpeed_ != 1.0f) {
        if (&track == &VoxTrack && voxOriginal_) return voxOriginal_;
        if (&track == &InstrumentalTrack && instrumentalOriginal_) return instrumentalOriginal_;
    }
    return track->clip;
}

float ChartEditor::TimelineLength() const {
    const std::shared_ptr<AudioClip> clip = SourceClip(VoxTrack);
    return clip ? clip->length() : 0.0f;
}

// Song seconds of the vocal track, at any practice speed.
float ChartEditor::VoxTime() const { return VoxTrack ? VoxTrack->time() * playingSpeed_ : 0.0f; }

// Every seek moves both tracks, so they are never heard apart.
void ChartEditor::SeekBoth(float seconds) {
    if (VoxTrack) VoxTrack->SetTime(seconds / playingSpeed_);
    if (InstrumentalTrack && VoxTrack) InstrumentalTrack->SetTime(VoxTrack->time());
    heardUpTo_ = static_cast<double>(seconds) - 1e-4;
}

void ChartEditor::StartPlayback() {
    if (!VoxTrack) return;
    // A looped selection plays from its start when the cursor is outside it.
    if (LoopSelection && selection_) {
        const double at = GetSubdivision(), half = StepLength() / 2.0;
        if (at < selection_->first - half || at > selection_->second + half) SeekTo(selection_->first);
    }
    if (PlaybackSpeed < 1.0f && PlaybackSpeed > 0.0f) {
        // The same music, longer: the stretched clips stand in while it plays.
        // Only the current speed's are kept (a 25 % copy of a song is four
        // times its size).
        std::erase_if(stretched_, [this](const Stretched& s) { return s.speed != PlaybackSpeed; });
        const auto stretch = [this](const std::shared_ptr<AudioClip>& clip) -> std::shared_ptr<AudioClip> {
            for (const Stretched& s : stretched_) {
                if (s.from == clip.get() && s.speed == PlaybackSpeed) return s.clip;
            }
            std::shared_ptr<AudioClip> made = StretchedClip(clip, PlaybackSpeed);
            if (made) stretched_.push_back({clip.get(), PlaybackSpeed, made});
            return made;
        };
        voxOriginal_ = VoxTrack->clip;
        instrumentalOriginal_ = InstrumentalTrack ? InstrumentalTrack->clip : nullptr;
        std::shared_ptr<AudioClip> vox = stretch(voxOriginal_);
        std::shared_ptr<AudioClip> instrumental = instrumentalOriginal_ ? stretch(instrumentalOriginal_) : nullptr;
        if (vox) {
            const float at = GetSubdivision();
            VoxTrack->Stop();
            VoxTrack->clip = vox;
            if (InstrumentalTrack && instrumental) {
                InstrumentalTrack->Stop();
                InstrumentalTrack->clip = instrumental;
            }
            playingSpeed_ = PlaybackSpeed;
            SeekBoth(at);
        }
    }
    VoxTrack->Play();
    if (InstrumentalTrack) InstrumentalTrack->Play();
    SeekBoth(GetSubdivision());
}

// The cursor stays where the music stopped, on the nearest step, and the
// tracks wait there with their own clips again.
void ChartEditor::StopPlayback() {
    if (!VoxTrack) return;
    const bool playing = VoxTrack->isPlaying();
    const float stoppedAt = VoxTime();
    VoxTrack->Pause();
    if (InstrumentalTrack) InstrumentalTrack->Pause();
    if (playingSpeed_ != 1.0f) {
        VoxTrack->Stop();
        VoxTrack->clip = voxOriginal_;
        if (InstrumentalTrack && instrumentalOriginal_) {
            InstrumentalTrack->Stop();
            InstrumentalTrack->clip = instrumentalOriginal_;
        }
        voxOriginal_ = instrumentalOriginal_ = nullptr;
        playingSpeed_ = 1.0f;
        // Stopped sources stand paused at the start, as the editor keeps them.
        VoxTrack->Play();
        VoxTrack->Pause();
        if (InstrumentalTrack) {
            InstrumentalTrack->Play();
            InstrumentalTrack->Pause();
        }
    }
    if (!playing) return;
    step_ = Clamp(NearestStep(stoppedAt, StepLength()), 0, MaxStep());
    SeekBoth(GetSubdivision());
}

// While the music plays the cursor is the step under the playhead.
void ChartEditor::FollowPlayhead() {
    if (!VoxTrack || !VoxTrack->isPlaying()) return;
    step_ = Clamp(NearestStep(VoxTime(), StepLength()), 0, MaxStep());
}

void ChartEditor::PlaybackAids() {
    if (!VoxTrack || !VoxTrack->isPlaying()) return;
    double now = VoxTime();
    if (LoopSelection && selection_ && now > selection_->second + StepLength() / 2.0) {
        SeekBoth(static_cast<float>(selection_->first));
        now = VoxTime();
    }
    FollowPlayhead();
    const double from = heardUpTo_;
    heardUpTo_ = now;
    if (!ClickTrack || now <= from) return;
    if (AssistTick && TickClip && CurrentChart) {
        const bool passed = std::any_of(CurrentChart->Notes.begin(), CurrentChart->Notes.end(),
                                        [&](const Note& n) { return n.SpawnTime > from && n.SpawnTime <= now; });
        if (passed) ClickTrack->PlayOneShot(TickClip, 1.0f);
    }
    if (Metronome && BPS > 0.0f) {
        const auto beat = [this](double t) { return static_cast<long long>(std::floor(t / BPS)); };
        const long long b = beat(now);
        if (b > beat(from) && b >= 0) {
            const std::shared_ptr<AudioClip>& click = b % kBeatsPerMeasure == 0 && MeasureClip ? MeasureClip : BeatClip;
            if (click) ClickTrack->PlayOneShot(click, 0.8f);
        }
    }
}

}  // namespace ac
