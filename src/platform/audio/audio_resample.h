#pragma once

// Sample-rate conversion of whole clips, done once off the audio thread so
// the mixer only ever copies samples at its own rate.

#include <cstdint>
#include <span>
#include <vector>

namespace ac {

// How many frames `frames` frames at `fromRate` become at `toRate` (rounded
// to the nearest frame, so the length in seconds is kept within half a frame).
std::int64_t FramesAtRate(std::int64_t frames, int fromRate, int toRate);

// The converters of libsamplerate, best first. kClipResampler is the one the
// clips use (see bench/resample.cpp for the quality and cost of each).
enum class ResamplerQuality { SincBest, SincMedium, SincFastest, Linear };
inline constexpr ResamplerQuality kClipResampler = ResamplerQuality::SincMedium;

// Converts interleaved samples of `channels` channels from `fromRate` to
// `toRate`. The result holds exactly FramesAtRate(frames, fromRate, toRate)
// frames, its first frame aligned with the input's first (no filter delay).
// An error of the converter gives silence of that length (and a log line).
std::vector<float> Resample(std::span<const float> interleaved, int channels, int fromRate, int toRate,
                            ResamplerQuality quality = kClipResampler);

}  // namespace ac
