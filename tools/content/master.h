#pragma once
// Mastering of a song's two clips. The game plays the instrumental and the
// vocal at unity gain and fades only the vocal (its volume 0..1), so the
// sum it hears is inst + v x vox for some v in [0, 1]. That is linear in v,
// so its peak is the larger of the peaks of inst and inst + vox: bounding
// those two bounds every mix the game can make.

#include "dsp.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ac::gen {

// Every mix of a song peaks at or below this (dBFS, true peak, measured on
// the decoded Vorbis files).
inline constexpr double kCeilingDbtp = -1.0;
// Integrated loudness of the full mix (inst + vox) of every song, in LUFS.
inline constexpr double kTargetLufs = -15.0;

// Integrated loudness, K-weighted and gated (400 ms blocks, -70 LUFS absolute
// and -10 LU relative gates), of channels of equal length.
double IntegratedLoudness(const std::vector<std::span<const float>>& channels, int sampleRate);

// Highest absolute value of the signal oversampled four times (windowed-sinc
// interpolation): the peak a converter can reach between the samples.
double TruePeak(std::span<const float> samples);

inline double ToDb(double gain) { return gain > 0 ? 20.0 * std::log10(gain) : -300.0; }

// The two mixes the game can make of a song, left and right apart:
// inst alone, and inst + vox (vox mono, on both sides). No vox: inst only.
std::vector<std::vector<float>> GameMixes(const Stereo& inst, std::span<const float> vox);

// Highest true peak over the game mixes.
double MixTruePeak(const Stereo& inst, std::span<const float> vox);

// Brings the full mix to kTargetLufs, then a look-ahead limiter whose gain
// follows the louder of the game mixes holds every sample below `ceiling`
// (linear). One gain for both clips, so their balance never changes.
void MasterSong(Stereo& inst, std::vector<float>& vox, int sampleRate, double ceiling);

// Scales both clips.
void Trim(Stereo& inst, std::vector<float>& vox, double gain);

}  // namespace ac::gen
