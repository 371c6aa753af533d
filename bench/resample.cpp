// The clip resampler's converters: quality and cost of turning 44.1 kHz
// stereo into the mixer's 48 kHz, next to the per-sample linear
// interpolation the mixer did before clips were converted once.
//
// Quality: a sum of sines (100 Hz to 18 kHz) is generated at both rates; the
// converted signal is compared with the one made at 48 kHz directly, away
// from the ends. "SNR" is signal over error power in dB (higher is better).
// Cost: CPU time to convert a 120 s stereo track (a song) and how many times
// faster than real time that is.

#include <time.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "timing.h"

#include "platform/audio/audio_resample.h"

namespace {

constexpr double kTones[] = {100.0, 440.0, 1000.0, 3500.0, 8000.0, 12000.0, 16000.0, 18000.0};

std::vector<float> Tones(int rate, double seconds) {
    const std::size_t frames = static_cast<std::size_t>(rate * seconds);
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double v = 0.0;
        for (double hz : kTones) v += std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        s[2 * i] = static_cast<float>(0.1 * v);
        s[2 * i + 1] = static_cast<float>(-0.1 * v);
    }
    return s;
}

// What the mixer used to do per output frame: linear interpolation.
std::vector<float> LinearPerSample(const std::vector<float>& in, int from, int to) {
    const std::size_t inFrames = in.size() / 2;
    const std::size_t outFrames =
        static_cast<std::size_t>(ac::FramesAtRate(static_cast<std::int64_t>(inFrames), from, to));
    std::vector<float> out(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * from / to;
        const std::size_t a = static_cast<std::size_t>(pos);
        const std::size_t b = std::min(a + 1, inFrames - 1);
        const float t = static_cast<float>(pos - static_cast<double>(a));
        for (int c = 0; c < 2; ++c) out[2 * i + c] = in[2 * a + c] + (in[2 * b + c] - in[2 * a + c]) * t;
    }
    return out;
}

double SnrDb(const std::vector<float>& got, const std::vector<float>& want) {
    const std::size_t n = std::min(got.size(), want.size());
    const std::size_t edge = 48000;  // half a second at each end: the filters' edges
    double signal = 0.0, error = 0.0;
    for (std::size_t i = edge; i + edge < n; ++i) {
        signal += static_cast<double>(want[i]) * want[i];
        const double e = static_cast<double>(got[i]) - want[i];
        error += e * e;
    }
    return 10.0 * std::log10(signal / std::max(error, 1e-30));
}

template <class F>
double CpuOf(F&& f) {
    const double t0 = ac::bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    f();
    return ac::bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
}

}  // namespace

int main() {
    const double qualitySeconds = 3.0, costSeconds = 120.0;
    const auto in = Tones(44100, qualitySeconds);
    const auto want = Tones(48000, qualitySeconds);
    const auto song = Tones(44100, costSeconds);
    std::printf("44.1 kHz -> 48 kHz stereo; quality over %.0f s of tones to 18 kHz, cost for a %.0f s track\n",
                qualitySeconds, costSeconds);
    std::printf("  %-28s %9s %12s %12s\n", "converter", "SNR dB", "CPU s", "x real time");
    struct Row {
        const char* name;
        ac::ResamplerQuality quality;
    };
    const Row rows[] = {{"libsamplerate sinc best", ac::ResamplerQuality::SincBest},
                        {"libsamplerate sinc medium", ac::ResamplerQuality::SincMedium},
                        {"libsamplerate sinc fastest", ac::ResamplerQuality::SincFastest},
                        {"libsamplerate linear", ac::ResamplerQuality::Linear}};
    for (const Row& r : rows) {
        const double snr = SnrDb(ac::Resample(in, 2, 44100, 48000, r.quality), want);
        std::vector<float> out;
        const double cpu = CpuOf([&] { out = ac::Resample(song, 2, 44100, 48000, r.quality); });
        std::printf("  %-28s %9.1f %12.3f %12.0f%s\n", r.name, snr, cpu, costSeconds / cpu,
                    r.quality == ac::kClipResampler ? "   <- the clips' choice" : "");
    }
    {
        const double snr = SnrDb(LinearPerSample(in, 44100, 48000), want);
        std::vector<float> out;
        const double cpu = CpuOf([&] { out = LinearPerSample(song, 44100, 48000); });
        std::printf("  %-28s %9.1f %12.3f %12.0f   (the mixer's old per-sample path)\n", "linear per sample", snr, cpu,
                    costSeconds / cpu);
    }
    return 0;
}
