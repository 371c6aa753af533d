#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/audio/audio_queue.h"

namespace ac {

class AudioClip;
class AudioStream;
class AudioStreamer;

// Names one voice of a Mixer. Checked by generation: once its voice has been
// released the handle is refused, so a stale handle never reaches a voice
// that was reused for another sound.
struct VoiceHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no voice

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(VoiceHandle, VoiceHandle) = default;
};

// How a new voice starts.
struct VoiceStart {
    // Audio-clock time in seconds at which the voice's first sample sounds;
    // negative: at the start of the next mixed buffer.
    double dspTime = -1.0;
    double position = 0.0;  // seconds into the clip, clamped to [0, length]
    float volume = 1.0f;    // linear gain (0 for a muted source); negative or NaN: 0
    bool loop = false;
    bool startPaused = false;
    // The voice frees itself when it ends or is stopped (one-shots nobody
    // follows). Until then its handle works like any other.
    bool releaseWhenDone = false;
};

enum class VoiceState {
    None,     // no such voice (empty, stale or released handle)
    Playing,  // sounding, or scheduled to start
    Paused,
    Ended,  // reached the end of a clip that does not loop
};

// The software mixer behind both backends: sums the playing voices into
// stereo float frames at a fixed rate. The SDL audio callback pulls from
// Mix on the audio thread; the headless backend calls Mix itself, in
// lockstep with simulated time.
//
// Threads. Mix runs on one audio thread at a time. Everything else may be
// called from any other thread; those calls are serialised by a lock that
// the audio thread never takes. Control calls reach the audio thread through
// a lock-free command queue; volumes, loop flags, positions and the clock
// travel in atomics. Mix never allocates, never does I/O and never waits.
//
// What a control call changes is seen at once by the queries (IsPlaying,
// Position) and sounds from the next mixed buffer on.
class Mixer {
public:
    static constexpr int kDefaultSampleRate = 48000;
    static constexpr int kOutputChannels = 2;
    static constexpr int kMaxVoices = 128;
    // Frames over which a volume change is ramped.
    static constexpr int kRampFrames = 128;
    // Master volume at or below this many decibels is silence.
    static constexpr float kSilenceDb = -80.0f;
    // Louder settings are applied as this many decibels.
    static constexpr float kMaxDb = 20.0f;
    // The master bus never leaves [-kCeiling, kCeiling]: a peak limiter brings
    // louder sums down (at once, then back up over kLimiterReleaseSeconds)
    // and leaves quieter ones untouched, sample for sample.
    static constexpr float kCeiling = 1.0f;
    static constexpr double kLimiterReleaseSeconds = 0.08;
    // The exposed float parameter holding the master volume in decibels.
    static constexpr std::string_view kMainVolume = "MainVolume";

    explicit Mixer(int sampleRate = kDefaultSampleRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return rate_; }

    // The audio clock: frames mixed so far / sample rate, in seconds. Any thread.
    double dspTime() const;
    std::int64_t framesMixed() const { return framesMixedShared_.load(std::memory_order_acquire); }

    // Seconds from mixing a frame to its sound leaving the device (the device
    // buffer the backend obtained); 0 when mixing in lockstep. Any thread.
    double outputLatency() const { return outputLatency_.load(std::memory_order_relaxed); }
    void SetOutputLatency(double seconds) { outputLatency_.store(seconds, std::memory_order_relaxed); }
    // The audio-clock frame the listener hears at the start of this frame, as a
    // backend with a real device estimates it from the device's cadence (main
    // thread, once a frame); NaN (at first): a frame is heard outputLatency()
    // after it is mixed.
    void SetHeardFrame(double frame) { heardFrame_.store(frame, std::memory_order_relaxed); }
    // The audio clock as heard at the start of this frame: a sound scheduled
    // for a dspTime is heard when this reaches it.
    double heardDspTime() const;
    // Where the voice is as heard at the start of this frame: Position() less
    // what is mixed but not heard yet, both read from the same mixed buffer.
    double HeardPosition(VoiceHandle voice) const;

    // Audio thread: writes `frames` interleaved stereo frames (left, right) to
    // `out` and advances the clock by as many frames. With `out` null nothing is
    // summed: the clock, the voices' positions and their ends move on exactly
    // as if it were (what a run nobody listens to needs).
    void Mix(float* out, int frames);

    // Whether anything will hear the mix (true at first). A mixer nobody
    // listens to never decodes: voices started while it is off play without
    // samples, silent but timed exactly; turning it on later does not give
    // them samples. Any thread but the audio thread.
    void SetListening(bool on) { listening_.store(on, std::memory_order_relaxed); }
    bool listening() const { return listening_.load(std::memory_order_relaxed); }

    // Whether Ogg Vorbis clips at the mixer's rate stream (decoded a few hundred
    // milliseconds ahead on a worker thread) instead of being decoded in full
    // before they play. For a real-time device; off at first, because a mix
    // that must come out the same on every run (a capture, a file) cannot
    // race a decoder.
    //
    // StreamDecoding::Inline: decoded instead by the thread that mixes, as it
    // reaches frames not decoded yet, for a mix written to a file: the song is
    // decoded as the match plays (not in full before it starts), and the mix
    // is the same on every run, whatever the load, as a decoded clip's is.
    enum class StreamDecoding : std::uint8_t { Ahead, Inline };
    void SetStreaming(bool on, StreamDecoding decoding = StreamDecoding::Ahead) {
        streaming_.store(on, std::memory_order_relaxed);
        inlineStreams_.store(decoding == StreamDecoding::Inline, std::memory_order_relaxed);
    }
    // For tests, between mixes: every streamed voice has at least half its
    // ring decoded ahead from its last start or seek.
    bool StreamsPrimed() const;

    // Starts a voice over `clip`. While listening, the clip is decoded first if
    // it is not loaded (this waits for a preload in flight) and converted to the
    // mixer's rate once if its own differs, so that the audio thread only copies.
    // Returns an empty handle for a null clip or when every voice is taken
    // (logged).
    VoiceHandle Play(std::shared_ptr<AudioClip> clip, const VoiceStart& start);

    // Pausing a voice that waits for its scheduled start holds the rest of its
    // wait: resumed, it starts that much later.
    void Pause(VoiceHandle voice);
    void Resume(VoiceHandle voice);
    // Stops the voice and releases it; the handle is stale afterwards.
    void Stop(VoiceHandle voice);
    // Moves to `seconds` of the clip (clamped to [0, length]). A voice that has
    // ended stays ended.
    void Seek(VoiceHandle voice, double seconds);
    // Linear gain (negative or NaN: 0); changes are ramped over a few
    // milliseconds against clicks.
    void SetVolume(VoiceHandle voice, float gain);
    void SetLoop(VoiceHandle voice, bool loop);

    VoiceState State(VoiceHandle voice) const;
    bool IsPlaying(VoiceHandle voice) const { return State(voice) == VoiceState::Playing; }
    // Position in seconds of the clip: the start position while a scheduled
    // voice waits, the clip's length once it has ended, 0 for no voice.
    double Position(VoiceHandle voice) const;
    std::shared_ptr<AudioClip> Clip(VoiceHandle voice) const;

    // Exposed float parameters of the master group, in decibels. Only
    // kMainVolume exists; unknown names, NaN and +infinity are refused (false).
    // Values at or below kSilenceDb (e.g. -999) silence the output; values above
    // kMaxDb sound as kMaxDb (GetFloat still gives the value set).
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;

    // Main thread, once a frame (optional): hands on commands that did not fit
    // the queue and frees the voices the audio thread has let go of. Control
    // calls do the same on their way.
    void Update();

    // Voices held (playing, paused, ended, or released but not yet let go by
    // the audio thread).
    int voicesInUse() const;

private:
    enum class Op : std::uint8_t { Start, Pause, Resume, Seek, Release };

    struct Command {
        Op op = Op::Start;
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
        // Start
        const float* data = nullptr;  // null: streamed, or a silent voice that only keeps time
        AudioStream* stream = nullptr;
        std::uint32_t epoch = 0;    // Start and Seek of a streamed voice
        bool decodeInline = false;  // Start: the stream is decoded by the mixing thread
        std::int64_t frames = 0;    // at the mixer's rate
        int channels = 0;
        std::int64_t startFrame = -1;  // output frame; -1 as soon as possible
        bool startPaused = false;
        bool releaseWhenDone = false;
        // Start and Seek: the position in frames at the mixer's rate.
        std::int64_t clipFrame = 0;
        std::uint32_t serial = 0;
    };

    // Written by the control side, read by the audio thread, or the reverse.
    struct VoiceShared {
        std::atomic<float> gain{0.0f};                // control -> audio
        std::atomic<bool> loop{false};                // control -> audio
        std::atomic<std::int64_t> positionFrames{0};  // audio -> control; at the mixer's rate
        std::atomic<std::uint32_t> appliedSerial{0};  // audio -> control; last Start/Seek applied
        std::atomic<bool> ended{false};               // audio -> control
        std::atomic<bool> letGo{true};                // audio -> control; the audio thread dropped the voice
    };

    // A linear gain that moves to a new target over kRampFrames frames.
    struct Gain {
        float value = 1.0f;
        float target = 1.0f;
        float step = 0.0f;
        int left = 0;
        void Retarget(float t);
        void Snap(float t) { value = target = t, step = 0.0f, left = 0; }
        float Next();
    };

    // Audio thread only.
    struct Voice {
        enum class State : std::uint8_t { Idle, Scheduled, Playing, Paused, Ended };
        State state = State::Idle;
        bool pausedWhileScheduled = false;
        bool releaseWhenDone = false;
        std::uint32_t generation = 0;
        // The samples at the mixer's rate (converted before the voice starts), so
        // a voice moves one frame per output frame and its position is a whole
        // frame. Null for a streamed voice or one without samples.
        const float* data = nullptr;
        AudioStream* stream = nullptr;
        std::uint32_t epoch = 0;
        std::int64_t offset = 0;  // frames read in this epoch of the stream
        bool decodeInline = false;
        std::int64_t frames = 0;
        int channels = 0;
        std::int64_t frame = 0;
        std::int64_t startFrame = 0;
        std::int64_t delayLeft = 0;
        Gain gain;
    };

    // Control side only.
    struct Slot {
        std::uint32_t generation = 0;
        bool held = false;  // handed out and not yet released by the control side
        bool releaseWhenDone = false;
        bool paused = false;
        std::uint32_t serial = 0;  // of the last Start/Seek sent
        double pendingSeconds = 0.0;
        std::int64_t frames = 0;  // the clip's length at the mixer's rate
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<AudioStream> stream;  // for a streamed voice
        std::uint32_t epoch = 0;              // of its last Start/Seek
    };

    void Send(const Command& command);
    void FlushBacklog();
    void Reclaim();
    Slot* Find(VoiceHandle voice);
    const Slot* Find(VoiceHandle voice) const;
    bool Live(const Slot& slot, std::size_t index) const;
    // The frame at the mixer's rate nearest to `seconds` of the slot's clip.
    std::int64_t FrameAt(const Slot& slot, double seconds) const;

    // Audio thread.
    void Apply(const Command& command, std::int64_t bufferStart);
    void Render(Voice& voice, VoiceShared& shared, float* out, int begin, int end);
    // Adds `n` frames of a streamed voice from its position on; returns the frames done.
    int RenderStreamed(Voice& voice, float* out, int n);
    void Finish(Voice& voice, VoiceShared& shared);

    const int rate_;

    mutable std::mutex control_;  // never taken by the audio thread
    std::array<Slot, kMaxVoices> slots_;
    std::deque<Command> backlog_;              // commands waiting for room in the queue
    std::unique_ptr<AudioStreamer> streamer_;  // started with the first stream
    float mainVolumeDb_ = 0.0f;
    bool warnedFull_ = false;

    SpscQueue<Command, 1024> queue_;
    std::array<VoiceShared, kMaxVoices> shared_;
    std::atomic<float> masterGain_{1.0f};
    std::atomic<bool> listening_{true};
    std::atomic<bool> streaming_{false};
    std::atomic<bool> inlineStreams_{false};
    std::atomic<std::int64_t> framesMixedShared_{0};
    std::atomic<double> outputLatency_{0.0};
    std::atomic<double> heardFrame_{std::numeric_limits<double>::quiet_NaN()};
    // Odd while Mix publishes the voices' positions and the clock, so a reader
    // can take both from one buffer.
    std::atomic<std::uint64_t> publishSerial_{0};

    std::array<Voice, kMaxVoices> voices_;  // audio thread
    Gain master_;                           // audio thread
    float limiterGain_ = 1.0f;              // audio thread: the limiter's current gain
    const float limiterRelease_;            // share of the way back to 1 per frame
    bool wasSounding_ = false;              // audio thread: a voice played in the last buffer
    std::int64_t framesMixed_ = 0;          // audio thread
};

// Decibels to linear gain; at or below Mixer::kSilenceDb, 0.
float DecibelsToGain(float db);

}  // namespace ac
