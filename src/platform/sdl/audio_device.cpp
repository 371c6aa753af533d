#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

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
    dueNs_ = 0;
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
    // The device asks for a buffer as it plays the one before; a call that
    // comes more than two buffers after the frames delivered so far ran out
    // means it went silent in between. Counting starts afresh from there.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    const std::int64_t bufferNs = device->rate_ > 0 ? 1'000'000'000LL * frames / device->rate_ : 0;
    if (device->dueNs_ == 0 || now > device->dueNs_ + 2 * bufferNs) {
        if (device->dueNs_ != 0) device->underruns_.fetch_add(1, std::memory_order_relaxed);
        device->dueNs_ = now;
    }
    device->dueNs_ += bufferNs;
    if (device->pull_) {
        device->pull_(device->user_, reinterpret_cast<float*>(stream), frames);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(len));
    }
}

}  // namespace ac::sdl
