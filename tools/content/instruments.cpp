#include "instruments.h"

#include "rng.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ac::gen {

namespace {

std::size_t Start(double t, double sr) { return static_cast<std::size_t>(std::llround(std::max(0.0, t) * sr)); }

// A gate envelope: linear attack, hold, linear release after `dur`.
double Gate(double t, double dur, double attack, double release) {
    if (t < attack) return t / attack;
    if (t < dur) return 1.0;
    return std::max(0.0, 1.0 - (t - dur) / release);
}

double NotePan(int midi) { return std::clamp((midi - 64) / 30.0, -0.5, 0.5); }

// Plucked string (Karplus-Strong): a noise burst circulating in a damped delay line.
void Pluck(Stereo& bus, double sr, double t0, double dur, int midi, double vel, double brightness, double decay,
           double pan, std::uint32_t seed) {
    const double hz = MidiHz(midi);
    const std::size_t n = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(sr / hz)));
    std::vector<float> line(n);
    Noise noise(seed);
    OnePole colour;
    colour.Set(800 + 6000 * brightness, sr);
    for (auto& v : line) v = static_cast<float>(colour.Low(noise.Next()));
    const std::size_t begin = Start(t0, sr);
    const double total = dur + decay * 1.5;
    const std::size_t frames = static_cast<std::size_t>(total * sr);
    // Per-period loss so the string falls by 1/e in `decay` seconds.
    const double loss = std::pow(std::exp(-1.0 / (decay * hz)), 1.0);
    std::size_t pos = 0;
    float prev = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        float cur = line[pos];
        float next = 0.5f * (cur + prev) * static_cast<float>(loss);
        prev = cur;
        line[pos] = next;
        pos = (pos + 1) % n;
        double t = i / sr;
        double env = t < dur ? 1.0 : std::exp(-(t - dur) / 0.08);
        if (env < 1e-4) break;
        bus.Add(begin + i, cur * vel * env, pan);
    }
}

// Adds samples made for a note (before panning) from `begin` on.
void Play(Stereo& bus, std::size_t begin, const std::vector<double>& samples, double pan) {
    for (std::size_t i = 0; i < samples.size(); ++i) bus.Add(begin + i, samples[i], pan);
}

// The samples of `key` from the memo, or made afresh without one.
template <class Make>
const std::vector<double>& Recall(Memo* memo, std::vector<double> key, std::vector<double>& fresh, Make make) {
    if (memo) return memo->Get(key, make);
    fresh = make();
    return fresh;
}

void Fm(Stereo& bus, double sr, double t0, double dur, int midi, double vel, double ratio, double index,
        double indexDecay, double ampDecay, double release, double pan, Memo* memo) {
    auto make = [&] {
        std::vector<double> out;
        const double hz = MidiHz(midi);
        const std::size_t frames = static_cast<std::size_t>((dur + release * 4) * sr);
        const double ampK = DecayCoef(ampDecay, sr), idxK = DecayCoef(indexDecay, sr);
        double amp = 1, idx = index, pc = 0, pm = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            double t = i / sr;
            double env = amp * std::min(1.0, t / 0.002);
            if (t > dur) env *= std::exp(-(t - dur) / release);
            if (t > dur && env < 1e-4) break;
            double v = SinCycles(pc + idx * SinCycles(pm) / (2 * kPi));
            pc += hz / sr;
            pm += hz * ratio / sr;
            if (pc > 1) pc -= 1;
            if (pm > 1) pm -= 1;
            amp *= ampK;
            idx *= idxK;
            out.push_back(v * env * vel);
        }
        return out;
    };
    std::vector<double> fresh;
    const auto& samples = Recall(
        memo, {0, sr, dur, static_cast<double>(midi), vel, ratio, index, indexDecay, ampDecay, release}, fresh, make);
    Play(bus, Start(t0, sr), samples, pan);
}

// Detuned saws through a low-pass: pads, reese bass, guitars.
struct SawStackParams {
    std::vector<double> detuneCents;
    double cutoff = 2000, cutoffEnv = 0, cutoffDecay = 0.1, q = 0.7;
    double attack = 0.01, release = 0.2, decay = 0;  // decay 0: sustain at 1
    double drive = 0, sub = 0;
    double lfoHz = 0, lfoDepth = 0;  // cutoff wobble
    double spread = 0.0;             // stereo spread of the saws
    double pan = 0, gain = 1;
    double highpass = 0;
};

void SawStack(Stereo& bus, double sr, double t0, double dur, int midi, double vel, const SawStackParams& p,
              std::uint32_t seed) {
    const double hz = MidiHz(midi);
    const std::size_t begin = Start(t0, sr);
    if (begin >= bus.size()) return;
    const std::size_t frames = std::min(static_cast<std::size_t>((dur + p.release) * sr), bus.size() - begin);
    Rng rng(seed);
    const std::size_t voices = p.detuneCents.size();
    std::vector<Saw> saws(voices);
    std::vector<double> incs(voices), sides(voices);
    for (std::size_t k = 0; k < voices; ++k) {
        saws[k].phase = rng.Uniform();
        incs[k] = hz * std::pow(2.0, p.detuneCents[k] / 1200.0) / sr;
        sides[k] = voices > 1 ? (static_cast<double>(k) / (voices - 1) * 2 - 1) * p.spread : 0.0;
    }
    Svf fl, fr;
    OnePole hpl, hpr;
    hpl.Set(std::max(p.highpass, 1.0), sr);
    hpr.Set(std::max(p.highpass, 1.0), sr);
    Sine sub;
    const double subInc = hz / sr;
    const double decK = p.decay > 0 ? DecayCoef(p.decay, sr) : 1.0;
    double dec = 1;
    const double norm = 1.0 / std::sqrt(static_cast<double>(voices));
    const double panAngle = (p.pan + 1.0) * 0.25 * kPi;
    const double panL = std::cos(panAngle) * 1.41421356, panR = std::sin(panAngle) * 1.41421356;
    const double driveNorm = p.drive > 0 ? std::tanh(p.drive) : 1.0;
    // The cutoff's sweep settles on the cutoff itself; from then on, without
    // a wobble, the filter stays as it is.
    bool settled = false;
    double lastCutoff = -1;
    float* outL = bus.l.data() + begin;
    float* outR = bus.r.data() + begin;
    // Saws not spread apart make the same right channel as left, sample for
    // sample: worked out once.
    const bool mono = std::all_of(sides.begin(), sides.end(), [](double d) { return d == 0.0; });
    for (std::size_t i = 0; i < frames; ++i) {
        double t = i / sr;
        double s = 0;  // the sub-octave sine, when there is one
        if (i % 8 == 0 && !settled) {
            double c = p.cutoff;
            if (p.cutoffEnv != 0) c += p.cutoffEnv * std::exp(-t / p.cutoffDecay);
            if (p.lfoHz > 0)
                c *= std::pow(2.0, p.lfoDepth * std::sin(2 * kPi * p.lfoHz * (t0 + t)));
            else if (c == p.cutoff)
                settled = true;
            if (c != lastCutoff) {
                fl.Set(c, p.q, sr);
                fr.Tune(fl);
                lastCutoff = c;
            }
        }
        double l = 0, r = 0;
        for (std::size_t k = 0; k < voices; ++k) {
            double v = saws[k].Next(incs[k]);
            l += v * (1 - sides[k]);
            if (!mono) r += v * (1 + sides[k]);
        }
        l *= norm;
        if (p.sub > 0) {
            s = sub.Next(subInc) * p.sub;
            l += s;
        }
        l = fl.Low(l);
        if (p.drive > 0) l = std::tanh(l * p.drive) / driveNorm;
        if (p.highpass > 0) l = hpl.High(l);
        if (mono) {
            r = l;
        } else {
            r *= norm;
            if (p.sub > 0) r += s;
            r = fr.Low(r);
            if (p.drive > 0) r = std::tanh(r * p.drive) / driveNorm;
            if (p.highpass > 0) r = hpr.High(r);
        }
        double env = Gate(t, dur, p.attack, p.release) * dec * vel * p.gain;
        dec *= decK;
        outL[i] += static_cast<float>(l * env * panL);
        outR[i] += static_cast<float>(r * env * panR);
    }
}

void PulseTone(Stereo& bus, double sr, double t0, double dur, int midi, double vel, double duty, double attack,
               double release, double decay, double cutoff, double pan, double vibrato, Memo* memo) {
    auto make = [&] {
        const double hz = MidiHz(midi);
        const std::size_t frames = static_cast<std::size_t>((dur + release) * sr);
        std::vector<double> out(frames);
        Pulse p;
        Svf f;
        f.Set(cutoff, 0.7, sr);
        const double decK = decay > 0 ? DecayCoef(decay, sr) : 1.0;
        double dec = 1;
        for (std::size_t i = 0; i < frames; ++i) {
            double t = i / sr;
            double vib = vibrato > 0
                             ? std::exp2(vibrato * std::clamp((t - 0.2) / 0.2, 0.0, 1.0) * SinCycles(5.6 * t) / 12.0)
                             : 1.0;
            double v = f.Low(p.Next(hz * vib / sr, duty));
            out[i] = v * Gate(t, dur, attack, release) * dec * vel;
            dec *= decK;
        }
        return out;
    };
    std::vector<double> fresh;
    const auto& samples = Recall(
        memo, {1, sr, dur, static_cast<double>(midi), vel, duty, attack, release, decay, cutoff, vibrato}, fresh, make);
    Play(bus, Start(t0, sr), samples, pan);
}

// Sustained melody instruments for the songs that carry their melody in the instrumental.
void Lead(Stereo& bus, double sr, const ToneNote& n, LeadTimbre timbre, double pan, std::uint32_t seed) {
    const double hz0 = MidiHz(n.midi);
    const std::size_t begin = Start(n.t, sr);
    const double release = std::min(0.03, n.dur * 0.3);
    const std::size_t frames = static_cast<std::size_t>(n.dur * sr);
    Noise noise(seed);
    Svf breathF, body1, body2;
    breathF.Set(hz0 * 2, 1.5, sr);
    body1.Set(1300, 3, sr);
    body2.Set(2700, 4, sr);
    Saw saw;
    Pulse pulse;
    double ph = 0;
    double hz = hz0 * std::pow(2.0, -0.5 / 12);
    const double glide = 1.0 - std::exp(-1.0 / (0.02 * sr));
    for (std::size_t i = 0; i < frames; ++i) {
        double t = i / sr;
        hz += (hz0 - hz) * glide;
        double vib = std::exp2(0.22 * std::clamp((t - 0.2) / 0.25, 0.0, 1.0) * SinCycles(5.4 * t) / 12.0);
        double inc = hz * vib / sr;
        double env = std::min(1.0, t / 0.006);
        if (t > n.dur - release) env *= std::max(0.0, (n.dur - t) / release);
        double v = 0;
        switch (timbre) {
            case LeadTimbre::Flute: {
                ph += inc;
                if (ph > 1) ph -= 1;
                v = SinCycles(ph) + 0.18 * SinCycles(2 * ph) + 0.25 * breathF.Band(noise.Next()) * std::exp(-t / 0.08) +
                    0.04 * noise.Next();
                break;
            }
            case LeadTimbre::Square: v = 0.55 * pulse.Next(inc, 0.5); break;
            case LeadTimbre::Reed: {
                double s = saw.Next(inc);
                v = 0.35 * s + 0.9 * body1.Band(s) + 0.5 * body2.Band(s);
                break;
            }
            case LeadTimbre::Whistle: {
                ph += inc;
                if (ph > 1) ph -= 1;
                v = SinCycles(ph) + 0.05 * noise.Next();
                break;
            }
        }
        bus.Add(begin + i, v * env * n.vel * 0.5, pan);
    }
}

}  // namespace

void PlayTone(Stereo& bus, int sampleRate, const ToneNote& n, Kit kit, const GroupStyle& style, std::uint32_t seed,
              Memo* memo) {
    const double sr = sampleRate;
    const double v = n.vel;
    const double pan = NotePan(n.midi);
    switch (n.part) {
        case Part::LeadOpponent: Lead(bus, sr, n, style.opponentLead, -0.15, seed); return;
        case Part::LeadPlayer: Lead(bus, sr, n, style.playerLead, 0.15, seed); return;
        default: break;
    }
    switch (kit) {
        case Kit::Soft:
            if (n.part == Part::Bass)
                Fm(bus, sr, n.t, n.dur, n.midi, v * 0.55, 1.0, 0.8, 0.15, 0.9, 0.06, 0, memo);
            else if (n.part == Part::Stab)
                Fm(bus, sr, n.t, n.dur, n.midi, v * 0.16, 1.0, 1.8, 0.35, 1.4, 0.25, pan, memo);
            else
                Fm(bus, sr, n.t, n.dur, n.midi, v * 0.12, 4.0, 1.2, 0.1, 0.5, 0.3, -pan, memo);
            return;
        case Kit::Chip:
            if (n.part == Part::Bass)
                PulseTone(bus, sr, n.t, n.dur * 0.85, n.midi, v * 0.3, 0.25, 0.002, 0.02, 0, 3000, 0, 0, memo);
            else if (n.part == Part::Pad)
                PulseTone(bus, sr, n.t, n.dur, n.midi, v * 0.06, 0.5, 0.03, 0.08, 0, 2200, pan, 0.1, memo);
            else
                PulseTone(bus, sr, n.t, n.dur, n.midi, v * 0.09, 0.125, 0.001, 0.02, 0.09, 5000,
                          (n.midi % 2) ? 0.35 : -0.35, 0, memo);
            return;
        case Kit::Electro: {
            if (n.part == Part::Bass) {
                SawStackParams p{{0.0, 7.0}, 260, 1400, 0.09, 1.2, 0.003, 0.03, 0, 1.5, 0.6, 0, 0, 0, 0, 0.5};
                SawStack(bus, sr, n.t, n.dur, n.midi, v, p, seed);
            } else if (n.part == Part::Pad) {
                SawStackParams p{{-18, -9, 0, 9, 18}, 1700, 0, 0.1, 0.7, 0.12, 0.35, 0, 0, 0, 0.12, 0.3, 0.8, 0, 0.07};
                SawStack(bus, sr, n.t, n.dur, n.midi, v, p, seed);
            } else {
                SawStackParams p{{0.0, 5.0}, 500, 4500, 0.05, 1.0, 0.002, 0.04,
                                 0.12,       0,   0,    0,    0,   0.3,   (n.midi % 3 == 0) ? 0.45 : -0.45,
                                 0.09};
                SawStack(bus, sr, n.t, n.dur, n.midi, v, p, seed);
            }
            return;
        }
        case Kit::Folk:
            if (n.part == Part::Bass)
                Pluck(bus, sr, n.t, n.dur, n.midi, v * 0.75, 0.15, 0.5, 0, seed);
            else if (n.part == Part::Stab)
                Pluck(bus, sr, n.t, n.dur, n.midi, v * 0.22, 0.55, 0.9, pan * 1.4, seed);
            else
                Pluck(bus, sr, n.t, n.dur, n.midi, v * 0.18, 0.8, 0.5, -pan - 0.2, seed);
            return;
        case Kit::Rock: {
            if (n.part == Part::Bass) {
                SawStackParams p{{0.0}, 700, 900, 0.06, 0.8, 0.003, 0.04, 0, 1.8, 0.4, 0, 0, 0, 0, 0.45};
                SawStack(bus, sr, n.t, n.dur, n.midi, v, p, seed);
            } else {
                // double-tracked distorted guitar, left and right
                const bool muted = n.dur < 0.2;
                for (int side = 0; side < 2; ++side) {
                    SawStackParams p{{side ? 6.0 : -6.0, side ? -3.0 : 3.0},
                                     muted ? 1300.0 : 3200.0,
                                     0,
                                     0.1,
                                     0.8,
                                     0.003,
                                     muted ? 0.03 : 0.12,
                                     muted ? 0.09 : 0.0,
                                     5.0,
                                     0,
                                     0,
                                     0,
                                     0.2,
                                     side ? 0.65 : -0.65,
                                     0.07,
                                     110};
                    SawStack(bus, sr, n.t + side * 0.004, n.dur, n.midi, v, p, seed + static_cast<std::uint32_t>(side));
                }
            }
            return;
        }
        case Kit::Breaks: {
            if (n.part == Part::Bass) {
                SawStackParams p{{-14, 14}, 420, 300, 0.2, 1.1, 0.01, 0.08, 0, 2.2, 0.8, 0.35, 0.7, 0.2, 0, 0.45};
                SawStack(bus, sr, n.t, n.dur, n.midi, v, p, seed);
            } else if (n.part == Part::Pad) {
                SawStackParams p{{-12, 0, 12}, 850, 0, 0.1, 0.8, 0.35, 0.6, 0, 0, 0, 0.1, 0.3, 0.7, 0, 0.06};
                SawStack(bus, sr, n.t, n.dur, n.midi, v, p, seed);
            } else {
                Fm(bus, sr, n.t, n.dur, n.midi, v * 0.13, 3.5, 2.5, 0.25, 0.7, 0.4, (n.midi % 2) ? 0.4 : -0.4, memo);
            }
            return;
        }
    }
}

void PlayDrum(Stereo& bus, int sampleRate, const DrumHit& hit, Kit kit, std::uint32_t seed, Memo* memo) {
    const double sr = sampleRate;
    const std::size_t begin = Start(hit.t, sr);
    const double v = hit.vel;
    Noise noise(seed);
    const bool chip = kit == Kit::Chip;
    auto noiseHit = [&](double decay, double hz, double q, bool highpass, double gain, double pan, double length) {
        Svf f;
        f.Set(hz, q, sr);
        const std::size_t frames = static_cast<std::size_t>(length * sr);
        const double k = DecayCoef(decay, sr);
        double env = 1;
        float held = 0;
        // The click guard's rise; once at 1 it stays there.
        const double rise = 0.0008 * sr;
        double ramp = 0;
        for (std::size_t i = 0; i < frames && env > 1e-3; ++i) {
            float n = noise.Next();
            if (chip) {  // coarse sample-and-hold noise, like an old sound chip
                if (i % 3 == 0) held = n > 0 ? 1.0f : -1.0f;
                n = held;
            }
            double y = highpass ? f.High(n) : f.Band(n) * f.k;
            if (ramp < 1.0) ramp = std::min(1.0, i / rise);
            bus.Add(begin + i, y * env * gain * v * ramp, pan);
            env *= k;
        }
    };
    std::vector<double> fresh;  // what a part made without a memo
    // The tone's shape is the same in every hit; only its loudness differs.
    auto tone = [&](double f0, double f1, double sweep, double decay, double gain, double pan, bool square) {
        const auto& shape = Recall(memo, {2, sr, f0, f1, sweep, decay, gain, square ? 1.0 : 0.0}, fresh, [&] {
            const std::size_t frames = static_cast<std::size_t>(decay * 4.6 * sr);  // down to -40 dB
            std::vector<double> out(frames);
            double ph = 0, env = 1;
            const double k = DecayCoef(decay, sr);
            for (std::size_t i = 0; i < frames; ++i) {
                double t = i / sr;
                double hz = f1 + (f0 - f1) * std::exp(-t / sweep);
                ph += hz / sr;
                if (ph > 1) ph -= 1;
                double s = square ? (ph < 0.5 ? 0.7 : -0.7) : SinCycles(ph);
                out[i] = s * env * gain;
                env *= k;
            }
            return out;
        });
        for (std::size_t i = 0; i < shape.size(); ++i) bus.Add(begin + i, shape[i] * v, pan);
    };
    // An envelope over `seconds`, the same in every hit.
    auto envelope = [&](double id, double seconds, auto at) -> const std::vector<double>& {
        return Recall(memo, {3, sr, id}, fresh, [&] {
            std::vector<double> out(static_cast<std::size_t>(seconds * sr));
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = at(i / sr);
            return out;
        });
    };
    switch (hit.drum) {
        case Drum::Kick:
            if (chip)
                tone(220, 45, 0.03, 0.09, 0.55, 0, true);
            else {
                double dec = kit == Kit::Soft || kit == Kit::Folk ? 0.18 : kit == Kit::Breaks ? 0.2 : 0.3;
                tone(kit == Kit::Rock ? 140 : 160, 48, 0.035, dec, 0.95, 0, false);
                noiseHit(0.003, 3000, 0.7, false, 0.25, 0, 0.01);
            }
            break;
        case Drum::Snare:
            if (chip)
                noiseHit(0.07, 4000, 0.6, false, 0.45, 0.05, 0.3);
            else {
                tone(240, 185, 0.02, 0.06, 0.35, 0.05, false);
                noiseHit(kit == Kit::Rock ? 0.16 : 0.12, 1500, 0.7, true, 0.42, 0.05, 0.6);
            }
            break;
        case Drum::Clap: {
            Svf f;
            f.Set(1300, 1.2, sr);
            const auto& envs = envelope(0, 0.35, [](double t) {
                double env = 0;
                for (int b = 0; b < 3; ++b) {
                    double tb = t - b * 0.011;
                    if (tb >= 0) env = std::max(env, std::exp(-tb / 0.006));
                }
                if (t > 0.022) env = std::max(env, 0.55 * std::exp(-(t - 0.022) / 0.09));
                return env;
            });
            for (std::size_t i = 0; i < envs.size(); ++i)
                bus.Add(begin + i, f.Band(noise.Next()) * f.k * envs[i] * 0.7 * v, -0.05);
        } break;
        // Cymbals sit wide and bright: they carry the air of the mix.
        case Drum::HatClosed: noiseHit(chip ? 0.02 : 0.035, 8000, 0.7, true, 0.3, 0.45, 0.2); break;
        case Drum::HatOpen: noiseHit(0.22, 7500, 0.7, true, 0.24, 0.45, 1.0); break;
        case Drum::Crash: {
            // Two layers a little apart in pitch and place: a wash, not a hiss.
            noiseHit(1.4, 5500, 0.6, true, 0.2, -0.55, 3.5);
            Noise second(seed ^ 0x5bd1e995u);
            std::swap(noise, second);
            noiseHit(1.0, 8500, 0.6, true, 0.16, 0.35, 3.0);
            break;
        }
        case Drum::Ride: {
            // Six square waves, the same in every hit, under the hit's own noise.
            const auto& bell = Recall(memo, {4, sr}, fresh, [&] {
                std::vector<double> out(static_cast<std::size_t>(1.6 * sr));
                static constexpr std::array<double, 6> freqs = {205.3, 369.6, 304.4, 522.7, 540.0, 800.0};
                std::array<double, 6> ph{};
                for (double& o : out) {
                    double s = 0;
                    for (std::size_t j = 0; j < 6; ++j) {
                        ph[j] += freqs[j] * 1.7 / sr;
                        if (ph[j] > 1) ph[j] -= 1;
                        s += ph[j] < 0.5 ? 1 : -1;
                    }
                    o = s * 0.15;
                }
                return out;
            });
            Svf f;
            f.Set(6000, 0.7, sr);
            const double k = DecayCoef(0.45, sr);
            double env = 1;
            for (std::size_t i = 0; i < bell.size(); ++i) {
                bus.Add(begin + i, f.High(bell[i] + noise.Next() * 0.3) * env * 0.2 * v, 0.35);
                env *= k;
            }
            break;
        }
        case Drum::TomLow: tone(150, 95, 0.08, 0.22, 0.5, 0.25, chip); break;
        case Drum::TomHigh: tone(220, 145, 0.07, 0.18, 0.45, -0.25, chip); break;
        case Drum::Shaker: {
            Svf f;
            f.Set(6500, 1.5, sr);
            const auto& envs = envelope(1, 0.12, [](double t) {
                return std::min(1.0, t / 0.008) * std::exp(-std::max(0.0, t - 0.008) / 0.03);
            });
            for (std::size_t i = 0; i < envs.size(); ++i)
                bus.Add(begin + i, f.Band(noise.Next()) * f.k * envs[i] * 0.28 * v, -0.35);
            break;
        }
        case Drum::Rim:
            noiseHit(0.012, 1800, 2.0, false, 0.55, 0.1, 0.08);
            tone(820, 800, 0.01, 0.015, 0.25, 0.1, false);
            break;
    }
}

// ---------------------------------------------------------------- reverb

Reverb::Reverb(int sampleRate, double size, double damping) : feedback_(0.7 + 0.28 * size), damp_(damping) {
    static constexpr std::array<int, kCombs> combs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, kAllPasses> aps = {556, 441, 341, 225};
    const double scale = sampleRate / 44100.0;
    for (std::size_t c = 0; c < kCombs; ++c) {
        left_.combs[c].buf.assign(static_cast<std::size_t>(combs[c] * scale), 0.0f);
        right_.combs[c].buf.assign(static_cast<std::size_t>((combs[c] + 23) * scale), 0.0f);
    }
    for (std::size_t a = 0; a < kAllPasses; ++a) {
        left_.aps[a].buf.assign(static_cast<std::size_t>(aps[a] * scale), 0.0f);
        right_.aps[a].buf.assign(static_cast<std::size_t>((aps[a] + 23) * scale), 0.0f);
    }
}

// One channel through its combs and all-passes, in stretches between the
// delay lines' wrap-arounds so that the lines are plain arrays in the loop.
void Reverb::Run(Channel& ch, std::span<const float> x, std::span<float> out, float g) const {
    const float fb = static_cast<float>(feedback_), d1 = static_cast<float>(damp_), d2 = 1.0f - d1;
    for (std::size_t i = 0; i < x.size();) {
        std::size_t run = x.size() - i;
        std::array<float*, kCombs> cb;
        std::array<float, kCombs> store;
        std::array<float*, kAllPasses> ab;
        for (std::size_t c = 0; c < kCombs; ++c) {
            Comb& comb = ch.combs[c];
            run = std::min(run, comb.buf.size() - comb.pos);
            cb[c] = comb.buf.data() + comb.pos;
            store[c] = comb.store;
        }
        for (std::size_t a = 0; a < kAllPasses; ++a) {
            AllPass& ap = ch.aps[a];
            run = std::min(run, ap.buf.size() - ap.pos);
            ab[a] = ap.buf.data() + ap.pos;
        }
        for (std::size_t j = 0; j < run; ++j) {
            const float in = x[i + j];
            float acc = 0;
#pragma GCC unroll 8
            for (std::size_t c = 0; c < kCombs; ++c) {
                float y = cb[c][j];
                store[c] = y * d2 + store[c] * d1;
                cb[c][j] = in + store[c] * fb;
                acc += y;
            }
#pragma GCC unroll 4
            for (std::size_t a = 0; a < kAllPasses; ++a) {
                float b = ab[a][j];
                float y = -acc + b;
                ab[a][j] = acc + b * 0.5f;
                acc = y;
            }
            out[i + j] += acc * g;
        }
        for (std::size_t c = 0; c < kCombs; ++c) {
            Comb& comb = ch.combs[c];
            comb.store = store[c];
            if ((comb.pos += run) >= comb.buf.size()) comb.pos = 0;
        }
        for (AllPass& ap : ch.aps)
            if ((ap.pos += run) >= ap.buf.size()) ap.pos = 0;
        i += run;
    }
}

void Reverb::Process(const Stereo& in, Stereo& out, double wet) {
    const float g = static_cast<float>(wet * 0.045);  // the input gain and wet scale of the classic design
    const std::size_t n = std::min(in.size(), out.size());
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = (in.l[i] + in.r[i]) * 0.5f;
    Run(left_, x, std::span(out.l).first(n), g);
    Run(right_, x, std::span(out.r).first(n), g);
}

}  // namespace ac::gen
