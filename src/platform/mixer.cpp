/*
 * Mixes playing clips into one stereo float stream, split between control calls and an audio
 * thread that runs Mix. Control calls work on slots_ under the control_ lock and send commands
 * through queue_, with backlog_ taking what does not fit; Mix applies them at the start of a
 * buffer to its own voices_. The atomics in shared_ carry volume and loop to the audio thread, and
 * position, end and letGo back. A slot is free again once the control side no longer holds it and
 * the audio thread has set letGo. Mix then puts master gain and a limiter on the sum.
 */
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_clip.h"
#include "platform/log.h"

namespace ac {

// Converts decibels to an amplitude factor: 0 dB gives 1, -20 dB gives 0.1. The negated comparison
// also sends NaN to silence, and values above kMaxDb are capped.
float DecibelsToGain(float db) {
  if (!(db > Mixer::kSilenceDb)) return 0.0f;
  return std::pow(10.0f, std::min(db, Mixer::kMaxDb) / 20.0f);
}

namespace {
// A gain the mix can use: not negative, finite.
float UsableGain(float gain) { return std::isfinite(gain) && gain > 0.0f ? gain : 0.0f; }
}  // namespace

void Mixer::Gain::Retarget(float t) {
  // Mix calls this for each playing voice in every buffer. Comparing with the target and not the
  // current value lets a running ramp go on instead of starting over.
  if (t == target) return;
  target = t;
  left = kRampFrames;
  // The ramp starts from the current value, so a new target in the middle of a ramp bends it
  // without a jump.
  step = (t - value) / static_cast<float>(kRampFrames);
}

float Mixer::Gain::Next() {
  if (left > 0) {
    value += step;
    // Landing exactly on the target removes the rounding error that the repeated additions built
    // up.
    if (--left == 0) value = target;
  }
  return value;
}

// limiterRelease_ is the share of the gap to full gain that the limiter wins back per frame: after
// kLimiterReleaseSeconds about 63% of the gap is closed, whatever the sample rate.
Mixer::Mixer(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      limiterRelease_(static_cast<float>(1.0 - std::exp(-1.0 / (kLimiterReleaseSeconds * rate_)))) {}

Mixer::~Mixer() = default;

// This clock counts frames, not wall time. Play multiplies its start time by the same rate_, so a
// time read here maps back to a frame number.
double Mixer::dspTime() const { return static_cast<double>(framesMixed()) / static_cast<double>(rate_); }

// ---------------------------------------------------------------------------
// Control side

void Mixer::FlushBacklog() {
  while (!backlog_.empty() && queue_.TryPush(backlog_.front())) backlog_.pop_front();
}

// The callers hold control_, which guards backlog_ and keeps pushes from different threads apart.
void Mixer::Send(const Command& command) {
  FlushBacklog();
  // Once something waits in the backlog, later commands queue behind it so
  // that the audio thread sees them in order.
  if (!backlog_.empty() || !queue_.TryPush(command)) backlog_.push_back(command);
}

void Mixer::Reclaim() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    // Pairs with the release stores in Apply and Finish: once true is seen here, the audio
    // thread's last reads of the samples are over.
    const bool letGo = shared_[i].letGo.load(std::memory_order_acquire);
    // A voice started with releaseWhenDone needs no Stop; its slot is given up here after it has
    // run out.
    if (slot.held && slot.releaseWhenDone && letGo) slot.held = false;
    // The audio thread has stopped reading the samples, so the clip may go.
    if (!slot.held && letGo && slot.clip) slot.clip.reset();
  }
}

// A releaseWhenDone voice counts as gone the moment the audio thread lets go, even before Reclaim
// has cleared `held`.
bool Mixer::Live(const Slot& slot, std::size_t index) const {
  return slot.held && !(slot.releaseWhenDone && shared_[index].letGo.load(std::memory_order_acquire));
}

Mixer::Slot* Mixer::Find(VoiceHandle voice) {
  return const_cast<Slot*>(static_cast<const Mixer*>(this)->Find(voice));
}

const Mixer::Slot* Mixer::Find(VoiceHandle voice) const {
  if (!voice || voice.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[voice.index];
  // The generation tells a reused slot from its former voice: a handle with generation 4 finds
  // nothing once the slot is at 5.
  if (slot.generation != voice.generation || !Live(slot, voice.index)) return nullptr;
  return &slot;
}

// Splits a time into a whole clip frame and a remainder counted in 1/rate_ of a frame. With rate_
// 48000, clip frame 22050.25 becomes clipFrame 22050 and clipRem 12000. NaN and infinities go to
// the start, other times are clamped to the clip's length.
void Mixer::SplitPosition(const Slot& slot, double seconds, Command& command) const {
  const double frames = static_cast<double>(slot.clip->samples());
  double f = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, frames / slot.clip->frequency()) *
             slot.clip->frequency();
  f = std::min(f, frames);
  command.clipFrame = static_cast<std::int64_t>(std::floor(f));
  command.clipRem = std::llround((f - std::floor(f)) * rate_);
  // A fraction just below 1 can round up to rate_ itself. Carrying it keeps the remainder below
  // rate_, which Render's stepping relies on.
  if (command.clipRem >= rate_) {
    ++command.clipFrame;
    command.clipRem = 0;
  }
}

// Starts a clip in the first free slot and returns its handle, or an empty handle when there is no
// clip or no slot is free.
VoiceHandle Mixer::Play(std::shared_ptr<AudioClip> clip, const VoiceStart& start) {
  if (!clip) return {};
  clip->LoadAudioData();  // outside the lock: decoding may take a while
  // The audio thread reads through this raw pointer, so slot.clip must keep the clip alive until
  // letGo is set.
  const float* data = clip->data().data();

  std::lock_guard lock(control_);
  FlushBacklog();
  Reclaim();
  std::size_t index = 0;
  // `held` alone is not enough: after Stop the audio thread may go on reading the old samples
  // until it has applied the Release.
  while (index < slots_.size() && (slots_[index].held || !shared_[index].letGo.load(std::memory_order_acquire))) {
    ++index;
  }
  if (index == slots_.size()) {
    if (!warnedFull_) LogLine("Mixer: all " + std::to_string(kMaxVoices) + " voices are in use; a sound was dropped");
    warnedFull_ = true;
    return {};
  }

  Slot& slot = slots_[index];
  // Zero is skipped when the counter wraps, so no voice is started with generation 0.
  if (++slot.generation == 0) slot.generation = 1;
  slot.held = true;
  slot.releaseWhenDone = start.releaseWhenDone;
  slot.paused = start.startPaused;
  slot.clip = std::move(clip);
  // The serial goes on counting across the voices of a slot, so an appliedSerial left by the
  // previous voice does not pass for this one's.
  slot.serial += 1;

  VoiceShared& shared = shared_[index];
  shared.gain.store(UsableGain(start.volume), std::memory_order_relaxed);
  shared.loop.store(start.loop, std::memory_order_relaxed);
  shared.ended.store(false, std::memory_order_relaxed);
  // From here the slot belongs to the audio thread, even before the Start is applied. These stores
  // come before Send so that Mix finds the new values when it takes up the command.
  shared.letGo.store(false, std::memory_order_relaxed);

  Command command;
  command.op = Op::Start;
  command.index = static_cast<std::uint32_t>(index);
  command.generation = slot.generation;
  command.data = data;
  command.frames = slot.clip->samples();
  command.channels = slot.clip->channels();
  command.clipRate = slot.clip->frequency();
  // Far-future times are capped (about 300 years) so the frame number cannot overflow.
  command.startFrame = !(start.dspTime >= 0.0) ? -1 : std::llround(std::min(start.dspTime, 1e10) * rate_);
  command.startPaused = start.startPaused;
  command.releaseWhenDone = start.releaseWhenDone;
  command.serial = slot.serial;
  SplitPosition(slot, start.position, command);
  // Computed from the split values and not from start.position, so Position gives the clamped and
  // rounded place even before the audio thread takes over.
  slot.pendingSeconds =
      (static_cast<double>(command.clipFrame) + static_cast<double>(command.clipRem) / rate_) / command.clipRate;
  Send(command);
  return {command.index, command.generation};
}

void Mixer::Pause(VoiceHandle voice) {
  std::lock_guard lock(control_);
  Slot* slot = Find(voice);
  // `paused` records what the control side last asked for; the audio thread follows in its next
  // buffer. A repeated Pause sends nothing.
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
  // The handle is dead at once, but the clip stays in the slot until the Release has been applied
  // and Reclaim has run.
  slot->held = false;
  Send({.op = Op::Release, .index = voice.index, .generation = voice.generation});
}

void Mixer::Seek(VoiceHandle voice, double seconds) {
  std::lock_guard lock(control_);
  Slot* slot = Find(voice);
  // The voice may still end between this check and the command's arrival; Apply handles that case.
  if (slot == nullptr || shared_[voice.index].ended.load(std::memory_order_acquire)) return;
  Command command{.op = Op::Seek, .index = voice.index, .generation = voice.generation};
  SplitPosition(*slot, seconds, command);
  command.serial = ++slot->serial;
  slot->pendingSeconds =
      (static_cast<double>(command.clipFrame) + static_cast<double>(command.clipRem) / rate_) /
      slot->clip->frequency();
  Send(command);
}

void Mixer::SetVolume(VoiceHandle voice, float gain) {
  std::lock_guard lock(control_);
  // Volume and loop bypass the queue: the last value written wins, and Mix picks it up with its
  // next buffer.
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
  // A finished voice stays Ended until Stop. One started with releaseWhenDone fails Find once it
  // is let go and reads as None.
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
  // A tick is 1/rate_ of a clip frame. At rate_ 48000, frame 22050 of a 44100 Hz clip is
  // 1058400000 ticks, and dividing by 48000 * 44100 gives 0.5 s.
  const double ticks = static_cast<double>(shared.positionTicks.load(std::memory_order_relaxed));
  return ticks / (static_cast<double>(rate_) * slot->clip->frequency());
}

std::shared_ptr<AudioClip> Mixer::Clip(VoiceHandle voice) const {
  std::lock_guard lock(control_);
  const Slot* slot = Find(voice);
  return slot != nullptr ? slot->clip : nullptr;
}

bool Mixer::SetFloat(std::string_view name, float value) {
  // Minus infinity is accepted and means silence; plus infinity and NaN are refused.
  if (name != kMainVolume || std::isnan(value) || value == HUGE_VALF) return false;
  std::lock_guard lock(control_);
  // The value is kept as given, so GetFloat returns it even where DecibelsToGain caps the gain.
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

// Meant to be called regularly: without it, waiting commands and finished clips stay put until a
// later call happens to move them.
void Mixer::Update() {
  std::lock_guard lock(control_);
  FlushBacklog();
  Reclaim();
}

int Mixer::voicesInUse() const {
  std::lock_guard lock(control_);
  int n = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // Stopped voices still count until the audio thread has let go of them.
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
    // A start of -1 or one already past becomes this buffer's first frame, so late sounds start
    // now from their set position.
    v.startFrame = std::max(c.startFrame, bufferStart);
    v.releaseWhenDone = c.releaseWhenDone;
    v.data = c.data;
    v.frames = c.frames;
    v.channels = c.channels;
    v.frame = c.clipFrame;
    v.rem = c.clipRem;
    // The step through the clip per output frame, kept in integers so that it cannot drift: 44100
    // Hz into 48000 gives 0 whole and 44100 rest, 96000 gives 2 and 0.
    v.stepWhole = c.clipRate / rate_;
    v.stepRem = c.clipRate % rate_;
    shared.positionTicks.store(v.frame * rate_ + v.rem, std::memory_order_relaxed);
    // Stored after the position, with release: a reader that sees this serial also sees the
    // position belonging to it.
    shared.appliedSerial.store(c.serial, std::memory_order_release);
    if (!c.startPaused) return;
    // Started paused: fall through to the pause below.
  }
  // Drops commands meant for an earlier voice of the slot or one already idle. A Release that
  // comes after Finish let go is not missed, since letGo is set by then.
  if (v.generation != c.generation || v.state == Voice::State::Idle) return;
  switch (c.op) {
    case Op::Start:
    case Op::Pause:
      if (v.state == Voice::State::Scheduled) {
        // A pause before the start keeps the remaining wait. Due at frame 10000 and paused at
        // 4000, it has 6000 left; resumed at 20000, it starts at 26000.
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
        // Takes the current volume at once, so a change made during the pause is not heard as a
        // ramp.
        v.gain.Snap(shared.gain.load(std::memory_order_relaxed));
        v.state = Voice::State::Playing;
      }
      break;
    case Op::Seek:
      // An ended voice stays at its end, but the serial is confirmed all the same; otherwise
      // Position would go on answering with the seek's target.
      if (v.state != Voice::State::Ended) {
        v.frame = c.clipFrame;
        v.rem = c.clipRem;
      }
      shared.positionTicks.store(v.frame * rate_ + v.rem, std::memory_order_relaxed);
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
  v.rem = 0;
  shared.positionTicks.store(v.frames * rate_, std::memory_order_relaxed);
  shared.ended.store(true, std::memory_order_release);
  v.state = Voice::State::Ended;
  // letGo comes last: after it the control side may free the clip and give the slot to a new
  // voice.
  if (v.releaseWhenDone) {
    v.state = Voice::State::Idle;
    shared.letGo.store(true, std::memory_order_release);
  }
}

// Adds output frames [begin, end) of one voice into `out`.
void Mixer::Render(Voice& v, VoiceShared& shared, float* out, int begin, int end) {
  const bool loop = shared.loop.load(std::memory_order_relaxed);
  const std::size_t ch = static_cast<std::size_t>(v.channels);
  const std::size_t right = ch > 1 ? 1 : 0;  // mono feeds both sides
  const float remScale = 1.0f / static_cast<float>(rate_);
  int i = begin;
  while (i < end) {
    if (v.frame >= v.frames) {
      // An empty clip ends even when looping, since the modulo below would divide by zero.
      if (!loop || v.frames == 0) {
        Finish(v, shared);
        return;
      }
      // Wrapping keeps the overshoot, so a loop stays in time at steps above one: frame 1002 of
      // 1000 goes on at 2.
      v.frame %= v.frames;
    }
    if (v.stepWhole == 1 && v.stepRem == 0 && v.rem == 0 && v.gain.left == 0) {
      // Same rate, steady gain: a straight scaled copy up to the clip's end.
      const int n = static_cast<int>(std::min<std::int64_t>(end - i, v.frames - v.frame));
      const float g = v.gain.value;
      const float* src = v.data + static_cast<std::size_t>(v.frame) * ch;
      float* dst = out + static_cast<std::size_t>(i) * 2;
      for (int k = 0; k < n; ++k, src += ch, dst += 2) {
        dst[0] += src[0] * g;
        dst[1] += src[right] * g;
      }
      i += n;
      v.frame += n;
      continue;
    }
    // Linear interpolation between this frame and the next, one output frame
    // at a time, until the clip's end or the buffer's.
    const bool sameRate = v.stepWhole == 1 && v.stepRem == 0;
    // The last condition leaves this loop as soon as the straight copy above can take over, for
    // example when a ramp has finished.
    while (i < end && v.frame < v.frames && !(sameRate && v.rem == 0 && v.gain.left == 0)) {
      const float* a = v.data + static_cast<std::size_t>(v.frame) * ch;
      float l = a[0];
      float r = a[right];
      if (v.rem != 0) {
        // Past the last frame a loop blends into its first frame, while a single play holds the
        // last one.
        const std::int64_t next = v.frame + 1 < v.frames ? v.frame + 1 : (loop ? 0 : v.frame);
        const float* b = v.data + static_cast<std::size_t>(next) * ch;
        const float t = static_cast<float>(v.rem) * remScale;
        l += (b[0] - l) * t;
        r += (b[right] - r) * t;
      }
      const float g = v.gain.Next();
      out[static_cast<std::size_t>(i) * 2] += l * g;
      out[static_cast<std::size_t>(i) * 2 + 1] += r * g;
      ++i;
      v.frame += v.stepWhole;
      v.rem += v.stepRem;
      // Both parts are below rate_, so one carry is enough: at 44100 into 48000 the rest goes 0,
      // 44100, then 88200 - 48000 = 40200 with the frame moved on by one.
      if (v.rem >= rate_) {
        v.rem -= rate_;
        ++v.frame;
      }
    }
  }
  // A clip that has just played its last frame ends now, not with the next buffer.
  if (v.frame >= v.frames && !loop) Finish(v, shared);
}

// Overwrites `out`, which must have room for frames * kOutputChannels floats. Takes no lock, so
// control calls cannot hold it up through control_.
void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  const std::int64_t bufferStart = framesMixed_;
  const std::int64_t bufferEnd = bufferStart + frames;

  // The bound keeps a control side that goes on sending from holding this buffer up; the rest
  // waits for the next one.
  for (std::size_t n = 0; n < queue_.capacity(); ++n) {
    std::optional<Command> command = queue_.TryPop();
    if (!command) break;
    Apply(*command, bufferStart);
  }

  std::fill(out, out + static_cast<std::size_t>(frames) * kOutputChannels, 0.0f);
  bool sounding = false;
  for (std::size_t index = 0; index < voices_.size(); ++index) {
    Voice& v = voices_[index];
    VoiceShared& shared = shared_[index];
    int begin = 0;
    if (v.state == Voice::State::Scheduled) {
      if (v.startFrame >= bufferEnd) continue;
      // Starts inside the buffer at the exact frame: with bufferStart 48000 and startFrame 48100
      // the voice begins at output frame 100.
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
    // If Render finished the voice, the end position is already published and the slot may even
    // have been let go, so it must not be written again.
    if (v.state == Voice::State::Playing) {
      shared.positionTicks.store(v.frame * rate_ + v.rem, std::memory_order_relaxed);
    }
  }

  // Ramp master changes against clicks, but only while something sounds:
  // a volume set before the first sound must apply from its first sample.
  const float masterTarget = masterGain_.load(std::memory_order_relaxed);
  // Both this buffer and the one before must have sounded for a ramp; after silence the master
  // gain jumps to its target.
  if (sounding && wasSounding_) {
    master_.Retarget(masterTarget);
  } else {
    master_.Snap(masterTarget);
  }
  wasSounding_ = sounding;
  float* sample = out;
  for (int i = 0; i < frames; ++i, sample += 2) {
    const float g = master_.Next();
    const float l = sample[0] * g;
    const float r = sample[1] * g;
    // The limiter: one gain for both sides keeps the stereo image. It drops
    // to what the frame needs at once (no overshoot, so nothing is cut off)
    // and recovers smoothly, so a burst of one-shots ducks the mix instead
    // of cracking it. Below the ceiling with the gain back at 1 the samples
    // pass unchanged.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // The factor that brings the peak down to the ceiling: a peak at twice the ceiling needs 0.5.
    const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
    limiterGain_ = std::min(need, limiterGain_ + (1.0f - limiterGain_) * limiterRelease_);
    // The recovery only creeps towards 1, so the last bit is closed by hand to let quiet samples
    // through unscaled.
    if (limiterGain_ > 0.99999f && need == 1.0f) limiterGain_ = 1.0f;
    // The clamp only catches rounding in the last bit; NaN-free clips never need more.
    sample[0] = std::clamp(l * limiterGain_, -kCeiling, kCeiling);
    sample[1] = std::clamp(r * limiterGain_, -kCeiling, kCeiling);
  }

  framesMixed_ = bufferEnd;
  framesMixedShared_.store(bufferEnd, std::memory_order_release);
}

}  // namespace ac
