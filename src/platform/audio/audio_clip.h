#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/clip_kind.h"

namespace ac {

struct AudioFileFormat;
class AudioStream;

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

// The longest a clip of `kind` may last, in seconds.
double MaxSecondsOf(ClipKind kind);

// A sound: decoded interleaved float samples plus their format. A clip made
// from a file knows its format and length at once (only the header is read);
// the samples are decoded on LoadAudioData, on a worker thread after
// PreloadAsync, or when a source first plays it.
//
// Once loaded, the sample data never changes, so the mixer reads it from the
// audio thread without locking. Thread-safe: any thread may ask for the data.
class AudioClip {
public:
    // Ogg Vorbis (.ogg) or WAV (PCM 8/16/24/32-bit integer, 32/64-bit float).
    // The format is told by the file's first bytes, not its extension.
    // Returns nullptr, with a log line, when the file is missing or its header
    // cannot be read. A file that breaks off or fails later, while decoding,
    // gives a clip whose undecodable rest is silence and whose loadState is
    // Failed (also logged); its length stays what the header said. A header
    // whose length the file cannot hold, or beyond the bounds of
    // audio_decode.h (15 minutes of 48 kHz stereo, 8 to 192 kHz, 1 to 8
    // channels), gives nullptr with a log line: the track is silent.
    // A header longer than `kind` allows gives nullptr too.
    //
    // `mixRate` is the rate the clip will be mixed at: a preload converts the
    // samples to it once, on the worker thread. 0 means nothing will mix the
    // clip (a headless run without a listener): PreloadAsync then does nothing
    // and the samples are decoded only when asked for.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string name,
                                               ClipKind kind = ClipKind::Music, int mixRate = kNoMixRateGiven);
    // Without a mix rate a preload decodes at the clip's own rate.
    static constexpr int kNoMixRateGiven = -1;

    // A clip over samples made in code (tests, generated sounds). `interleaved`
    // holds frames * channels values; a trailing partial frame is dropped.
    // Returns nullptr, with a log line, for channels < 1 or frequency < 1.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Sample rate in frames per second.
    int frequency() const { return frequency_; }
    // Length in sample frames (one frame = one value per channel). Drops to 0
    // if the decoder could not even hold the clip's silence.
    std::int64_t samples() const { return frames_.load(std::memory_order_acquire); }
    // Length in seconds.
    float length() const;
    // Loaded also for a clip that is ready to play without its samples in
    // memory: one that streams, or one nothing will mix (see PreloadAsync).
    AudioDataLoadState loadState() const;

    // Decodes the samples now unless they are already there; waits for a
    // preload in flight instead of decoding twice. True when every sample
    // decoded; a Failed clip still plays, its undecodable part silent.
    bool LoadAudioData();

    // Makes the clip ready to play and returns at once. An Ogg Vorbis clip at
    // its mix rate streams as it plays, and a clip nothing will mix needs
    // nothing: both are ready as they are (loadState Loaded, nothing decoded).
    // Any other clip starts decoding (and converting to its mix rate) on a
    // worker thread. Does nothing when the data is loaded or loading.
    void PreloadAsync();

    // Whether a mixer at `rate` plays this clip by streaming it: an Ogg Vorbis
    // file at that rate whose samples nobody has asked to decode in full.
    bool Streams(int rate) const;
    // A new stream over the clip's file (one per voice); null for a clip that
    // has no file to stream.
    std::shared_ptr<AudioStream> OpenStream() const;

    // The interleaved samples, samples() * channels() values. Loads them first
    // if needed (blocking).
    std::span<const float> data();

    // The samples converted to `rate` (frames FramesAtRate(samples(), frequency(),
    // rate)), for the mixer. The clip's own data when the rates agree; otherwise
    // converted once and kept, by the preload when it knew the rate, or now
    // (blocking). Loads the data first if needed.
    std::span<const float> MixData(int rate);

    // Copies interleaved samples starting at frame `offsetFrames` into `out`
    // (out.size() values; values past the end are 0). False when the offset is
    // outside the clip.
    bool GetData(std::span<float> out, std::int64_t offsetFrames);

private:
    AudioClip(std::string name, int channels, int frequency, std::int64_t frames);

    void DecodeAndStore();
    // Adds data_ converted to `rate` to converted_; mutex_ held, data_ there.
    void ConvertLocked(int rate);

    std::string name_;
    int channels_ = 1;
    int frequency_ = 48000;
    std::atomic<std::int64_t> frames_{0};

    // Where the samples come from when they are not given at creation.
    std::unique_ptr<const AudioFileFormat> format_;
    std::filesystem::path file_;

    std::atomic<AudioDataLoadState> state_{AudioDataLoadState::Unloaded};  // of the full decode
    std::atomic<bool> ready_{false};                                       // prepared to play without decoding
    std::mutex mutex_;
    std::condition_variable loaded_;
    std::vector<float> data_;  // written once, before state_ becomes Loaded/Failed
    int mixRate_ = kNoMixRateGiven;
    // data_ converted to other rates (one in a run; tests may use several),
    // under mutex_. Only ever added to: voices read the buffers without a lock,
    // and moving a vector keeps its buffer where it is.
    std::vector<std::pair<int, std::vector<float>>> converted_;
    std::thread worker_;
};

}  // namespace ac
