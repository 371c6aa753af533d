#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace ac::sdl {

// Where a callback-driven device is in its stream, from the times of its
// calls alone (SDL2 tells nothing of a sound server's queue). The device asks
// for a buffer when it has about one buffer left to play: at a call, the
// frames delivered before it less a buffer are sounding, and from there the
// sound moves on at the rate until all that was delivered has played, where
// it stands until the next call (the device ran dry). Calls come late when
// the audio thread waits for a busy processor, never early, so their times
// are smoothed along the earliest: a late one moves the estimate by a 32nd of
// its lateness, an early one by half. A call more than a buffer late found
// the device dry: the frames before it sound from the call on. More than two
// buffers late counts as an underrun, but for the second call, which waits
// for a sound server to start the stream.
class PlayClock {
public:
    // Audio thread, at the start of a call for `frames` at `nowNs` (steady
    // clock). True when the call is an underrun.
    bool OnCall(std::int64_t nowNs, int frames);
    // Any thread: the frame of the stream (delivered frames count from 0)
    // that sounds at `steadyNs`; NaN before the first call.
    double PlayedFrameAt(std::int64_t steadyNs) const;
    // Not while the device runs.
    void Reset(int rate, int bufferFrames);

private:
    int rate_ = 0;
    int bufferFrames_ = 0;
    std::int64_t dueNs_ = 0;      // audio thread: when the next call is due; 0 before the first
    std::int64_t delivered_ = 0;  // audio thread: frames asked for so far
    // The latest call as the other threads see it: its smoothed time, the
    // frames delivered before it and in it. Odd serial while it changes.
    std::atomic<std::uint64_t> serial_{0};
    std::atomic<std::int64_t> callNs_{0};
    std::atomic<std::int64_t> framesBefore_{0};
    std::atomic<std::int64_t> frames_{0};
};

// The SDL audio device: 48 kHz, interleaved stereo float, a small buffer. Its
// callback runs on SDL's audio thread and only calls the pull function, which
// must fill `frames` stereo frames without allocating or blocking (the
// engine's mixer does exactly that).
class AudioDevice {
public:
    using PullFn = void (*)(void* user, float* out, int frames);

    static constexpr int kChannels = 2;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output and starts it at once. Returns false (and logs)
    // when there is no usable device; the caller then runs silent. Logs the
    // driver, the rate and the buffer size obtained, and the latency that buffer
    // gives.
    bool Open(PullFn pull, void* user, int rate = 48000, int bufferFrames = 512);
    void Close();

    bool open() const { return device_ != 0; }
    int rate() const { return rate_; }
    int bufferFrames() const { return bufferFrames_; }
    // One device buffer, in seconds: the delay between mixing a frame and
    // hearing it, not counting what the driver adds below SDL.
    double bufferLatency() const { return rate_ > 0 ? static_cast<double>(bufferFrames_) / rate_ : 0.0; }
    const std::string& driver() const { return driver_; }
    // Times the device ran dry: the callback came more than two buffers late
    // (see PlayClock), so the sound stopped and the music's clock fell back.
    // Any thread.
    std::int64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // The frame of the stream (which the mixer's clock counts) that sounds at
    // `steadyNs` on the steady clock; NaN before the first callback.
    double PlayedFrameAt(std::int64_t steadyNs) const { return clock_.PlayedFrameAt(steadyNs); }

    // Stops and restarts the callback (e.g. while the main thread swaps the
    // pull target). Lock/Unlock must pair and never be held across a frame.
    void Lock();
    void Unlock();

private:
    static void Callback(void* self, std::uint8_t* stream, int len);

    std::uint32_t device_ = 0;
    PullFn pull_ = nullptr;
    void* user_ = nullptr;
    int rate_ = 0;
    int bufferFrames_ = 0;
    std::string driver_;
    PlayClock clock_;
    std::atomic<std::int64_t> underruns_{0};
};

}  // namespace ac::sdl
