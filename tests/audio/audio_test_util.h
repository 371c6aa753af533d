#pragma once

// Small helpers shared by the audio tests: clips with recognisable samples,
// stepping a mixer in buffers of a chosen size and WAV writing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"

namespace ac::testing {

// A mono clip whose every sample is `value`.
inline std::shared_ptr<AudioClip> ConstantClip(float value, std::int64_t frames, int rate = 48000) {
    return AudioClip::FromSamples("constant", 1, rate, std::vector<float>(static_cast<std::size_t>(frames), value));
}

// A mono clip whose sample i is (i + 1) / frames: every position has its own value.
inline std::shared_ptr<AudioClip> RampClip(std::int64_t frames, int rate = 48000) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i + 1) / static_cast<float>(frames);
    return AudioClip::FromSamples("ramp", 1, rate, std::move(samples));
}

// Mixes `frames` frames in buffers of `bufferSize` (the last one shorter) and
// returns the interleaved stereo output.
inline std::vector<float> MixFrames(Mixer& mixer, int frames, int bufferSize) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames;) {
        const int n = std::min(bufferSize, frames - done);
        mixer.Mix(out.data() + static_cast<std::size_t>(done) * 2, n);
        done += n;
    }
    return out;
}

inline float Left(const std::vector<float>& out, std::size_t frame) { return out[frame * 2]; }
inline float Right(const std::vector<float>& out, std::size_t frame) { return out[frame * 2 + 1]; }

// Index of the first frame with a non-zero sample on either side, or -1.
inline long FirstSound(const std::vector<float>& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != 0.0f) return static_cast<long>(i / 2);
    }
    return -1;
}

// Number of frames with a non-zero sample on either side.
inline long SoundingFrames(const std::vector<float>& out) {
    long n = 0;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) n += (out[i] != 0.0f || out[i + 1] != 0.0f) ? 1 : 0;
    return n;
}

// Writes a RIFF WAVE file. `formatTag` 1 (integer PCM) or 3 (float);
// `samples` are interleaved values in [-1, 1]. `extraChunk` (id and bytes)
// is written between "fmt " and "data" when given, odd sizes padded.
struct WavLayout {
    int formatTag = 1;
    int bits = 16;
    int channels = 1;
    int rate = 48000;
    bool extensible = false;
    std::string extraChunkId{};
    std::string extraChunkBytes{};
};

inline void PutLe(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string EncodeSample(float x, const WavLayout& layout) {
    std::string s;
    if (layout.formatTag == 3 && layout.bits == 32) {
        std::uint32_t u;
        std::memcpy(&u, &x, 4);
        PutLe(s, u, 4);
    } else if (layout.formatTag == 3) {
        const double d = x;
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        PutLe(s, u, 8);
    } else if (layout.bits == 8) {
        PutLe(s, static_cast<std::uint8_t>(std::lround(x * 127.0f) + 128), 1);
    } else {
        const double scale = static_cast<double>((std::int64_t{1} << (layout.bits - 1)) - 1);
        const auto v = static_cast<std::int64_t>(std::llround(x * scale));
        PutLe(s, static_cast<std::uint64_t>(v), layout.bits / 8);
    }
    return s;
}

inline std::string WavFileBytes(const WavLayout& layout, const std::vector<float>& samples) {
    std::string data;
    for (float x : samples) data += EncodeSample(x, layout);
    const int blockAlign = layout.channels * layout.bits / 8;
    std::string fmt;
    PutLe(fmt, layout.extensible ? 0xFFFE : static_cast<std::uint64_t>(layout.formatTag), 2);
    PutLe(fmt, static_cast<std::uint64_t>(layout.channels), 2);
    PutLe(fmt, static_cast<std::uint64_t>(layout.rate), 4);
    PutLe(fmt, static_cast<std::uint64_t>(layout.rate * blockAlign), 4);
    PutLe(fmt, static_cast<std::uint64_t>(blockAlign), 2);
    PutLe(fmt, static_cast<std::uint64_t>(layout.bits), 2);
    if (layout.extensible) {
        PutLe(fmt, 22, 2);
        PutLe(fmt, static_cast<std::uint64_t>(layout.bits), 2);
        PutLe(fmt, 0, 4);  // channel mask
        PutLe(fmt, static_cast<std::uint64_t>(layout.formatTag), 2);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVE";
    body += "fmt ";
    PutLe(body, fmt.size(), 4);
    body += fmt;
    if (!layout.extraChunkId.empty()) {
        body += layout.extraChunkId;
        PutLe(body, layout.extraChunkBytes.size(), 4);
        body += layout.extraChunkBytes;
        if (layout.extraChunkBytes.size() % 2 == 1) body.push_back('\0');
    }
    body += "data";
    PutLe(body, data.size(), 4);
    body += data;
    std::string file_bytes = "RIFF";
    PutLe(file_bytes, body.size(), 4);
    file_bytes += body;
    return file_bytes;
}

inline void WriteWav(const std::filesystem::path& file, const WavLayout& layout, const std::vector<float>& samples) {
    const std::string bytes = WavFileBytes(layout, samples);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ac::testing
