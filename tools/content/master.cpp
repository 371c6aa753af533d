#include "master.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ac::gen {

namespace {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double Run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad q;
    q.b0 = b0 / a0;
    q.b1 = b1 / a0;
    q.b2 = b2 / a0;
    q.a1 = a1 / a0;
    q.a2 = a2 / a0;
    return q;
}

// The two stages of the K weighting, designed for any rate by the bilinear
// transform (at 48 kHz they give the published coefficients): a +4 dB shelf
// above about 1.7 kHz (the head's effect) and a high-pass near 38 Hz.
std::array<Biquad, 2> KWeighting(int sampleRate) {
    const double sr = sampleRate;
    std::array<Biquad, 2> k;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double kk = std::tan(kPi * f0 / sr), vh = std::pow(10.0, gainDb / 20.0),
                     vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + kk / q + kk * kk;
        k[0] = Normalised(vh + vb * kk / q + kk * kk, 2.0 * (kk * kk - vh), vh - vb * kk / q + kk * kk, a0,
                          2.0 * (kk * kk - 1.0), 1.0 - kk / q + kk * kk);
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double kk = std::tan(kPi * f0 / sr);
        const double a0 = 1.0 + kk / q + kk * kk;
        // The numerator stays 1, -2, 1: unity gain well above the corner.
        k[1] = Normalised(a0, -2.0 * a0, a0, a0, 2.0 * (kk * kk - 1.0), 1.0 - kk / q + kk * kk);
    }
    return k;
}

// Windowed-sinc taps for the three in-between phases of 4x oversampling.
constexpr int kHalfTaps = 12;
const std::array<std::array<double, 2 * kHalfTaps>, 3>& PhaseTaps() {
    static const auto taps = [] {
        std::array<std::array<double, 2 * kHalfTaps>, 3> t{};
        for (int p = 1; p <= 3; ++p) {
            const double frac = p / 4.0;
            double sum = 0;
            for (int k = 0; k < 2 * kHalfTaps; ++k) {
                const double x = (k - kHalfTaps + 1) - frac;  // distance from the point to sample k
                const double sinc = std::sin(kPi * x) / (kPi * x);
                const double w = 0.5 + 0.5 * std::cos(kPi * x / (kHalfTaps + 0.5));  // Hann
                t[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(k)] = sinc * w;
                sum += sinc * w;
            }
            for (double& v : t[static_cast<std::size_t>(p - 1)]) v /= sum;  // unity gain at DC
        }
        return t;
    }();
    return taps;
}

}  // namespace

double IntegratedLoudness(const std::vector<std::span<const float>>& channels, int sampleRate) {
    if (channels.empty() || channels[0].empty()) return -300.0;
    const std::size_t frames = channels[0].size();
    const std::size_t block = static_cast<std::size_t>(0.4 * sampleRate), hop = block / 4;
    // Mean square of every 100 ms quarter, summed over the channels. Quarter
    // by quarter, each channel's filters running side by side, the sums
    // still add the channels one after the other, sample by sample.
    std::vector<double> quarters(frames / hop, 0.0);
    std::vector<std::array<Biquad, 2>> k(channels.size(), KWeighting(sampleRate));
    std::vector<std::vector<double>> power(channels.size(), std::vector<double>(hop));
    for (std::size_t q = 0; q < quarters.size(); ++q) {
        // Two channels at a time, their filters in locals the stores cannot touch.
        for (std::size_t c = 0; c < channels.size(); c += 2) {
            const std::size_t d = std::min(c + 1, channels.size() - 1);
            auto kc = k[c], kd = k[d];
            const float *xc = channels[c].data() + q * hop, *xd = channels[d].data() + q * hop;
            double *pc = power[c].data(), *pd = power[d].data();
            for (std::size_t j = 0; j < hop; ++j) {
                const double yc = kc[1].Run(kc[0].Run(xc[j]));
                const double yd = kd[1].Run(kd[0].Run(xd[j]));
                pc[j] = yc * yc;
                pd[j] = yd * yd;
            }
            k[d] = kd;  // a lone last channel is its own pair: both copies ran alike
            k[c] = kc;
        }
        double sum = 0;
        for (const auto& p : power)
            for (double v : p) sum += v;
        quarters[q] = sum;
    }
    std::vector<double> blocks;
    for (std::size_t q = 0; q + 4 <= quarters.size(); ++q)
        blocks.push_back((quarters[q] + quarters[q + 1] + quarters[q + 2] + quarters[q + 3]) /
                         static_cast<double>(block));
    auto loudness = [](double power) { return -0.691 + 10.0 * std::log10(std::max(power, 1e-30)); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (loudness(b) > gate) sum += b, ++n;
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -300.0;
    return loudness(gatedMean(loudness(absolute) - 10.0));
}

double TruePeak(std::span<const float> x) {
    double peak = 0;
    for (float v : x) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    // Between samples the wave can rise a few dB above them, but only where
    // the samples themselves are loud; elsewhere interpolation cannot win.
    const double worth = peak * 0.5;
    const auto& taps = PhaseTaps();
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(x.size());
    for (std::ptrdiff_t i = 0; i + 1 < n; ++i) {
        if (std::max(std::fabs(x[static_cast<std::size_t>(i)]), std::fabs(x[static_cast<std::size_t>(i + 1)])) < worth)
            continue;
        const std::ptrdiff_t first = i - kHalfTaps + 1;
        const bool inside = first >= 0 && first + 2 * kHalfTaps <= n;
        for (const auto& t : taps) {
            double s = 0;
            if (inside) {
                const float* w = x.data() + first;
                for (int k = 0; k < 2 * kHalfTaps; ++k) s += t[static_cast<std::size_t>(k)] * w[k];
            } else {
                for (int k = 0; k < 2 * kHalfTaps; ++k) {
                    const std::ptrdiff_t j = first + k;
                    if (j >= 0 && j < n) s += t[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(j)];
                }
            }
            peak = std::max(peak, std::fabs(s));
        }
    }
    return peak;
}

std::vector<std::vector<float>> GameMixes(const Stereo& inst, std::span<const float> vox) {
    std::vector<std::vector<float>> mixes{inst.l, inst.r};
    if (vox.empty()) return mixes;
    for (const auto* side : {&inst.l, &inst.r}) {
        std::vector<float> sum(*side);
        for (std::size_t i = 0; i < sum.size() && i < vox.size(); ++i) sum[i] += vox[i];
        mixes.push_back(std::move(sum));
    }
    return mixes;
}

double MixTruePeak(const Stereo& inst, std::span<const float> vox) {
    double peak = 0;
    for (const auto& m : GameMixes(inst, vox)) peak = std::max(peak, TruePeak(m));
    return peak;
}

void Trim(Stereo& inst, std::vector<float>& vox, double gain) {
    const float g = static_cast<float>(gain);
    for (float& v : inst.l) v *= g;
    for (float& v : inst.r) v *= g;
    for (float& v : vox) v *= g;
}

void MasterSong(Stereo& inst, std::vector<float>& vox, int sampleRate, double ceiling) {
    const std::size_t frames = inst.size();
    if (frames == 0) return;
    {
        const auto full = GameMixes(inst, vox);
        const std::size_t first = vox.empty() ? 0 : 2;  // the mix with the vocal, when there is one
        const double lufs = IntegratedLoudness({full[first], full[first + 1]}, sampleRate);
        if (lufs > -200) Trim(inst, vox, DbGain(kTargetLufs - lufs));
    }
    // The gain each frame needs so that no game mix passes the ceiling.
    std::vector<float> need(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = vox.empty() ? 0.0f : vox[i];
        const float d =
            std::max({std::fabs(inst.l[i]), std::fabs(inst.r[i]), std::fabs(inst.l[i] + v), std::fabs(inst.r[i] + v)});
        need[i] = d > ceiling ? static_cast<float>(ceiling / d) : 1.0f;
    }
    // Look ahead and behind by `a` frames: the least need in a window of
    // 2a + 1, averaged over another such window, is a smooth gain that is
    // never above the need of any frame (each average holds that frame's need).
    const std::size_t a = static_cast<std::size_t>(0.0025 * sampleRate);
    std::vector<float> least(frames);
    // Indices of rising need, as a queue in a plain array: [front, end).
    std::vector<std::size_t> window(frames);
    std::size_t front = 0, end = 0;
    for (std::size_t i = 0; i < frames + a; ++i) {
        if (i < frames) {
            while (end > front && need[window[end - 1]] >= need[i]) --end;
            window[end++] = i;
        }
        if (i < a) continue;
        const std::size_t c = i - a;  // the frame whose window [c - a, c + a] is complete
        while (window[front] + a < c) ++front;
        least[c] = need[window[front]];
    }
    auto leastAt = [&](std::ptrdiff_t k) {
        return k < 0 || k >= static_cast<std::ptrdiff_t>(frames)
                   ? 1.0
                   : static_cast<double>(least[static_cast<std::size_t>(k)]);
    };
    const std::ptrdiff_t sa = static_cast<std::ptrdiff_t>(a);
    double sum = 0;
    for (std::ptrdiff_t k = -sa; k <= sa; ++k) sum += leastAt(k);
    std::vector<float> gain(frames);
    for (std::ptrdiff_t c = 0; c < static_cast<std::ptrdiff_t>(frames); ++c) {
        gain[static_cast<std::size_t>(c)] = static_cast<float>(std::min(1.0, sum / static_cast<double>(2 * sa + 1)));
        sum += leastAt(c + sa + 1) - leastAt(c - sa);
    }
    // Release: after a peak the gain swells back over about 80 ms, never
    // above what the frame needs.
    const float back = static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * sampleRate)));
    float g = 1.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        g = std::min(gain[i], g + (1.0f - g) * back);
        inst.l[i] *= g;
        inst.r[i] *= g;
        if (!vox.empty()) vox[i] *= g;
    }
}

}  // namespace ac::gen
