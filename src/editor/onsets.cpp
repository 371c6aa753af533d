/*
 * Finds candidate note times in two sources: the loudness of an audio clip and the text of a lyric
 * sheet. Onset detection reduces the samples to a level per frame, then to rises between frames,
 * and keeps the rises that stand out locally. The sheet reader is a tolerant line parser. Neither
 * function keeps state between calls.
 */
#include "editor/onsets.h"

#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ac {

std::vector<double> DetectOnsets(AudioClip& clip) {
    const std::span<const float> samples = clip.data();
    const int channels = std::max(1, clip.channels());
    const int rate = std::max(1, clip.frequency());
    // Loudness in 10 ms frames, in decibels of the mean square.
    const std::size_t hop = static_cast<std::size_t>(rate) / 100;
    // Whole frames only; a partial one at the end is dropped. At 44100 Hz the hop is 441, so 88200
    // stereo samples make 100 frames.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels) / std::max<std::size_t>(1, hop);
    std::vector<double> level(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (std::size_t i = f * hop; i < (f + 1) * hop; ++i) {
            // Only the first channel is measured.
            const double v = samples[i * static_cast<std::size_t>(channels)];
            sum += v * v;
        }
        // The small addend keeps the logarithm finite: digital silence comes out at -100 dB.
        level[f] = 10.0 * std::log10(sum / static_cast<double>(hop) + 1e-10);
    }
    // The rise into each frame; an onset is a rise of 3 dB or more that tops
    // its neighbours and stands two deviations above the rises of the half
    // second around it.
    std::vector<double> rise(frames, 0.0);
    for (std::size_t f = 1; f < frames; ++f) rise[f] = std::max(0.0, level[f] - level[f - 1]);
    std::vector<double> out;
    constexpr std::size_t kAround = 25, kPeak = 4, kGap = 8;
    constexpr double kSilence = -50.0;  // dB: rises out of near silence into near silence are noise
    std::size_t last = 0;
    bool any = false;
    for (std::size_t f = 1; f < frames; ++f) {
        if (rise[f] <= 0.0 || level[f] < kSilence) continue;
        // The window is cut at the clip's ends, so the averages below divide by its real size, b -
        // a, which is at most 51 frames.
        const std::size_t a = f > kAround ? f - kAround : 0, b = std::min(frames, f + kAround + 1);
        double mean = 0.0, square = 0.0;
        for (std::size_t k = a; k < b; ++k) {
            mean += rise[k];
            square += rise[k] * rise[k];
        }
        mean /= static_cast<double>(b - a);
        // Rounding can push the variance slightly below zero, which would make the square root
        // NaN.
        const double spread = std::sqrt(std::max(0.0, square / static_cast<double>(b - a) - mean * mean));
        if (rise[f] < 3.0 || rise[f] < mean + 2.0 * spread) continue;
        bool peak = true;
        // Among equal rises the earliest wins: a tie is accepted only against a later frame, so a
        // plateau gives one onset instead of none.
        for (std::size_t k = f > kPeak ? f - kPeak : 0; k < std::min(frames, f + kPeak + 1) && peak; ++k)
            peak = k == f || rise[k] < rise[f] || (rise[k] == rise[f] && k > f);
        // The any flag lets an onset in the first eight frames through, while last is still 0
        // without marking a real onset.
        if (!peak || (any && f - last < kGap)) continue;
        out.push_back(static_cast<double>(f * hop) / rate);
        last = f;
        any = true;
    }
    return out;
}

std::vector<double> SungSyllableTimes(std::string_view sheet, char side) {
    std::vector<double> out;
    while (!sheet.empty()) {
        const std::size_t end = sheet.find('\n');
        std::string_view line = sheet.substr(0, end);
        sheet = end == std::string_view::npos ? std::string_view() : sheet.substr(end + 1);
        double t = 0.0;
        const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), t);
        // The parser also accepts "inf" and "nan", which are of no use as times.
        if (ec != std::errc() || !std::isfinite(t)) continue;
        line.remove_prefix(static_cast<std::size_t>(p - line.data()));
        // What is left must begin with a space and the side's letter: "12.5 P V ah" gives 12.5 for
        // 'P' and nothing for 'O'.
        if (line.size() < 2 || line[0] != ' ' || line[1] != side) continue;
        out.push_back(t);
    }
    return out;
}

}  // namespace ac
