#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/files/log.h"

namespace ac::sdl {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(PullFn pull, void* user, int rate, int bufferFrames) {
    Close();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogLine(std::string("audio: no audio subsystem (") + SDL_GetError() + "); running silent");
        return false;
    }
    pull_ = pull;
    user_ = user;

    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate, format and channels stay ours (SDL converts if the hardware
    // differs) so the audio clock counts in 48 kHz frames; only the buffer size
    // may change.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        LogLine(std::string("audio: cannot open a device (") + SDL_GetError() + "); running silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    bufferFrames_ = have.samples;
    clock_.Reset(rate_, bufferFrames_);
    underruns_.store(0, std::memory_order_relaxed);
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "unknown";
    char line[160];
    std::snprintf(line, sizeof line, "audio: %s device at %d Hz, buffer of %d frames (%.1f ms latency)",
                  driver_.c_str(), rate_, bufferFrames_, bufferLatency() * 1000.0);
    LogLine(line);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Lock() {
    if (device_) SDL_LockAudioDevice(device_);
}

void AudioDevice::Unlock() {
    if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int len) {
    auto* device = static_cast<AudioDevice*>(self);
    const int frames = len / static_cast<int>(sizeof(float) * kChannels);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (device->clock_.OnCall(now, frames)) device->underruns_.fetch_add(1, std::memory_order_relaxed);
    if (device->pull_) {
        device->pull_(device->user_, reinterpret_cast<float*>(stream), frames);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(len));
    }
}

void PlayClock::Reset(int rate, int bufferFrames) {
    rate_ = rate;
    bufferFrames_ = bufferFrames;
    dueNs_ = 0;
    delivered_ = 0;
    callNs_.store(0, std::memory_order_relaxed);
}

bool PlayClock::OnCall(std::int64_t nowNs, int frames) {
    const std::int64_t bufferNs = rate_ > 0 ? 1'000'000'000LL * frames / rate_ : 0;
    bool underrun = false;
    std::int64_t callNs = nowNs;
    const std::int64_t late = nowNs - dueNs_;
    if (dueNs_ == 0) {
        // The first call: the cadence starts here.
    } else if (late > bufferNs) {
        // Later than the buffer the device held: it played all it was given
        // and stood, and sounds the frames before this call from now on. The
        // second call waits for a sound server to start the stream instead,
        // which is no underrun.
        if (delivered_ > frames) {
            callNs = nowNs - bufferNs;
            underrun = late > 2 * bufferNs;
        }
    } else if (late >= -2 * bufferNs) {
        // Within a buffer the device plays on at its rate whatever the audio
        // thread does: only the earliest calls tell its cadence.
        callNs = dueNs_ + (late < 0 ? late / 2 : late / 32);
    }  // else far earlier than the cadence allows (the stream restarted): follow the call
    dueNs_ = callNs + bufferNs;
    const std::uint64_t serial = serial_.load(std::memory_order_relaxed);
    serial_.store(serial + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    callNs_.store(callNs, std::memory_order_relaxed);
    framesBefore_.store(delivered_, std::memory_order_relaxed);
    frames_.store(frames, std::memory_order_relaxed);
    serial_.store(serial + 2, std::memory_order_release);
    delivered_ += frames;
    return underrun;
}

double PlayClock::PlayedFrameAt(std::int64_t steadyNs) const {
    std::int64_t callNs = 0, before = 0, frames = 0;
    // The audio thread publishes in a few stores; a reader that keeps losing
    // the race (that thread preempted mid-way) takes what it read.
    for (int tries = 0; tries < 64; ++tries) {
        const std::uint64_t serial = serial_.load(std::memory_order_acquire);
        callNs = callNs_.load(std::memory_order_relaxed);
        before = framesBefore_.load(std::memory_order_relaxed);
        frames = frames_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((serial & 1) == 0 && serial_.load(std::memory_order_relaxed) == serial) break;
    }
    if (callNs == 0 || rate_ <= 0) return std::numeric_limits<double>::quiet_NaN();
    const double since = static_cast<double>(steadyNs - callNs) * 1e-9;
    const double sounding = static_cast<double>(before - bufferFrames_) + since * rate_;
    return std::min(sounding, static_cast<double>(before + frames));
}

}  // namespace ac::sdl
