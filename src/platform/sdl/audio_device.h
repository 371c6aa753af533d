#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace ac::sdl {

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
    // Times the device ran dry: the callback fell more than two buffers behind
    // the steady clock, so the sound stopped and the music's clock fell back.
    // Any thread.
    std::int64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }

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
    // Audio thread: the steady clock's time that the frames delivered so far
    // would reach if none had been late, in nanoseconds; 0 before the first call.
    std::int64_t dueNs_ = 0;
    std::atomic<std::int64_t> underruns_{0};
};

}  // namespace ac::sdl
