#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_resample.h"
#include "platform/audio/audio_stream.h"
#include "platform/files/log.h"

namespace ac {

float DecibelsToGain(float db) {
    if (!(db > Mixer::kSilenceDb)) return 0.0f;
    return std::pow(10.0f, std::min(db, Mixer::kMaxDb) / 20.0f);
}

namespace {
// A gain the mix can use: not negative, finite.
float UsableGain(float gain) { return std::isfinite(gain) && gain > 0.0f ? gain : 0.0f; }
}  // namespace

void Mixer::Gain::Retarget(float t) {
    if (t == target) return;
    target = t;
    left = kRampFrames;
    step = (t - value) / static_cast<float>(kRampFrames);
}

float Mixer::Gain::Next() {
    if (left > 0) {
        value += step;
        if (--left == 0) value = target;
    }
    return value;
}

Mixer::Mixer(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      limiterRelease_(static_cast<float>(1.0 - std::exp(-1.0 / (kLimiterReleaseSeconds * rate_)))) {}

// The streamer goes first (members go in reverse order): its worker stops
// before the streams it decodes are let go.
Mixer::~Mixer() { streamer_.reset(); }

double Mixer::dspTime() const { return static_cast<double>(framesMixed()) / static_cast<double>(rate_); }

// ---------------------------------------------------------------------------
// Control side

void Mixer::FlushBacklog() {
    while (!backlog_.empty() && queue_.TryPush(backlog_.front())) backlog_.pop_front();
}

void Mixer::Send(const Command& command) {
    FlushBacklog();
    // Once something waits in the backlog, later commands queue behind it so
    // that the audio thread sees them in order.
    if (!backlog_.empty() || !queue_.TryPush(command)) backlog_.push_back(command);
}

void Mixer::Reclaim() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        const bool letGo = shared_[i].letGo.load(std::memory_order_acquire);
        if (slot.held && slot.releaseWhenDone && letGo) slot.held = false;
        // The audio thread has stopped reading the samples, so the clip may go.
        if (!slot.held && letGo && slot.clip) slot.clip.reset();
        if (!slot.held && letGo && slot.stream) {
            if (streamer_) streamer_->Remove(slot.stream);
            slot.stream.reset();
        }
    }
}

bool Mixer::Live(const Slot& slot, std::size_t index) const {
    return slot.held && !(slot.releaseWhenDone && shared_[index].letGo.load(std::memory_order_acquire));
}

Mixer::Slot* Mixer::Find(VoiceHandle voice) { return const_cast<Slot*>(static_cast<const Mixer*>(this)->Find(voice)); }

const Mixer::Slot* Mixer::Find(VoiceHandle voice) const {
    if (!voice || voice.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[voice.index];
    if (slot.generation != voice.generation || !Live(slot, voice.index)) return nullptr;
    return &slot;
}

std::int64_t Mixer::FrameAt(const Slot& slot, double seconds) const {
    const double s = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, static_cast<double>(slot.clip->length()));
    return std::clamp<std::int64_t>(std::llround(s * rate_), 0, slot.frames);
}

VoiceHandle Mixer::Play(std::shared_ptr<AudioClip> clip, const VoiceStart& start) {
    if (!clip) return {};
    // Outside the lock: decoding and converting may take a while. Songs stream.
    const bool streamed = listening() && streaming_.load(std::memory_order_relaxed) && clip->Streams(rate_);
    std::shared_ptr<AudioStream> stream = streamed ? clip->OpenStream() : nullptr;
    const std::span<const float> samples = listening() && !stream ? clip->MixData(rate_) : std::span<const float>();
    const float* data = samples.empty() ? nullptr : samples.data();

    std::lock_guard lock(control_);
    FlushBacklog();
    Reclaim();
    std::size_t index = 0;
    while (index < slots_.size() && (slots_[index].held || !shared_[index].letGo.load(std::memory_order_acquire))) {
        ++index;
    }
    if (index == slots_.size()) {
        if (!warnedFull_)
            LogLine("Mixer: all " + std::to_string(kMaxVoices) + " voices are in use; a sound was dropped");
        warnedFull_ = true;
        return {};
    }

    Slot& slot = slots_[index];
    if (++slot.generation == 0) slot.generation = 1;
    slot.held = true;
    slot.releaseWhenDone = start.releaseWhenDone;
    slot.paused = start.startPaused;
    slot.clip = std::move(clip);
    // The samples' own size when there are any: a clip whose decoding or
    // conversion ran out of memory holds fewer than its header said.
    slot.frames = data != nullptr
                      ? static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(slot.clip->channels()))
                      : FramesAtRate(slot.clip->samples(), slot.clip->frequency(), rate_);
    slot.serial += 1;

    VoiceShared& shared = shared_[index];
    shared.gain.store(UsableGain(start.volume), std::memory_order_relaxed);
    shared.loop.store(start.loop, std::memory_order_relaxed);
    shared.ended.store(false, std::memory_order_relaxed);
    shared.letGo.store(false, std::memory_order_relaxed);

    Command command;
    command.op = Op::Start;
    command.index = static_cast<std::uint32_t>(index);
    command.generation = slot.generation;
    command.data = data;
    command.frames = slot.frames;
    command.channels = slot.clip->channels();
    // Far-future times are capped (about 300 years) so the frame number cannot overflow.
    command.startFrame = !(start.dspTime >= 0.0) ? -1 : std::llround(std::min(start.dspTime, 1e10) * rate_);
    command.startPaused = start.startPaused;
    command.releaseWhenDone = start.releaseWhenDone;
    command.serial = slot.serial;
    command.clipFrame = FrameAt(slot, start.position);
    slot.pendingSeconds = static_cast<double>(command.clipFrame) / rate_;
    if (stream) {
        slot.stream = std::move(stream);
        slot.epoch = 1;
        slot.stream->Request(slot.epoch, command.clipFrame);
        command.decodeInline = inlineStreams_.load(std::memory_order_relaxed);
        if (!command.decodeInline) {
            if (!streamer_) streamer_ = std::make_unique<AudioStreamer>();
            streamer_->Add(slot.stream);
        }
        command.stream = slot.stream.get();
        command.epoch = slot.epoch;
    }
    Send(command);
    return {command.index, command.generation};
}

void Mixer::Pause(VoiceHandle voice) {
    std::lock_guard lock(control_);
    Slot* slot = Find(voice);
    if (slot == nullptr || slot->paused) return;
    slot->paused = true;
    Send({.op = Op::Pause, .index = voice.index, .generation = voice.generation});
}

void Mixer::Resume(VoiceHandle voice) {
    std::lock_guard lock(control_);
    Slot* slot = Find(voice);
    if (slot == nullptr || !slot->paused) return;
    slot->paused = false;
    Send({.op = Op::Resume, .index = voice.index, .generation = voice.generation});
}

void Mixer::Stop(VoiceHandle voice) {
    std::lock_guard lock(control_);
    Slot* slot = Find(voice);
    if (slot == nullptr) return;
    slot->held = false;
    if (slot->stream) slot->stream->Cancel();  // no more decoding; the voice stops with the next buffer
    Send({.op = Op::Release, .index = voice.index, .generation = voice.generation});
}

void Mixer::Seek(VoiceHandle voice, double seconds) {
    std::lock_guard lock(control_);
    Slot* slot = Find(voice);
    if (slot == nullptr || shared_[voice.index].ended.load(std::memory_order_acquire)) return;
    Command command{.op = Op::Seek, .index = voice.index, .generation = voice.generation};
    command.clipFrame = FrameAt(*slot, seconds);
    command.serial = ++slot->serial;
    if (slot->stream) {
        command.epoch = ++slot->epoch;
        slot->stream->Request(command.epoch, command.clipFrame);
        if (streamer_) streamer_->Wake();
    }
    slot->pendingSeconds = static_cast<double>(command.clipFrame) / rate_;
    Send(command);
}

void Mixer::SetVolume(VoiceHandle voice, float gain) {
    std::lock_guard lock(control_);
    if (Find(voice) != nullptr) shared_[voice.index].gain.store(UsableGain(gain), std::memory_order_relaxed);
}

void Mixer::SetLoop(VoiceHandle voice, bool loop) {
    std::lock_guard lock(control_);
    if (Find(voice) != nullptr) shared_[voice.index].loop.store(loop, std::memory_order_relaxed);
}

VoiceState Mixer::State(VoiceHandle voice) const {
    std::lock_guard lock(control_);
    const Slot* slot = Find(voice);
    if (slot == nullptr) return VoiceState::None;
    if (shared_[voice.index].ended.load(std::memory_order_acquire)) return VoiceState::Ended;
    return slot->paused ? VoiceState::Paused : VoiceState::Playing;
}

double Mixer::Position(VoiceHandle voice) const {
    std::lock_guard lock(control_);
    const Slot* slot = Find(voice);
    if (slot == nullptr) return 0.0;
    const VoiceShared& shared = shared_[voice.index];
    // A Start or Seek the audio thread has not applied yet answers with its target.
    if (shared.appliedSerial.load(std::memory_order_acquire) != slot->serial) return slot->pendingSeconds;
    // An ended voice stands at the clip's own length, which a converted clip
    // may miss by part of a frame.
    if (shared.ended.load(std::memory_order_acquire)) return slot->clip->length();
    return static_cast<double>(shared.positionFrames.load(std::memory_order_relaxed)) / rate_;
}

double Mixer::heardDspTime() const {
    const double heard = heardFrame_.load(std::memory_order_relaxed);
    return std::isnan(heard) ? dspTime() - outputLatency() : heard / rate_;
}

double Mixer::HeardPosition(VoiceHandle voice) const {
    // A few tries at most: the audio thread publishes in well under a
    // microsecond, and a reader that keeps losing the race (the audio thread
    // preempted mid-publish) takes what it read.
    for (int tries = 0;; ++tries) {
        const std::uint64_t before = publishSerial_.load(std::memory_order_acquire);
        const double position = Position(voice);
        const auto mixed = static_cast<double>(framesMixedShared_.load(std::memory_order_relaxed));
        std::atomic_thread_fence(std::memory_order_acquire);
        const bool steady = (before & 1) == 0 && publishSerial_.load(std::memory_order_relaxed) == before;
        if (!steady && tries < 64) {
            std::this_thread::yield();
            continue;
        }
        const double heard = heardFrame_.load(std::memory_order_relaxed);
        const double unheard = std::isnan(heard) ? outputLatency() : (mixed - heard) / rate_;
        return position - unheard;
    }
}

std::shared_ptr<AudioClip> Mixer::Clip(VoiceHandle voice) const {
    std::lock_guard lock(control_);
    const Slot* slot = Find(voice);
    return slot != nullptr ? slot->clip : nullptr;
}

bool Mixer::SetFloat(std::string_view name, float value) {
    if (name != kMainVolume || std::isnan(value) || value == HUGE_VALF) return false;
    std::lock_guard lock(control_);
    mainVolumeDb_ = value;
    masterGain_.store(DecibelsToGain(value), std::memory_order_relaxed);
    return true;
}

bool Mixer::GetFloat(std::string_view name, float& value) const {
    if (name != kMainVolume) return false;
    std::lock_guard lock(control_);
    value = mainVolumeDb_;
    return true;
}

void Mixer::Update() {
    std::lock_guard lock(control_);
    FlushBacklog();
    Reclaim();
}

bool Mixer::StreamsPrimed() const {
    std::lock_guard lock(control_);
    for (const Slot& slot : slots_) {
        if (slot.held && slot.stream && !slot.stream->Primed(slot.epoch)) return false;
    }
    return true;
}

int Mixer::voicesInUse() const {
    std::lock_guard lock(control_);
    int n = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].held || !shared_[i].letGo.load(std::memory_order_acquire)) ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Audio thread

void Mixer::Apply(const Command& c, std::int64_t bufferStart) {
    Voice& v = voices_[c.index];
    VoiceShared& shared = shared_[c.index];
    if (c.op == Op::Start) {
        v = Voice{};
        v.generation = c.generation;
        v.state = Voice::State::Scheduled;
        v.startFrame = std::max(c.startFrame, bufferStart);
        v.releaseWhenDone = c.releaseWhenDone;
        v.data = c.data;
        v.stream = c.stream;
        v.epoch = c.epoch;
        v.decodeInline = c.decodeInline;
        v.frames = c.frames;
        v.channels = c.channels;
        v.frame = c.clipFrame;
        shared.positionFrames.store(v.frame, std::memory_order_relaxed);
        shared.appliedSerial.store(c.serial, std::memory_order_release);
        if (!c.startPaused) return;
        // Started paused: fall through to the pause below.
    }
    if (v.generation != c.generation || v.state == Voice::State::Idle) return;
    switch (c.op) {
        case Op::Start:
        case Op::Pause:
            if (v.state == Voice::State::Scheduled) {
                v.delayLeft = std::max<std::int64_t>(0, v.startFrame - bufferStart);
                v.pausedWhileScheduled = true;
                v.state = Voice::State::Paused;
            } else if (v.state == Voice::State::Playing) {
                v.pausedWhileScheduled = false;
                v.state = Voice::State::Paused;
            }
            break;
        case Op::Resume:
            if (v.state != Voice::State::Paused) break;
            if (v.pausedWhileScheduled) {
                v.startFrame = bufferStart + v.delayLeft;
                v.state = Voice::State::Scheduled;
            } else {
                v.gain.Snap(shared.gain.load(std::memory_order_relaxed));
                v.state = Voice::State::Playing;
            }
            break;
        case Op::Seek:
            if (v.state != Voice::State::Ended) {
                v.frame = c.clipFrame;
                v.epoch = c.epoch;
                v.offset = 0;
            }
            shared.positionFrames.store(v.frame, std::memory_order_relaxed);
            shared.appliedSerial.store(c.serial, std::memory_order_release);
            break;
        case Op::Release:
            v.state = Voice::State::Idle;
            shared.letGo.store(true, std::memory_order_release);
            break;
    }
}

void Mixer::Finish(Voice& v, VoiceShared& shared) {
    v.frame = v.frames;
    shared.positionFrames.store(v.frames, std::memory_order_relaxed);
    shared.ended.store(true, std::memory_order_release);
    v.state = Voice::State::Ended;
    if (v.releaseWhenDone) {
        v.state = Voice::State::Idle;
        shared.letGo.store(true, std::memory_order_release);
    }
}

int Mixer::RenderStreamed(Voice& v, float* out, int n) {
    int available = 0;
    const float* src = v.stream->Frames(v.epoch, v.offset, available);
    // Decoded here: the frames are there when the mix reaches them.
    if (src == nullptr && v.decodeInline && v.stream->Fill()) src = v.stream->Frames(v.epoch, v.offset, available);
    if (available > 0) n = std::min(n, available);
    if (src == nullptr || out == nullptr) {
        // Not decoded yet (or nobody hears it): silence, and the position goes on.
        v.gain.Snap(v.gain.target);
    } else {
        int k = 0;
        for (; k < n && v.gain.left > 0; ++k, src += 2, out += 2) {
            const float g = v.gain.Next();
            out[0] += src[0] * g;
            out[1] += src[1] * g;
        }
        const float g = v.gain.value;
        for (; k < n; ++k, src += 2, out += 2) {
            out[0] += src[0] * g;
            out[1] += src[1] * g;
        }
    }
    v.offset += n;
    return n;
}

// Adds output frames [begin, end) of one voice into `out`; with no samples
// or no output, only moves the voice on.
void Mixer::Render(Voice& v, VoiceShared& shared, float* out, int begin, int end) {
    const bool loop = shared.loop.load(std::memory_order_relaxed);
    const std::size_t ch = static_cast<std::size_t>(v.channels);
    const std::size_t right = ch > 1 ? 1 : 0;  // mono feeds both sides
    const bool silent = out == nullptr || v.data == nullptr;
    int i = begin;
    while (i < end) {
        if (v.frame >= v.frames) {
            if (!loop || v.frames == 0) {
                Finish(v, shared);
                return;
            }
            v.frame %= v.frames;
        }
        int n = static_cast<int>(std::min<std::int64_t>(end - i, v.frames - v.frame));
        if (v.stream != nullptr) {
            n = RenderStreamed(v, out == nullptr ? nullptr : out + static_cast<std::size_t>(i) * 2, n);
        } else if (silent) {
            v.gain.Snap(v.gain.target);
        } else {
            const float* src = v.data + static_cast<std::size_t>(v.frame) * ch;
            float* dst = out + static_cast<std::size_t>(i) * 2;
            int k = 0;
            for (; k < n && v.gain.left > 0; ++k, src += ch, dst += 2) {
                const float g = v.gain.Next();
                dst[0] += src[0] * g;
                dst[1] += src[right] * g;
            }
            // Steady gain: a straight scaled copy up to the clip's end or the buffer's.
            const float g = v.gain.value;
            for (; k < n; ++k, src += ch, dst += 2) {
                dst[0] += src[0] * g;
                dst[1] += src[right] * g;
            }
        }
        i += n;
        v.frame += n;
    }
    // A clip that has just played its last frame ends now, not with the next buffer.
    if (v.frame >= v.frames && !loop) Finish(v, shared);
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    const std::int64_t bufferStart = framesMixed_;
    const std::int64_t bufferEnd = bufferStart + frames;

    for (std::size_t n = 0; n < queue_.capacity(); ++n) {
        std::optional<Command> command = queue_.TryPop();
        if (!command) break;
        Apply(*command, bufferStart);
    }

    if (out != nullptr) std::fill(out, out + static_cast<std::size_t>(frames) * kOutputChannels, 0.0f);
    bool sounding = false;
    for (std::size_t index = 0; index < voices_.size(); ++index) {
        Voice& v = voices_[index];
        VoiceShared& shared = shared_[index];
        int begin = 0;
        if (v.state == Voice::State::Scheduled) {
            if (v.startFrame >= bufferEnd) continue;
            begin = static_cast<int>(std::max<std::int64_t>(0, v.startFrame - bufferStart));
            v.gain.Snap(shared.gain.load(std::memory_order_relaxed));  // no fade-in: the first sample is exact
            v.state = Voice::State::Playing;
        } else if (v.state == Voice::State::Playing) {
            v.gain.Retarget(shared.gain.load(std::memory_order_relaxed));
        } else {
            continue;
        }
        sounding = true;
        Render(v, shared, out, begin, frames);
    }

    // Ramp master changes against clicks, but only while something sounds:
    // a volume set before the first sound must apply from its first sample.
    const float masterTarget = masterGain_.load(std::memory_order_relaxed);
    if (sounding && wasSounding_) {
        master_.Retarget(masterTarget);
    } else {
        master_.Snap(masterTarget);
    }
    wasSounding_ = sounding;
    float* sample = out;
    for (int i = 0; out != nullptr && i < frames; ++i, sample += 2) {
        const float g = master_.Next();
        const float l = sample[0] * g;
        const float r = sample[1] * g;
        // The limiter: one gain for both sides keeps the stereo image. It drops
        // to what the frame needs at once (no overshoot, so nothing is cut off)
        // and recovers smoothly, so a burst of one-shots ducks the mix instead
        // of cracking it. Below the ceiling with the gain back at 1 the samples
        // pass unchanged.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
        limiterGain_ = std::min(need, limiterGain_ + (1.0f - limiterGain_) * limiterRelease_);
        if (limiterGain_ > 0.99999f && need == 1.0f) limiterGain_ = 1.0f;
        // The clamp only catches rounding in the last bit; NaN-free clips never need more.
        sample[0] = std::clamp(l * limiterGain_, -kCeiling, kCeiling);
        sample[1] = std::clamp(r * limiterGain_, -kCeiling, kCeiling);
    }

    framesMixed_ = bufferEnd;
    // The positions and the clock go out together, in a short window after
    // the mixing, so HeardPosition never pairs one buffer's position with
    // another's clock.
    const std::uint64_t serial = publishSerial_.load(std::memory_order_relaxed);
    publishSerial_.store(serial + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t index = 0; index < voices_.size(); ++index) {
        if (voices_[index].state == Voice::State::Playing) {
            shared_[index].positionFrames.store(voices_[index].frame, std::memory_order_relaxed);
        }
    }
    framesMixedShared_.store(bufferEnd, std::memory_order_release);
    publishSerial_.store(serial + 2, std::memory_order_release);
}

}  // namespace ac
