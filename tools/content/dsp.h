#pragma once
// Oscillators, filters and small helpers shared by the instruments.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ac::gen {

constexpr double kPi = 3.14159265358979323846;

namespace detail {
inline constexpr int kSinTableSize = 1 << 12;
std::array<double, kSinTableSize + 1> MakeSinTable();
// Filled before main(); inline so that SinCycles inlines into the sample loops.
inline const std::array<double, kSinTableSize + 1> kSinTable = MakeSinTable();
}  // namespace detail

// sin(2 pi x) for a phase x in cycles, from a table; far cheaper than std::sin
// in the per-sample loops and exact enough for audio.
inline double SinCycles(double x) {
    x -= std::floor(x);
    const double pos = x * detail::kSinTableSize;
    int i = static_cast<int>(pos);
    if (i >= detail::kSinTableSize) i = detail::kSinTableSize - 1;
    const double f = pos - i;
    const double a = detail::kSinTable[static_cast<std::size_t>(i)],
                 b = detail::kSinTable[static_cast<std::size_t>(i) + 1];
    return a + (b - a) * f;
}

inline double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double DbGain(double db) { return std::pow(10.0, db / 20.0); }
// Multiplier per sample that decays by 1/e in `seconds`.
inline double DecayCoef(double seconds, double sr) { return std::exp(-1.0 / (std::max(seconds, 1e-5) * sr)); }

// Band-limited step correction (polyBLEP) at phase t with increment dt.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Saw {
    double phase = 0;
    double Next(double inc) {
        double v = 2.0 * phase - 1.0 - PolyBlep(phase, inc);
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct Pulse {
    double phase = 0;
    double Next(double inc, double duty) {
        double v = phase < duty ? 1.0 : -1.0;
        v += PolyBlep(phase, inc);
        double t2 = phase - duty;
        if (t2 < 0) t2 += 1.0;
        v -= PolyBlep(t2, inc);
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct Sine {
    double phase = 0;
    double Next(double inc) {
        double v = SinCycles(phase);
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// Zero-delay-feedback state-variable filter (trapezoidal integration).
struct Svf {
    double ic1 = 0, ic2 = 0, a1 = 1, a2 = 0, a3 = 0, k = 1;
    double lp = 0, bp = 0, hp = 0;
    void Set(double hz, double q, double sr) {
        hz = std::clamp(hz, 10.0, sr * 0.49);
        double g = std::tan(kPi * hz / sr);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // The same tuning as another filter, without working it out again.
    void Tune(const Svf& o) {
        a1 = o.a1;
        a2 = o.a2;
        a3 = o.a3;
        k = o.k;
    }
    void Run(double v0) {
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = v0 - k * v1 - v2;
    }
    double Low(double v) {
        Run(v);
        return lp;
    }
    double Band(double v) {
        Run(v);
        return bp;
    }
    double High(double v) {
        Run(v);
        return hp;
    }
};

struct OnePole {
    double z = 0, a = 0;
    void Set(double hz, double sr) { a = std::exp(-2.0 * kPi * hz / sr); }
    double Low(double v) {
        z = v * (1.0 - a) + z * a;
        return z;
    }
    double High(double v) { return v - Low(v); }
};

inline double SoftClip(double x) { return std::tanh(x); }

// Stereo buffer of frames, left and right apart.
struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(std::size_t frames = 0) : l(frames, 0.0f), r(frames, 0.0f) {}
    std::size_t size() const { return l.size(); }
    void Add(std::size_t i, double v, double pan) {  // pan -1 (left) .. 1 (right), constant power
        if (i >= l.size()) return;
        if (pan != lastPan_) {
            double a = (pan + 1.0) * 0.25 * kPi;
            gl_ = std::cos(a);
            gr_ = std::sin(a);
            lastPan_ = pan;
        }
        l[i] += static_cast<float>(v * gl_);
        r[i] += static_cast<float>(v * gr_);
    }

private:
    double lastPan_ = 0.0, gl_ = 0.70710678118654752, gr_ = 0.70710678118654752;
};

}  // namespace ac::gen
