#include "voice.h"

#include "dsp.h"
#include "rng.h"

#include <array>
#include <string>

namespace ac::gen {

namespace {

struct Formants {
    std::array<double, 4> f;
};

// Adult formant frequencies of five vowels (Hz).
Formants Vowel(char v) {
    switch (v) {
        case 'a': return {{730, 1090, 2440, 3400}};
        case 'e': return {{530, 1840, 2480, 3500}};
        case 'i': return {{300, 2250, 3000, 3700}};
        case 'o': return {{570, 840, 2410, 3300}};
        default: return {{320, 870, 2240, 3300}};  // u
    }
}

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

struct Syllable {
    char onset = 0;  // consonant before the vowel (0 = none)
    char vowel = 'a';
    char coda = 0;  // consonant after it
};

Syllable Parse(const std::string& s) {
    Syllable syl;
    std::size_t i = 0;
    if (i < s.size() && !IsVowel(s[i])) syl.onset = s[i++];
    if (i < s.size() && IsVowel(s[i])) syl.vowel = s[i++];
    if (i < s.size()) syl.coda = s[i];
    return syl;
}

// Where the formants start for an onset consonant (they glide to the vowel).
Formants Locus(char c, const Formants& vowel) {
    Formants f = vowel;
    switch (c) {
        case 'b':
        case 'p':
        case 'm':
            f.f[0] = 260;
            f.f[1] = 900;
            break;
        case 'd':
        case 't':
        case 'n':
            f.f[0] = 280;
            f.f[1] = 1700;
            break;
        case 'g':
        case 'k':
            f.f[0] = 280;
            f.f[1] = 2100;
            f.f[2] = 2300;
            break;
        case 'l':
            f.f[0] = 360;
            f.f[1] = 1100;
            break;
        case 'y':
            f.f[0] = 290;
            f.f[1] = 2200;
            break;
        case 'w':
            f.f[0] = 300;
            f.f[1] = 700;
            break;
        case 'r':
            f.f[1] = 1200;
            f.f[2] = 1700;
            break;
        default: break;
    }
    return f;
}

}  // namespace

void SingNote(std::vector<float>& out, int sampleRate, const SungNote& note, const VoiceStyle& voice,
              std::uint32_t seed) {
    const double sr = sampleRate;
    const Syllable syl = Parse(note.syllable.empty() ? std::string("a") : note.syllable);
    const Formants target = Vowel(syl.vowel);
    const Formants start = Locus(syl.onset, target);
    Formants end = target;
    if (syl.coda == 'm' || syl.coda == 'n') {
        end.f[0] = 280;
        end.f[1] = syl.coda == 'm' ? 1000 : 1500;
    }
    if (syl.coda == 'y') end = Vowel('i');

    const std::size_t begin = static_cast<std::size_t>(std::llround(note.onset * sr));
    const std::size_t frames = static_cast<std::size_t>(note.length * sr);
    if (begin >= out.size()) return;
    const double release = std::min(0.03, note.length * 0.3);
    const double sustainEnd = note.length - release;

    Noise noise(seed * 2654435761u + 7u);
    Rng rng(seed);
    const double vibRate = voice.vibratoRate * (0.95 + 0.1 * rng.Uniform());
    const double vibPhase0 = rng.Uniform();
    const bool burst = syl.onset == 'p' || syl.onset == 't' || syl.onset == 'k';
    const double burstHz = syl.onset == 'p' ? 1100 : syl.onset == 't' ? 4200 : 2400;
    const bool nasalStart = syl.onset == 'm' || syl.onset == 'n';
    const bool aspirate = syl.onset == 'h';
    const double voiceDelay = burst ? 0.012 : 0.0;  // voicing begins after the burst

    std::array<Svf, 4> formant;
    static constexpr std::array<double, 4> kBandwidth = {80, 110, 160, 220};
    static constexpr std::array<double, 4> kGain = {1.0, 0.55, 0.28, 0.12};
    Svf burstFilter;
    burstFilter.Set(burstHz, 2.0, sr);
    OnePole tilt;
    tilt.Set(2400, sr);
    Saw saw;
    Pulse pulse;
    double phase = 0, subPhase = 0;
    double f0 = MidiHz(note.midi - 0.8);  // scoop up into the note
    const double f0Target = MidiHz(note.midi);
    const double scoop = 1.0 - std::exp(-1.0 / (0.028 * sr));

    for (std::size_t i = 0; i < frames && begin + i < out.size(); ++i) {
        const double t = i / sr;
        if (i % 16 == 0) {
            // Formant trajectory: consonant locus -> vowel (40 ms) -> coda (last 25%).
            double g = std::min(1.0, t / 0.04);
            double c = syl.coda && note.length > 0.12
                           ? std::clamp((t - note.length * 0.7) / (note.length * 0.25), 0.0, 1.0)
                           : 0.0;
            for (std::size_t k = 0; k < 4; ++k) {
                double f = start.f[k] + (target.f[k] - start.f[k]) * g;
                f += (end.f[k] - target.f[k]) * c;
                f *= voice.formantScale;
                formant[k].Set(f, f / kBandwidth[k], sr);
            }
        }
        // Pitch: scoop, then vibrato that fades in after 180 ms.
        f0 += (f0Target - f0) * scoop;
        double vibAmt = std::clamp((t - 0.18) / 0.25, 0.0, 1.0) * voice.vibratoDepth;
        double hz = f0 * std::exp2(vibAmt * SinCycles(vibPhase0 + vibRate * t) / 12.0);
        double inc = hz / sr;

        // Glottal source: bright saw, a share of pulse, a subharmonic for growl.
        double src = saw.Next(inc);
        if (voice.squareMix > 0) src = src * (1 - voice.squareMix) + pulse.Next(inc, 0.3) * voice.squareMix;
        phase += inc;
        if (phase >= 1) phase -= 1;
        subPhase += inc * 0.5;
        if (subPhase >= 1) subPhase -= 1;
        if (voice.growl > 0) src *= 1.0 + voice.growl * 0.6 * (subPhase < 0.5 ? 1 : -1) * 0.5;
        src = tilt.Low(src) * 1.6;
        double n = noise.Next();
        double breath = n * (voice.breath + (aspirate ? std::max(0.0, 1 - t / 0.05) * 0.5 : 0.0));
        if (voice.rasp > 0) breath += n * voice.rasp * (phase < 0.3 ? 1.0 : 0.15);

        // Voicing envelope.
        double tv = t - voiceDelay;
        double amp = tv < 0 ? 0.0 : std::min(1.0, tv / 0.006);
        if (nasalStart) amp *= 0.45 + 0.55 * std::clamp((t - 0.03) / 0.02, 0.0, 1.0);
        if (syl.onset == 'b' || syl.onset == 'd' || syl.onset == 'g') amp *= 0.55 + 0.45 * std::min(1.0, t / 0.015);
        if (t > sustainEnd) amp *= std::max(0.0, 1.0 - (t - sustainEnd) / release);
        if (syl.coda == 'p' && t > note.length * 0.85) amp *= 0.2;
        amp *= 1.0 - 0.08 * std::min(1.0, t / 1.5);  // a singer's slight fade on long notes

        double excitation = (src + breath) * amp;
        double y = 0;
        for (std::size_t k = 0; k < 4; ++k) y += formant[k].Band(excitation) * formant[k].k * kGain[k];
        if (voice.growl > 0) y = std::tanh(y * (1.0 + 3.0 * voice.growl)) / (1.0 + voice.growl);
        if (burst && t < 0.02) y += burstFilter.Band(n) * 0.9 * std::exp(-t / 0.006);
        out[begin + i] += static_cast<float>(y);
    }
}

}  // namespace ac::gen
