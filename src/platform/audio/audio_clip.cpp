/*
 * Holds a sound's samples and decides when they are decoded. A clip from a file starts Unloaded
 * with only its header; whoever moves the state to Loading under the mutex, the preload's worker
 * or the first caller needing data, does the decode, and others wait on the condition variable.
 * The samples, with any conversion to the mix rate, are in place before the state becomes Loaded
 * or Failed, so readers who have seen that state need no lock. Clips over given samples start
 * Loaded.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <system_error>

#include "platform/audio/audio_decode.h"
#include "platform/audio/audio_resample.h"
#include "platform/audio/audio_stream.h"
#include "platform/files/log.h"

namespace ac {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::int64_t frames)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(frames) {}

// The worker uses this object's members, so destruction waits for a running decode to finish. A
// std::thread destroyed while still joinable would end the program.
AudioClip::~AudioClip() {
    if (worker_.joinable()) worker_.join();
}

double MaxSecondsOf(ClipKind kind) { return kind == ClipKind::Sound ? 30.0 : kMaxFileSeconds; }

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string name, ClipKind kind,
                                               int mixRate) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        LogLine("Audio clip \"" + name + "\": no such file " + file.string());
        return nullptr;
    }
    std::string error;
    std::optional<AudioFileFormat> format = ReadAudioHeader(file, error);
    if (!format) {
        LogLine("Audio clip \"" + name + "\": cannot read " + file.string() + ": " + error);
        return nullptr;
    }
    // ReadAudioHeader has already refused rates below kMinFileRate, so the division is never by
    // zero.
    const double seconds = static_cast<double>(format->frames) / format->frequency;
    if (seconds > MaxSecondsOf(kind)) {
        LogLine("Audio clip \"" + name + "\": " + file.string() + " claims " + std::to_string(seconds) +
                " s, longer than the " + std::to_string(static_cast<int>(MaxSecondsOf(kind))) +
                " s such a clip may last");
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), format->channels, format->frequency, format->frames));
    clip->format_ = std::make_unique<const AudioFileFormat>(*format);
    clip->file_ = file;
    clip->mixRate_ = mixRate;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved) {
    if (channels < 1 || frequency < 1) {
        LogLine("Audio clip \"" + name + "\": refused " + std::to_string(channels) + " channels at " +
                std::to_string(frequency) + " Hz");
        return nullptr;
    }
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    // Seven values on 2 channels give 3 frames, so the vector is cut to 6 values and its size
    // agrees with samples() * channels().
    interleaved.resize(frames * static_cast<std::size_t>(channels));
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), channels, frequency, static_cast<std::int64_t>(frames)));
    clip->data_ = std::move(interleaved);
    // Being Loaded from the start keeps this clip away from the decoder, which would find no
    // format_ to work from.
    clip->state_.store(AudioDataLoadState::Loaded, std::memory_order_release);
    return clip;
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(samples()) / static_cast<double>(frequency_));
}

bool AudioClip::LoadAudioData() {
    // The decode's own state: a clip that is ready to stream has no samples yet.
    AudioDataLoadState state = state_.load(std::memory_order_acquire);
    if (state == AudioDataLoadState::Unloaded || state == AudioDataLoadState::Loading) {
        std::unique_lock lock(mutex_);
        // The state is read again under the lock because another thread may have claimed the
        // decode since the first look. Only the thread that finds Unloaded here goes on to decode.
        if (state_.load(std::memory_order_relaxed) == AudioDataLoadState::Unloaded) {
            state_.store(AudioDataLoadState::Loading, std::memory_order_relaxed);
            // DecodeAndStore locks the same non-recursive mutex to publish its result, so holding
            // it here would deadlock.
            lock.unlock();
            DecodeAndStore();
        } else {
            // The predicate also covers a decode that ended before this thread got the lock: it
            // then returns without waiting for a notification that has already gone by.
            loaded_.wait(lock,
                         [this] { return state_.load(std::memory_order_relaxed) != AudioDataLoadState::Loading; });
        }
        state = state_.load(std::memory_order_acquire);
    }
    return state == AudioDataLoadState::Loaded;
}

AudioDataLoadState AudioClip::loadState() const {
    const AudioDataLoadState state = state_.load(std::memory_order_acquire);
    if (state == AudioDataLoadState::Unloaded && ready_.load(std::memory_order_acquire))
        return AudioDataLoadState::Loaded;
    return state;
}

bool AudioClip::Streams(int rate) const {
    // Once a full decode has begun the answer turns false, and the clip is played from memory.
    return format_ != nullptr && format_->codec == AudioCodec::Vorbis && frequency_ == rate && frames_ > 0 &&
           state_.load(std::memory_order_acquire) == AudioDataLoadState::Unloaded;
}

std::shared_ptr<AudioStream> AudioClip::OpenStream() const {
    if (format_ == nullptr) return nullptr;
    return std::make_shared<AudioStream>(file_, *format_, name_);
}

void AudioClip::PreloadAsync() {
    // Held until the worker exists or the state is back to Unloaded, so no caller can start
    // waiting on a decode that nobody runs.
    std::lock_guard lock(mutex_);
    if (state_.load(std::memory_order_relaxed) != AudioDataLoadState::Unloaded) return;
    // Streams takes no lock, so it may be called here. With no mix rate given (-1) both tests fail
    // and the clip is decoded.
    if (mixRate_ == 0 || (mixRate_ > 0 && Streams(mixRate_))) {
        // state_ stays Unloaded, so a later LoadAudioData still decodes the clip in full.
        ready_.store(true, std::memory_order_release);
        return;
    }
    state_.store(AudioDataLoadState::Loading, std::memory_order_relaxed);
    try {
        worker_ = std::thread([this] { DecodeAndStore(); });
    } catch (const std::system_error& e) {
        // No thread to be had: decode on first use instead.
        state_.store(AudioDataLoadState::Unloaded, std::memory_order_relaxed);
        LogLine("Audio clip \"" + name_ + "\": no worker thread for preloading (" + e.what() + ")");
    }
}

// Runs on whichever thread moved the state to Loading; decodes without
// holding the lock so that readers of the format are never held up. Nothing
// may escape: on a worker thread an exception would end the game, and a bad
// file is only ever a silent track.
void AudioClip::DecodeAndStore() {
    std::vector<float> decoded;
    std::string error;
    bool ok = false;
    try {
        ok = format_ != nullptr && DecodeAudioFile(file_, *format_, decoded, error);
        if (format_ == nullptr) error = "no source to decode";
    } catch (const std::exception& e) {
        error = std::string("decoding failed: ") + e.what();
    } catch (...) {
        error = "decoding failed";
    }
    try {
        if (!ok) LogLine("Audio clip \"" + name_ + "\": " + file_.string() + ": " + error + "; the rest plays silent");
        // Pads a short decode with silence, so data_ matches the length the header gave even after
        // a failure.
        decoded.resize(static_cast<std::size_t>(samples()) * static_cast<std::size_t>(channels_), 0.0f);
    } catch (...) {
        // Not even room for the silence: the clip becomes empty.
        ok = false;
        std::vector<float>().swap(decoded);
        frames_.store(0, std::memory_order_release);
    }
    {
        std::lock_guard lock(mutex_);
        data_ = std::move(decoded);
        // Converted here, on the decoding thread, so the first Play does not wait for it.
        if (mixRate_ > 0 && mixRate_ != frequency_) ConvertLocked(mixRate_);
        // Stored last: a thread that reads Loaded or Failed with acquire also sees data_ complete.
        state_.store(ok ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed, std::memory_order_release);
    }
    loaded_.notify_all();
}

std::span<const float> AudioClip::data() {
    // The result is not needed: a Failed clip still has its padded samples to return.
    LoadAudioData();
    return data_;
}

// Never throws: it also runs on the decoding worker. A conversion that
// cannot get its memory leaves the clip silent at that rate.
void AudioClip::ConvertLocked(int rate) {
    std::vector<float> samples;
    try {
        samples = Resample(data_, channels_, frequency_, rate);
    } catch (const std::exception& e) {
        LogLine("Audio clip \"" + name_ + "\": cannot convert to " + std::to_string(rate) + " Hz (" + e.what() +
                "); it plays silent");
    }
    try {
        // A failed conversion is added too, with no samples, so the same rate is not tried again
        // on every call.
        converted_.emplace_back(rate, std::move(samples));
    } catch (...) {
        // Not even room in the list: MixData converts again next time.
    }
}

std::span<const float> AudioClip::MixData(int rate) {
    if (rate == frequency_ || rate <= 0) return data();
    LoadAudioData();
    // Covers both search and conversion, so two threads asking for one rate do not convert twice.
    // The returned span stays valid after unlocking because entries are never removed.
    std::lock_guard lock(mutex_);
    for (const auto& [at, samples] : converted_) {
        if (at == rate) return samples;
    }
    ConvertLocked(rate);
    // If the list could not grow, its last entry is missing or has another rate, and the caller
    // gets an empty span.
    if (converted_.empty() || converted_.back().first != rate) return {};
    return converted_.back().second;
}

bool AudioClip::GetData(std::span<float> out, std::int64_t offsetFrames) {
    std::span<const float> all = data();
    // Checked after data(), since a decode that runs out of memory sets the length to 0; an older
    // length could let the subtraction below wrap. An offset equal to the length is accepted and
    // gives only zeros.
    if (offsetFrames < 0 || offsetFrames > samples()) return false;
    const std::size_t first = static_cast<std::size_t>(offsetFrames) * static_cast<std::size_t>(channels_);
    // For a stereo clip of 100 frames, offset 98 and room for 10 values, first is 196 and n is 4;
    // the other 6 values become 0.
    const std::size_t n = std::min(out.size(), all.size() - first);
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(first), n, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0.0f);
    return true;
}

}  // namespace ac
