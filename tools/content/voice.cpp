#include "voice.h"

#include "dsp.h"
#include "rng.h"
#include "speech.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <string_view>
#include <tuple>
#include <utility>

namespace ac::gen {

namespace {

bool IsPause(std::string_view p) { return p.empty() || p[0] == '_'; }

// The synthesiser's English vowels start with one of these ('0' is the vowel
// of "lot", '3' that of "nurse", '@' the schwa).
bool IsVowel(std::string_view p) { return !p.empty() && std::string_view("aeiouAEIOUV03@").find(p[0]) != p.npos; }

bool IsVoiced(std::string_view p) {
    if (IsVowel(p)) return true;
    if (p == "tS") return false;
    return !p.empty() && std::string_view("bdgvDzZmnNlrwj").find(p[0]) != p.npos;
}

// A syllable ready to sing: the said samples trimmed, the closures of its
// stops squeezed out (a silence inside a syllable would read as a second
// onset), its vowel at one level, with its glottal period and pitch marks.
struct Prepared {
    std::vector<float> x;
    double rate = 0;
    std::size_t vowelStart = 0, vowelEnd = 0;
    std::vector<std::uint8_t> voiced;  // per sample
    double period = 0;                 // samples
    std::vector<double> marks;         // one per glottal period, over the whole syllable
};

constexpr double kVowelRms = 0.25;

double Rms(const std::vector<float>& x, std::size_t a, std::size_t b) {
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(x[i]) * x[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// The period of the flat-pitched vowel by autocorrelation, within a third of
// the pitch the synthesiser was asked for (so no octave slips).
double Period(const std::vector<float>& x, std::size_t a, std::size_t b, double rate, double nominalHz) {
    const double nominal = rate / nominalHz;
    const int lo = static_cast<int>(nominal * 0.75), hi = static_cast<int>(nominal * 1.33) + 1;
    const std::size_t w = std::min<std::size_t>(static_cast<std::size_t>(0.04 * rate), b > a ? b - a : 0);
    if (w < 2 || b - a < w + static_cast<std::size_t>(hi)) return nominal;
    const std::size_t c = a + (b - a - w - static_cast<std::size_t>(hi)) / 2;
    std::vector<double> r(static_cast<std::size_t>(hi + 2), 0.0);
    int best = lo;
    for (int lag = lo - 1; lag <= hi + 1; ++lag) {
        double s = 0, e0 = 0, e1 = 0;
        for (std::size_t i = c; i < c + w; ++i) {
            s += static_cast<double>(x[i]) * x[i + static_cast<std::size_t>(lag)];
            e0 += static_cast<double>(x[i]) * x[i];
            e1 += static_cast<double>(x[i + static_cast<std::size_t>(lag)]) * x[i + static_cast<std::size_t>(lag)];
        }
        r[static_cast<std::size_t>(lag)] = s / std::sqrt(e0 * e1 + 1e-12);
        if (lag >= lo && lag <= hi && r[static_cast<std::size_t>(lag)] > r[static_cast<std::size_t>(best)]) best = lag;
    }
    // Between samples: the peak of a parabola through the three lags.
    const double y0 = r[static_cast<std::size_t>(best - 1)], y1 = r[static_cast<std::size_t>(best)],
                 y2 = r[static_cast<std::size_t>(best + 1)];
    const double d = y0 - 2 * y1 + y2;
    return best + (d < 0 ? std::clamp(0.5 * (y0 - y2) / d, -0.5, 0.5) : 0.0);
}

// Band-limited resampling by a windowed sinc, its taps tabled per phase
// (the two rates' ratio repeats after rate / gcd outputs).
std::vector<float> Resample(const std::vector<float>& x, int from, int to) {
    const int g = std::gcd(from, to), phases = to / g;
    constexpr int kTaps = 16;  // each side
    const double cutoff = std::min(1.0, static_cast<double>(to) / from) * 0.9;
    std::vector<double> table(static_cast<std::size_t>(phases) * 2 * kTaps);
    for (int ph = 0; ph < phases; ++ph) {
        const double frac = std::fmod(static_cast<double>(ph) * from / to, 1.0);
        for (int k = -kTaps + 1; k <= kTaps; ++k) {
            const double d = k - frac;  // distance of tap k from the wanted position
            const double sinc = d == 0 ? 1.0 : std::sin(kPi * cutoff * d) / (kPi * cutoff * d);
            const double w = 0.5 + 0.5 * std::cos(kPi * d / (kTaps + 1));
            table[static_cast<std::size_t>(ph * 2 * kTaps + k + kTaps - 1)] = cutoff * sinc * w;
        }
    }
    const std::size_t n = x.size() * static_cast<std::size_t>(to) / static_cast<std::size_t>(from);
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        const long base = static_cast<long>(i * static_cast<std::size_t>(from) / static_cast<std::size_t>(to));
        const double* taps = &table[(i % static_cast<std::size_t>(phases)) * 2 * kTaps];
        double sum = 0;
        for (int k = -kTaps + 1; k <= kTaps; ++k) {
            const long j = base + k;
            if (j >= 0 && j < static_cast<long>(x.size())) sum += x[static_cast<std::size_t>(j)] * taps[k + kTaps - 1];
        }
        y[i] = static_cast<float>(sum);
    }
    return y;
}

Prepared Prepare(const SaidSyllable& said, int rate) {
    const std::size_t n = said.samples.size();
    struct Span {
        std::size_t a, b;
        bool vowel, voiced;
    };
    std::vector<Span> spans;
    for (std::size_t k = 0; k < said.phonemes.size(); ++k) {
        const auto& p = said.phonemes[k];
        if (IsPause(p.name)) continue;
        const std::size_t end = k + 1 < said.phonemes.size() ? said.phonemes[k + 1].start : n;
        spans.push_back({std::min(p.start, n), std::min(end, n), IsVowel(p.name), IsVoiced(p.name)});
    }
    if (spans.empty()) spans.push_back({0, n, true, true});

    std::vector<float> x(n);
    float peak = 1e-9f;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = said.samples[i] / 32768.0f;
        peak = std::max(peak, std::fabs(x[i]));
    }
    // Trim to the sound (above -50 dB of the peak) within the phonemes.
    std::size_t first = spans.front().a, last = spans.back().b;
    while (first < last && std::fabs(x[first]) < peak / 300) ++first;
    while (last > first && std::fabs(x[last - 1]) < peak / 300) --last;
    std::size_t vs = last, ve = first;
    for (const Span& s : spans)
        if (s.vowel) vs = std::min(vs, s.a), ve = std::max(ve, s.b);
    if (vs >= ve) vs = first, ve = last;
    vs = std::clamp(vs, first, last);
    ve = std::clamp(ve, vs, last);
    const double vowelRms = std::max(1e-6, Rms(x, vs, ve));

    // Squeeze every silence (40 dB under the vowel) longer than 5 ms down to
    // 3 ms: keep[i] says whether sample i stays.
    const std::size_t ms = static_cast<std::size_t>(said.sampleRate / 1000);
    std::vector<std::uint8_t> keep(n, 0);
    for (std::size_t i = first; i < last; ++i) keep[i] = 1;
    for (std::size_t f = first; f + ms <= last;) {
        std::size_t g = f;
        while (g + ms <= last && Rms(x, g, g + ms) < vowelRms * 0.01) g += ms;
        if (g - f > 5 * ms)
            for (std::size_t i = f + 3 * ms; i < g; ++i) keep[i] = 0;
        f = g == f ? f + ms : g;
    }
    std::vector<std::size_t> newIndex(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) newIndex[i + 1] = newIndex[i] + keep[i];

    Prepared p;
    p.rate = said.sampleRate;
    const float gain = static_cast<float>(kVowelRms / vowelRms);
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) p.x.push_back(x[i] * gain);
    p.voiced.assign(p.x.size(), 0);
    for (const Span& s : spans)
        for (std::size_t i = newIndex[std::clamp(s.a, first, last)]; i < newIndex[std::clamp(s.b, first, last)]; ++i)
            p.voiced[i] = s.voiced;
    p.vowelStart = newIndex[vs];
    p.vowelEnd = newIndex[ve];

    // Weak consonants before the vowel ("h", "f", "th", a soft "r") are
    // lifted, 2 ms at a time, to at least 12 dB under the vowel: the note's
    // first 20 ms must stand well out of the silence before it, more than
    // the codec's smear of the syllable into that silence.
    {
        const std::size_t frame = 2 * ms, ramp = 3 * ms;
        std::vector<double> lift;
        for (std::size_t f = 0; f * frame < p.vowelStart; ++f) {
            const double r = Rms(p.x, f * frame, std::min(p.vowelStart, (f + 1) * frame));
            lift.push_back(r > 0 ? std::clamp(kVowelRms * 0.25 / r, 1.0, 10.0) : 1.0);
        }
        for (std::size_t i = 0; i < p.vowelStart; ++i) {
            const double pos = (static_cast<double>(i) - 0.5 * frame) / frame;  // between frame centres
            const std::size_t a = static_cast<std::size_t>(std::clamp(pos, 0.0, static_cast<double>(lift.size() - 1)));
            const std::size_t b = std::min(a + 1, lift.size() - 1);
            const double f = std::clamp(pos - static_cast<double>(a), 0.0, 1.0);
            const double g = lift[a] + (lift[b] - lift[a]) * f;
            const double toVowel = std::min(1.0, static_cast<double>(p.vowelStart - i) / static_cast<double>(ramp));
            p.x[i] *= static_cast<float>(1.0 + (g - 1.0) * toVowel);
        }
    }

    // Pitch marks: from the vowel's middle, the largest sample of each
    // period, out to both ends.
    p.period = Period(p.x, p.vowelStart, p.vowelEnd, p.rate, said.nominalHz);
    const double P = p.period;
    const auto len = static_cast<double>(p.x.size());
    auto peakNear = [&](double centre, double reach) {
        const long a = std::max(0L, static_cast<long>(centre - reach)),
                   b = std::min(static_cast<long>(p.x.size()) - 1, static_cast<long>(centre + reach));
        long best = std::clamp(static_cast<long>(centre), a, std::max(a, b));
        for (long i = a; i <= b; ++i)
            if (p.x[static_cast<std::size_t>(i)] > p.x[static_cast<std::size_t>(best)]) best = i;
        return static_cast<double>(best);
    };
    const double mid = 0.5 * static_cast<double>(p.vowelStart + p.vowelEnd);
    const double m0 = peakNear(mid + P / 2, P / 2);
    std::vector<double> back;
    for (double m = m0 - P; m > 0; m = peakNear(m, P / 6) - P) back.push_back(peakNear(m, P / 6));
    p.marks.assign(back.rbegin(), back.rend());
    for (double m = m0; m < len; m = peakNear(m, P / 6) + P) p.marks.push_back(peakNear(m, P / 6));
    p.marks.erase(std::unique(p.marks.begin(), p.marks.end()), p.marks.end());

    // To the song's rate, once, so the notes' grains need no filtering.
    const double ratio = static_cast<double>(rate) / p.rate;
    p.x = Resample(p.x, said.sampleRate, rate);
    std::vector<std::uint8_t> voiced(p.x.size());
    for (std::size_t i = 0; i < voiced.size(); ++i)
        voiced[i] = p.voiced[std::min(p.voiced.size() - 1, static_cast<std::size_t>(static_cast<double>(i) / ratio))];
    p.voiced = std::move(voiced);
    p.vowelStart = std::min(p.x.size(), static_cast<std::size_t>(std::llround(p.vowelStart * ratio)));
    p.vowelEnd = std::min(p.x.size(), static_cast<std::size_t>(std::llround(p.vowelEnd * ratio)));
    for (double& m : p.marks) m *= ratio;
    p.period *= ratio;
    p.rate = rate;
    return p;
}

// The voice a singer's syllables come from: the high one for singers whose
// range lies above middle C, and how much to move its formants for the
// singer's own vocal tract (the high source is a woman's voice, whose
// formants are taken as 15 % above the low, a man's).
SourceVoice SourceOf(const VoiceStyle& v) {
    return v.lowMidi + v.highMidi >= 120 ? SourceVoice::High : SourceVoice::Low;
}
double FormantShift(const VoiceStyle& v) { return v.formantScale / (SourceOf(v) == SourceVoice::High ? 1.15 : 1.0); }

// Syllables prepared once each (per source), on first use.
const Prepared& PreparedSyllable(const std::string& syllable, SourceVoice voice, int rate) {
    static std::mutex lock;
    static std::map<std::tuple<std::string, int, int>, Prepared> cache;  // entries never move
    const auto key = std::make_tuple(syllable, static_cast<int>(voice), rate);
    {
        std::lock_guard guard(lock);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    // Outside the lock, so songs on other threads go on singing; two threads
    // that want the same new syllable make the same samples, and one is kept.
    Prepared prepared = Prepare(SyllableRecording(syllable, voice), rate);
    std::lock_guard guard(lock);
    return cache.emplace(key, std::move(prepared)).first->second;
}

// Linear interpolation; zero outside the samples.
double At(const std::vector<float>& x, double pos) {
    if (pos < 0) return 0.0;
    const auto i = static_cast<std::size_t>(pos);
    if (i + 1 >= x.size()) return i < x.size() ? x[i] : 0.0;
    const double f = pos - static_cast<double>(i);
    return x[i] + (x[i + 1] - x[i]) * f;
}

}  // namespace

void SingNote(std::vector<float>& out, int sampleRate, const SungNote& note, const std::string& syllable,
              const VoiceStyle& voice, std::uint32_t seed) {
    // A note that is not held falls silent 10 ms before its length's end:
    // the codec smears a note's end into the silence after it, and the next
    // syllable's start must stand out of that silence.
    const double L = note.hold ? note.length : note.length - std::min(0.01, 0.15 * note.length);
    const std::size_t begin = static_cast<std::size_t>(std::llround(note.onset * sampleRate));
    const std::size_t frames = static_cast<std::size_t>(L * sampleRate);
    if (begin >= out.size() || frames == 0) return;
    const Prepared& s = PreparedSyllable(syllable.empty() ? std::string("a") : syllable, SourceOf(voice), sampleRate);
    const double sr = sampleRate, fs = s.rate;

    // Where each part of the syllable goes in the note (seconds): the
    // consonants before the vowel at most 25 ms (voiced ones, "r", "w",
    // "m", 12 ms: the vowel must come soon, as a slow dark onset lets the
    // codec smear the note into the silence before it) and those after it
    // at most 45 ms (squeezed when they are longer), the vowel in between.
    const double onsetSrc = s.vowelStart / fs, vowelSrc = (s.vowelEnd - s.vowelStart) / fs,
                 codaSrc = (s.x.size() - s.vowelEnd) / fs;
    const double o = std::min({onsetSrc, s.vowelStart > 0 && s.voiced[0] ? 0.012 : 0.025, 0.3 * L}),
                 c = std::min({codaSrc, 0.045, 0.2 * L});
    const double v = L - o - c;
    // A stretched vowel keeps its way in and its way out at the speed it was
    // said and holds its middle.
    const double in = std::min(0.05, 0.2 * vowelSrc), outro = std::min(0.08, 0.3 * vowelSrc);
    auto sourceAt = [&](double t) {  // note time (s) -> source sample
        if (t < o) return t / o * s.vowelStart;
        if (t < o + v) {
            const double u = t - o;
            double src;
            if (v <= vowelSrc || v <= in + outro)
                src = u * vowelSrc / v;
            else if (u < in)
                src = u;
            else if (u > v - outro)
                src = vowelSrc - (v - u);
            else
                src = in + (u - in) * (vowelSrc - in - outro) / (v - in - outro);
            return s.vowelStart + src * fs;
        }
        return s.vowelEnd + (c > 0 ? (t - o - v) / c : 0.0) * codaSrc * fs;
    };

    Rng rng(seed);
    const double vibRate = voice.vibratoRate * (0.95 + 0.1 * rng.Uniform());
    const double vibPhase0 = rng.Uniform();
    auto hzAt = [&](double t) {
        const double scoop = -0.8 * std::exp(-t / 0.028);
        const double vib =
            std::clamp((t - 0.18) / 0.25, 0.0, 1.0) * voice.vibratoDepth * SinCycles(vibPhase0 + vibRate * t);
        return MidiHz(note.midi + scoop + vib);
    };

    // Overlap-add of grains two periods long: in voiced parts one grain per
    // period of the note's pitch, taken around the nearest pitch mark and
    // read a little faster or slower to move the formants; in unvoiced parts
    // grains every 4 ms at the source's own speed.
    std::vector<double> y(frames, 0.0);
    const double formantStep = FormantShift(voice), plainStep = 1.0;
    const double hop = 0.004 * sr;
    for (double t = 0; t < static_cast<double>(frames);) {
        const double src = sourceAt(t / sr);
        const std::size_t si = std::min(s.x.size() - 1, static_cast<std::size_t>(std::max(0.0, src)));
        const long centre = std::lround(t);
        if (s.voiced[si] && !s.marks.empty()) {
            const double period = sr / hzAt(t / sr);
            auto it = std::lower_bound(s.marks.begin(), s.marks.end(), src);
            double mark = it == s.marks.end() ? s.marks.back() : *it;
            if (it != s.marks.begin() && (it == s.marks.end() || src - *(it - 1) < *it - src)) mark = *(it - 1);
            const double half = s.period / formantStep;  // grain half-length, output samples
            const double gain = std::sqrt(std::min(1.0, period / half));
            const long reach = static_cast<long>(half);
            for (long j = -reach; j <= reach; ++j) {
                const long k = centre + j;
                if (k < 0 || k >= static_cast<long>(frames)) continue;
                const double w = 0.5 + 0.5 * std::cos(kPi * static_cast<double>(j) / half);
                y[static_cast<std::size_t>(k)] += At(s.x, mark + static_cast<double>(j) * formantStep) * w * gain;
            }
            t += period;
        } else {
            const long reach = static_cast<long>(hop);
            for (long j = -reach; j <= reach; ++j) {
                const long k = centre + j;
                if (k < 0 || k >= static_cast<long>(frames)) continue;
                const double w = 0.5 + 0.5 * std::cos(kPi * static_cast<double>(j) / hop);
                y[static_cast<std::size_t>(k)] += At(s.x, src + static_cast<double>(j) * plainStep) * w;
            }
            t += hop;
        }
    }

    // The envelope: a 4 ms start on the note's time (a sharper one clicks,
    // and the codec smears a click into the silence before it), a release
    // inside the note's length, a singer's slight fade on long notes.
    const double attack = 0.004 * sr, release = std::min(0.03, 0.3 * L) * sr;
    auto fade = [](double x) { return x >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos(kPi * x); };
    for (std::size_t i = 0; i < frames && begin + i < out.size(); ++i) {
        const double t = static_cast<double>(i);
        double amp = fade(t / attack) * fade((static_cast<double>(frames) - t) / release);
        amp *= 1.0 - 0.08 * std::min(1.0, t / sr / 1.5);
        double val = y[i] * amp;
        if (voice.growl > 0) val = std::tanh(val * (1.0 + 3.0 * voice.growl)) / (1.0 + voice.growl);
        out[begin + i] += static_cast<float>(val);
    }
}

}  // namespace ac::gen
