#include "compose.h"

#include "catalogue.h"
#include "difficulty.h"
#include "core/lane_speed.h"
#include "lanes.h"
#include "rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace ac::gen {

namespace {

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

struct Chord {
    int root = 0;  // semitones above the key
    bool minor = false;
    std::array<int, 3> PitchClasses(int key) const {
        int r = (key + root) % 12;
        return {r, (r + (minor ? 3 : 4)) % 12, (r + 7) % 12};
    }
};

Chord ChordOf(int code) { return Chord{code % 100, code >= 100}; }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Context shared by the part writers.
struct Writer {
    const SongPlan& plan;
    const GroupStyle& style;
    Score& score;
    double spb, u16, bar;
    std::vector<Chord> barChords;  // chord of every bar of the song

    double SlotTime(int bar0, int slot) const {
        // Off-beat eighths are swung late by the style's swing.
        double t = (bar0 * 16 + slot) * u16;
        if (slot % 4 == 2) t += style.swing * u16;
        return t;
    }
    const std::array<int, 7>& Scale() const { return style.minor ? kMinor : kMajor; }
    int DegreeMidi(int tonic, int degree) const {
        int oct = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
        int d = degree - oct * 7;
        return tonic + oct * 12 + Scale()[static_cast<std::size_t>(d)];
    }
};

// ---------------------------------------------------------------- form

struct Block {
    SectionKind kind;
    int bars;
};

void WriteForm(Writer& w, Rng& rng) {
    const double target = w.plan.targetSeconds;
    const int phraseBars = w.plan.bpm < 130 ? 2 : 4;
    const int exchangeBars = phraseBars * 2;
    // The intro is short enough that the player's first note (the player
    // opens the first verse) comes within about six seconds.
    const int introBars = 4 * w.bar <= 6.0 ? 4 : 2;
    const int outroBars = w.bar < 2.0 ? 4 : 2;
    std::vector<Block> blocks{{SectionKind::Intro, introBars}};
    using enum SectionKind;
    // The songs take the four forms in turn down the list.
    w.score.form = static_cast<Form>(w.plan.index % kFormCount);
    static const std::array<std::vector<SectionKind>, kFormCount> cycles = {{
        {Verse, Chorus, Break, Verse, Chorus, Chorus, Break, Verse, Chorus, Chorus},
        {Chorus, Verse, Chorus, Break, Verse, Verse, Chorus, Chorus, Break, Chorus},
        {Verse, Verse, Chorus, Break, Chorus, Verse, Verse, Chorus, Chorus, Break},
        {Verse, Chorus, Verse, Chorus, Break, Chorus, Chorus, Chorus, Chorus, Chorus},
    }};
    const std::vector<SectionKind>& cycle = cycles[static_cast<std::size_t>(w.score.form)];
    int bars = introBars;
    for (std::size_t c = 0;; ++c) {
        SectionKind k = cycle[c % cycle.size()];
        int b = k == SectionKind::Break ? 4 : exchangeBars * 2;
        double after = (bars + b + outroBars) * w.bar;
        if (after > target + 6.0 && blocks.size() > 2) break;
        if (k == SectionKind::Break && (bars + b + outroBars) * w.bar > target - 4.0)
            continue;  // no break just before the end
        blocks.push_back({k, b});
        bars += b;
        if (after >= target - 4.0) break;
    }
    blocks.push_back({SectionKind::Outro, outroBars});

    int bar0 = 0;
    std::array<int, 5> seen{};
    bool afterBreak = false;
    for (const Block& b : blocks) {
        Section s;
        s.kind = b.kind;
        s.bar0 = bar0;
        s.bars = b.bars;
        s.start = bar0 * w.bar;
        s.end = (bar0 + b.bars) * w.bar;
        s.repeat = seen[static_cast<std::size_t>(b.kind)]++;
        afterBreak = afterBreak || b.kind == Break;
        if (w.score.form == Form::KeyChange && afterBreak && b.kind != Outro) s.transpose = 2;
        w.score.sections.push_back(s);
        bar0 += b.bars;
    }
    const int totalBars = bar0;
    // A tail for the last chord and the reverb to ring out.
    w.score.length = totalBars * w.bar + 2.5;

    // Harmony: one chord per bar from the section's progression.
    const auto& progs = w.style.progressions;
    std::size_t verseProg = static_cast<std::size_t>(rng.Int(0, static_cast<int>(progs.size()) - 1));
    std::size_t chorusProg = (verseProg + 1) % progs.size();
    std::size_t breakProg = (verseProg + 2) % progs.size();
    w.barChords.assign(static_cast<std::size_t>(totalBars), Chord{});
    for (const Section& s : w.score.sections) {
        std::size_t p = s.kind == SectionKind::Chorus  ? chorusProg
                        : s.kind == SectionKind::Break ? breakProg
                                                       : verseProg;
        for (int b = 0; b < s.bars; ++b) {
            int code = progs[p][static_cast<std::size_t>(b) % progs[p].size()];
            if (s.kind == SectionKind::Outro || s.kind == SectionKind::Intro)
                code = progs[verseProg][static_cast<std::size_t>(b) % 4];
            if (s.kind == SectionKind::Outro && b == s.bars - 1) code = progs[verseProg][0];
            w.barChords[static_cast<std::size_t>(s.bar0 + b)] = ChordOf(code);
        }
    }
}

// ---------------------------------------------------------------- melody

struct RhythmNote {
    int slot = 0;  // sixteenth inside the phrase
    int len = 4;   // sixteenths until the next event
};

// A phrase rhythm on the sixteenth grid. Harder songs use shorter values,
// fewer rests and more syncopation; no onset comes sooner than minIoi seconds
// after the one before.
std::vector<RhythmNote> WriteRhythmOnce(Rng& rng, double d, int phraseSlots, double u16) {
    const double minIoi = Lerp(0.20, 0.075, d);
    struct Option {
        std::vector<int> lens;
        double weight;
    };
    std::vector<Option> options = {
        {{4}, 1.6 - 1.0 * d},
        {{2, 2}, 1.0 + 1.2 * d},
        {{8}, 0.45 - 0.25 * d},
        {{6, 2}, 0.3 + 1.1 * d},
        {{8, 2, 2}, d > 0.3 ? 1.2 * d : 0.0},
        {{3, 3, 2}, d > 0.25 ? 0.9 * d : 0.0},
        {{3, 1}, d > 0.35 ? 0.8 * d : 0.0},
        {{2, 1, 1}, d > 0.5 ? 1.4 * (d - 0.3) : 0.0},
        {{1, 1, 2}, d > 0.55 ? 1.2 * (d - 0.35) : 0.0},
        {{1, 1, 1, 1}, d > 0.75 ? 1.5 * (d - 0.6) : 0.0},
    };
    std::vector<double> weights;
    for (auto& o : options) {
        bool ok = o.weight > 0;
        for (int l : o.lens) ok = ok && l * u16 >= minIoi;
        ok = ok || (o.lens[0] >= 6 && o.lens.size() > 1 && o.lens[1] * u16 >= minIoi * 0.9);
        weights.push_back(ok ? o.weight : 0.0);
    }
    const int usable = phraseSlots - (d < 0.5 ? 4 : 3);
    std::vector<RhythmNote> out;
    int pos = rng.Chance(0.25) ? 2 : 0;
    while (pos < usable - 1) {
        if (!out.empty() && rng.Chance(0.16 - 0.1 * d)) {  // a breath
            pos += rng.Chance(0.5) ? 2 : 4;
            continue;
        }
        const Option& o = options[rng.Weighted(weights)];
        for (int l : o.lens) {
            if (pos >= usable - 1) break;
            out.push_back({pos, std::min(l, usable - pos)});
            pos += l;
        }
    }
    // Let the last note ring to the end of the phrase's usable part.
    if (!out.empty()) out.back().len = std::max(out.back().len, usable - out.back().slot);
    return out;
}

// Notes per second a phrase of the song's melody aims at: the hard chart
// plays them all, so this is its density before chords.
double MelodyDensity(double d) { return 2.2 + 3.6 * d; }

// The phrase rhythm, of several drawn, whose density comes nearest to the
// song's melody density.
std::vector<RhythmNote> WriteRhythm(Rng& rng, double d, int phraseSlots, double u16) {
    const double want = MelodyDensity(d) * phraseSlots * u16;
    std::vector<RhythmNote> best;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<RhythmNote> r = WriteRhythmOnce(rng, d, phraseSlots, u16);
        if (best.empty() ||
            std::fabs(static_cast<double>(r.size()) - want) < std::fabs(static_cast<double>(best.size()) - want))
            best = std::move(r);
    }
    return best;
}

// Variation of a rhythm: keeps its first half, rewrites the rest.
std::vector<RhythmNote> VaryRhythm(Rng& rng, const std::vector<RhythmNote>& base, double d, int phraseSlots,
                                   double u16) {
    std::vector<RhythmNote> fresh = WriteRhythm(rng, d, phraseSlots, u16);
    std::vector<RhythmNote> out;
    const int half = phraseSlots / 2;
    for (const auto& n : base)
        if (n.slot < half) out.push_back(n);
    if (!out.empty() && out.back().slot + out.back().len > half) out.back().len = half - out.back().slot;
    for (const auto& n : fresh)
        if (n.slot >= half) out.push_back(n);
    if (out.size() < 2) return base;
    return out;
}

struct PhrasePitch {
    int tonic;   // midi of the singer's tonic
    int maxDeg;  // highest degree inside the singer's range
};

PhrasePitch SingerRange(const Writer& w, const VoiceStyle& v) {
    int tonic = v.lowMidi;
    while ((tonic - w.plan.key) % 12 != 0) ++tonic;
    if (tonic - v.lowMidi > 5) tonic -= 12;  // allow a few steps below the tonic
    int maxDeg = 0;
    while (w.DegreeMidi(tonic, maxDeg + 1) <= v.highMidi) ++maxDeg;
    return {tonic, maxDeg};
}

// Degrees for a rhythm: chord tones on strong beats, steps between, a contour
// that wanders inside [lo, hi]; the last note resolves to a chord tone.
std::vector<int> WritePitches(const Writer& w, Rng& rng, const std::vector<RhythmNote>& rhythm,
                              const std::vector<double>& onsets, const std::vector<bool>& hold, int phraseBar0,
                              const PhrasePitch& range, int lo, int hi, int startDeg, double d) {
    std::vector<int> degs;
    int cur = std::clamp(startDeg, lo, hi);
    int momentum = rng.Chance(0.5) ? 1 : -1;
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
        const auto& n = rhythm[i];
        int bar = phraseBar0 + n.slot / 16;
        const Chord& c =
            w.barChords[static_cast<std::size_t>(std::min<int>(bar, static_cast<int>(w.barChords.size()) - 1))];
        auto pcs = c.PitchClasses(w.plan.key);
        bool strong = n.slot % 4 == 0 || i + 1 == rhythm.size() || n.len >= 6;
        int step = rng.Chance(0.25 + 0.25 * d) ? 2 : 1;
        if (rng.Chance(0.3)) momentum = -momentum;
        int target = cur + (i == 0 ? 0 : momentum * step);
        if (target > hi) {
            target = hi - 1;
            momentum = -1;
        }
        if (target < lo) {
            target = lo + 1;
            momentum = 1;
        }
        if (strong) {
            // nearest chord tone to the target
            int best = target, bestDist = 99;
            for (int dg = lo; dg <= hi; ++dg) {
                int pc = ((w.DegreeMidi(range.tonic, dg) % 12) + 12) % 12;
                if (pc != pcs[0] && pc != pcs[1] && pc != pcs[2]) continue;
                int dist = std::abs(dg - target) * 2 + (dg == cur ? 1 : 0);
                if (dist < bestDist) {
                    bestDist = dist;
                    best = dg;
                }
            }
            target = best;
        }
        // A repeated pitch keeps its lane, so it needs the same-lane spacing:
        // not sooner than two hit windows after the note before, and never
        // right after a hold, whose end comes just before the next onset.
        if (target == cur && i > 0 && (hold[i - 1] || onsets[i] - onsets[i - 1] < kSameLaneMinSeconds))
            target = cur + (cur < hi ? 1 : -1);
        target = std::clamp(target, lo, hi);
        degs.push_back(target);
        cur = target;
    }
    return degs;
}

// Sounding length of a note that is not held: short, with a breath before
// the next onset.
// Between sixteenths at the fastest tempos the breath shrinks to 30 ms, still
// enough silence before the next syllable for its onset to stand out.
double PlainLength(double ioi, double d) {
    const double gap = ioi < 0.12 ? 0.03 : std::max(0.045, 0.22 * ioi);
    return std::max(std::min(ioi - gap, 0.2 + 0.08 * (1.0 - d)), 0.04);
}

void WriteMelody(Writer& w, Rng& rng) {
    const double d = w.plan.difficulty;
    const int phraseBars = w.plan.bpm < 130 ? 2 : 4;
    const int phraseSlots = phraseBars * 16;
    const VoiceStyle& oppVoice = w.style.opponentVoice;
    const VoiceStyle& plyVoice = w.score.playerVoice;
    PhrasePitch oppRange = SingerRange(w, oppVoice);
    PhrasePitch plyRange = SingerRange(w, plyVoice);
    // Share of the notes that are holds, rising through the list.
    const double holdShare = 0.07 + 0.18 * d;
    double holdCarry = 0.0;

    int phraseIndex = 0;
    for (std::size_t si = 0; si < w.score.sections.size(); ++si) {
        const Section& s = w.score.sections[si];
        if (s.kind != SectionKind::Verse && s.kind != SectionKind::Chorus) continue;
        const bool chorus = s.kind == SectionKind::Chorus;
        const int exchanges = s.bars / (phraseBars * 2);
        std::vector<RhythmNote> motif = WriteRhythm(rng, std::min(1.0, d + (chorus ? 0.08 : 0.0)), phraseSlots, w.u16);
        int contourStart = rng.Int(1, 3) + (chorus ? 2 : 0);
        // The player opens the song's first sung section, so the first notes
        // to play come early; after that the opponent calls and the player answers.
        const bool playerOpens = phraseIndex == 0;
        for (int e = 0; e < exchanges; ++e) {
            std::vector<RhythmNote> rhythm = e == 0 ? motif : VaryRhythm(rng, motif, d, phraseSlots, w.u16);
            for (int turn = 0; turn < 2; ++turn) {
                const int sideIdx = playerOpens ? 1 - turn : turn;
                const Side side = sideIdx == 0 ? Side::Opponent : Side::Player;
                const VoiceStyle& voice = sideIdx == 0 ? oppVoice : plyVoice;
                const PhrasePitch& range = sideIdx == 0 ? oppRange : plyRange;
                const int bar0 = s.bar0 + (e * 2 + turn) * phraseBars;
                std::vector<RhythmNote> phraseRhythm = rhythm;
                for (int attempt = 0;; ++attempt) {
                    try {
                        Phrase ph;
                        ph.side = side;
                        ph.start = bar0 * w.bar;
                        ph.end = (bar0 + phraseBars) * w.bar;
                        ph.section = static_cast<int>(si);

                        int lo = chorus ? 2 : 0;
                        int hi = std::min(range.maxDeg, lo + 8);
                        // Onsets and the time to the next onset (or the phrase's end).
                        std::vector<double> onsets, iois;
                        for (std::size_t i = 0; i < phraseRhythm.size(); ++i) {
                            const RhythmNote& rn = phraseRhythm[i];
                            double on = w.SlotTime(bar0, rn.slot);
                            double next = i + 1 < phraseRhythm.size() ? w.SlotTime(bar0, phraseRhythm[i + 1].slot)
                                                                      : w.SlotTime(bar0, rn.slot + rn.len);
                            onsets.push_back(on);
                            iois.push_back(next - on);
                        }
                        auto gapOf = [](double ioi) { return std::clamp(0.18 * ioi, 0.05, 0.12); };
                        // The holds: the song's share of the notes, the phrase's last
                        // note first, then the longest notes.
                        holdCarry += holdShare * static_cast<double>(phraseRhythm.size());
                        int want = static_cast<int>(holdCarry);
                        std::vector<std::size_t> candidates;
                        for (std::size_t i = 0; i < phraseRhythm.size(); ++i)
                            if (iois[i] - gapOf(iois[i]) >= kHoldMinSeconds + 0.04) candidates.push_back(i);
                        std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
                            bool la = a + 1 == phraseRhythm.size(), lb = b + 1 == phraseRhythm.size();
                            if (la != lb) return la;
                            return iois[a] > iois[b] + 1e-9;
                        });
                        std::vector<bool> hold(phraseRhythm.size(), false);
                        for (std::size_t c = 0; c < candidates.size() && static_cast<int>(c) < want; ++c)
                            hold[candidates[c]] = true;
                        holdCarry -= std::min<double>(want, static_cast<double>(candidates.size()));
                        holdCarry = std::min(holdCarry, 2.0);  // do not save up holds for a later phrase

                        // The answer echoes the call's phraseRhythm with its own notes.
                        std::vector<int> degs = WritePitches(w, rng, phraseRhythm, onsets, hold, bar0, range, lo, hi,
                                                             contourStart + sideIdx, d);
                        std::vector<SungNote> notes;
                        for (std::size_t i = 0; i < phraseRhythm.size(); ++i) {
                            SungNote n;
                            n.side = side;
                            n.phrase = phraseIndex;
                            n.degree = degs[i];
                            n.midi = w.DegreeMidi(range.tonic, degs[i]) + s.transpose;
                            n.onset = onsets[i];
                            const double ioi = iois[i];
                            n.hold = hold[i];
                            n.length = n.hold ? ioi - gapOf(ioi) : PlainLength(ioi, d);
                            if (!voice.syllables.empty())
                                n.syllable = voice.syllables[rng.Next() % voice.syllables.size()];
                            notes.push_back(n);
                        }
                        MakePlayable(
                            notes, lo, hi, [&](int degree) { return w.DegreeMidi(range.tonic, degree) + s.transpose; },
                            [&](std::size_t k) { return PlainLength(iois[k], d); });
                        w.score.melody.insert(w.score.melody.end(), notes.begin(), notes.end());
                        w.score.phrases.push_back(ph);
                        ++phraseIndex;
                        break;
                    } catch (const std::runtime_error&) {
                        // A run of short notes that four lanes cannot follow:
                        // this side sings the phrase to a plainer rhythm.
                        if (attempt == 3) throw;
                        phraseRhythm = WriteRhythm(rng, d * (0.6 - 0.3 * attempt), phraseSlots, w.u16);
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------- accompaniment

void AddTone(Writer& w, double t, double dur, int midi, float vel, Part part) {
    w.score.tones.push_back(ToneNote{t, dur, midi, vel, part});
}

int NearestAbove(int pc, int low) {
    int m = low;
    while (((m % 12) + 12) % 12 != pc) ++m;
    return m;
}

void WriteDrumsAndParts(Writer& w, Rng& rng) {
    const Kit kit = w.style.kit;
    // Sixteen-step grooves: one string per drum, 'X' accent, 'x' normal, 'o' ghost.
    struct Groove {
        Drum drum;
        std::string steps;
    };
    std::vector<Groove> main, light;
    switch (kit) {
        case Kit::Soft:
            main = {{Drum::Kick, "X.....x.X......."},
                    {Drum::Rim, "....X.......X..."},
                    {Drum::HatClosed, "x.o.x.o.x.o.x.o."},
                    {Drum::Shaker, "..x...x...x...x."}};
            light = {{Drum::Kick, "X.......X......."}, {Drum::HatClosed, "x...x...x...x..."}};
            break;
        case Kit::Chip:
            main = {{Drum::Kick, "X.....x.X.....x."},
                    {Drum::Snare, "....X.......X..."},
                    {Drum::HatClosed, "x.x.x.x.x.x.x.x."}};
            light = {{Drum::Kick, "X.......X......."}, {Drum::HatClosed, "x...x...x...x..."}};
            break;
        case Kit::Electro:
            main = {{Drum::Kick, "X...X...X...X..."},
                    {Drum::Clap, "....X.......X..."},
                    {Drum::HatClosed, "oxoxoxoxoxoxoxox"},
                    {Drum::HatOpen, "..x...x...x...x."}};
            light = {{Drum::Kick, "X...X...X...X..."}, {Drum::HatClosed, "..x...x...x...x."}};
            break;
        case Kit::Folk:
            main = {{Drum::Kick, "X.......x.....x."},
                    {Drum::Rim, "....X..o....X..o"},
                    {Drum::Shaker, "xoxoxoxoxoxoxoxo"},
                    {Drum::TomLow, "..............o."}};
            light = {{Drum::Kick, "X.......X......."}, {Drum::Shaker, "x.x.x.x.x.x.x.x."}};
            break;
        case Kit::Rock:
            main = {{Drum::Kick, "X.....x.X.x....."},
                    {Drum::Snare, "....X.......X..."},
                    {Drum::HatClosed, "x.x.x.x.x.x.x.x."}};
            light = {{Drum::Kick, "X.......X......."}, {Drum::HatClosed, "x.x.x.x.x.x.x.x."}};
            break;
        case Kit::Breaks:
            main = {{Drum::Kick, "X.........X....."},
                    {Drum::Snare, "....X..o.o..X..o"},
                    {Drum::HatClosed, "x.xox.xox.xox.xo"},
                    {Drum::Shaker, "oxoxoxoxoxoxoxox"}};
            light = {{Drum::Kick, "X.........X....."}, {Drum::HatClosed, "x.x.x.x.x.x.x.x."}};
            break;
    }
    auto play = [&](const std::vector<Groove>& g, int bar, float scale) {
        for (const auto& gr : g)
            for (int st = 0; st < 16; ++st) {
                char c = gr.steps[st];
                if (c == '.') continue;
                float v = c == 'X' ? 1.0f : c == 'x' ? 0.75f : 0.35f;
                v *= scale * static_cast<float>(0.94 + 0.06 * rng.Uniform());
                w.score.drums.push_back({w.SlotTime(bar, st), gr.drum, v});
            }
    };
    // Repeats of a section vary its groove: every four bars, and with every
    // repeat of the section, the hats go to sixteenths or the kick skips
    // ahead, and a ghost snare answers the backbeat.
    auto varied = [&](const std::vector<Groove>& g, int variant) {
        std::vector<Groove> out = g;
        for (Groove& gr : out) {
            const bool hat = gr.drum == Drum::HatClosed || gr.drum == Drum::Shaker;
            if (variant == 1 && hat)
                for (std::size_t st = 1; st < 16; st += 2)
                    if (gr.steps[st] == '.') gr.steps[st] = 'o';
            if (variant == 2 && gr.drum == Drum::Kick && gr.steps[10] == '.') gr.steps[10] = 'x';
            if (variant == 2 && (gr.drum == Drum::Snare || gr.drum == Drum::Clap || gr.drum == Drum::Rim) &&
                gr.steps[7] == '.')
                gr.steps[7] = 'o';
        }
        return out;
    };
    // Fills on the sixteenth grid, so they stay in time: four kinds at a
    // section's end, a lighter touch at the end of each four bars inside it.
    const bool tomKit = kit == Kit::Folk || kit == Kit::Soft;
    const Drum snare = tomKit ? Drum::Rim : Drum::Snare;
    auto fill = [&](int bar) {
        switch (rng.Int(0, 3)) {
            case 0:  // a run into the next section
                for (int st = 12; st < 16; ++st) {
                    Drum dr = tomKit ? (st < 14 ? Drum::TomHigh : Drum::TomLow) : Drum::Snare;
                    w.score.drums.push_back({w.SlotTime(bar, st), dr, 0.5f + 0.12f * static_cast<float>(st - 12)});
                }
                break;
            case 1:  // toms falling over the last half bar
                for (int st = 8; st < 16; st += 2)
                    w.score.drums.push_back({w.SlotTime(bar, st), st < 12 ? Drum::TomHigh : Drum::TomLow, 0.7f});
                break;
            case 2:  // kick and snare together on the last three hits
                for (int st : {12, 14, 15}) {
                    w.score.drums.push_back({w.SlotTime(bar, st), Drum::Kick, 0.8f});
                    w.score.drums.push_back({w.SlotTime(bar, st), snare, 0.75f});
                }
                break;
            default:  // a sixteenth roll that swells
                for (int st = 8; st < 16; ++st)
                    w.score.drums.push_back({w.SlotTime(bar, st), snare, 0.3f + 0.07f * static_cast<float>(st - 8)});
                break;
        }
    };
    auto touch = [&](int bar) {
        if (rng.Chance(0.5))
            w.score.drums.push_back({w.SlotTime(bar, 14), Drum::HatOpen, 0.7f});
        else
            for (int st : {13, 15}) w.score.drums.push_back({w.SlotTime(bar, st), snare, 0.35f});
    };

    for (const Section& s : w.score.sections) {
        const bool chorus = s.kind == SectionKind::Chorus;
        for (int b = 0; b < s.bars; ++b) {
            const int bar = s.bar0 + b;
            const Chord& c = w.barChords[static_cast<std::size_t>(bar)];
            auto pcs = c.PitchClasses(w.plan.key + s.transpose);
            const double t0 = bar * w.bar;
            // ---- drums
            switch (s.kind) {
                case SectionKind::Intro: play(b < s.bars / 2 ? std::vector<Groove>{light[1]} : light, bar, 0.8f); break;
                case SectionKind::Verse: play(varied(main, (s.repeat + b / 4) % 3), bar, 0.9f); break;
                case SectionKind::Chorus: play(varied(main, (s.repeat + 1 + b / 4) % 3), bar, 1.0f); break;
                case SectionKind::Break: play({light[1]}, bar, 0.7f); break;
                case SectionKind::Outro:
                    if (b == 0) play(light, bar, 0.8f);
                    break;
            }
            if (b == 0 && (chorus || s.kind == SectionKind::Outro || (s.kind == SectionKind::Verse && s.bar0 > 0)))
                w.score.drums.push_back({t0, Drum::Crash, chorus ? 1.0f : 0.8f});
            // Cymbals: a crash on every four bars of a chorus, a ride over
            // the choruses, and over the repeated verses of the louder kits.
            if (chorus && b > 0 && b % 4 == 0) w.score.drums.push_back({t0, Drum::Crash, 0.7f});
            const bool ride =
                chorus ? kit != Kit::Chip && kit != Kit::Soft
                       : s.kind == SectionKind::Verse && s.repeat > 0 && (kit == Kit::Rock || kit == Kit::Breaks);
            if (ride)
                for (int st = 0; st < 16; st += 4) w.score.drums.push_back({w.SlotTime(bar, st), Drum::Ride, 0.45f});
            const bool sung = s.kind == SectionKind::Verse || chorus;
            if (b == s.bars - 1 && s.kind != SectionKind::Outro && s.kind != SectionKind::Break)
                fill(bar);
            else if (sung && b % 4 == 3)
                touch(bar);
            // A break builds back up: a swelling roll over its last bar.
            if (s.kind == SectionKind::Break && b == s.bars - 1)
                for (int st = 0; st < 16; ++st)
                    w.score.drums.push_back({w.SlotTime(bar, st), snare, 0.15f + 0.04f * static_cast<float>(st)});

            // ---- bass
            const int bassRoot = NearestAbove(pcs[0], 33);  // A1 and up
            const int fifth = bassRoot + 7;
            const bool outroTail = s.kind == SectionKind::Outro && b == s.bars - 1;
            auto bass = [&](int st, int len, int midi, float vel) {
                AddTone(w, w.SlotTime(bar, st), len * w.u16, midi, vel, Part::Bass);
            };
            if (outroTail) {
                bass(0, 16, bassRoot, 0.9f);
            } else if (s.kind == SectionKind::Break) {
                bass(0, 8, bassRoot, 0.6f);
            } else if (s.kind != SectionKind::Intro || b >= s.bars / 2) {
                switch (kit) {
                    case Kit::Soft:
                        bass(0, 6, bassRoot, 0.9f);
                        bass(6, 2, fifth, 0.6f);
                        bass(8, 6, bassRoot, 0.8f);
                        bass(14, 2, bassRoot + 12, 0.5f);
                        break;
                    case Kit::Chip:
                        for (int st = 0; st < 16; st += 2) bass(st, 2, st % 4 == 0 ? bassRoot : bassRoot + 12, 0.8f);
                        break;
                    case Kit::Electro:
                        bass(0, 1, bassRoot, 0.7f);
                        for (int st = 2; st < 16; st += 4) bass(st, 2, bassRoot + (st == 14 && chorus ? 12 : 0), 0.9f);
                        break;
                    case Kit::Folk:
                        bass(0, 4, bassRoot, 0.9f);
                        bass(4, 4, fifth, 0.7f);
                        bass(8, 4, bassRoot, 0.85f);
                        bass(12, 4, fifth - 12 >= 28 ? fifth - 12 : fifth, 0.7f);
                        break;
                    case Kit::Rock:
                        for (int st = 0; st < 16; st += 2) bass(st, 2, bassRoot, st % 4 == 0 ? 0.95f : 0.75f);
                        break;
                    case Kit::Breaks:
                        bass(0, 10, bassRoot, 1.0f);
                        bass(10, 6, chorus ? bassRoot + 12 : bassRoot, 0.85f);
                        break;
                }
            }

            // ---- chords
            const int v0 = NearestAbove(pcs[0], 52), v1 = NearestAbove(pcs[1], v0), v2 = NearestAbove(pcs[2], v1);
            std::array<int, 3> voicing = {v0, v1, v2};
            auto chord = [&](double t, double dur, float vel, Part part) {
                // a strummed guitar sounds its strings one after another
                const double strum = kit == Kit::Folk ? 0.011 : 0.0;
                for (std::size_t k = 0; k < voicing.size(); ++k) AddTone(w, t + strum * k, dur, voicing[k], vel, part);
            };
            const bool quiet =
                s.kind == SectionKind::Intro || s.kind == SectionKind::Break || s.kind == SectionKind::Outro;
            switch (kit) {
                case Kit::Soft:
                    if (outroTail)
                        chord(t0, w.bar * 1.5, 0.8f, Part::Stab);
                    else {
                        chord(w.SlotTime(bar, 0), 6 * w.u16, 0.8f, Part::Stab);
                        chord(w.SlotTime(bar, 6), 2 * w.u16, 0.5f, Part::Stab);
                        chord(w.SlotTime(bar, 8), 8 * w.u16, 0.7f, Part::Stab);
                    }
                    break;
                case Kit::Chip: chord(t0, w.bar, quiet ? 0.5f : 0.6f, Part::Pad); break;
                case Kit::Electro:
                case Kit::Breaks: chord(t0, w.bar, quiet ? 0.7f : 0.6f, Part::Pad); break;
                case Kit::Folk: {
                    static const int strums[] = {0, 4, 6, 8, 12, 14};
                    if (outroTail)
                        chord(t0, w.bar, 0.9f, Part::Stab);
                    else
                        for (int st : strums)
                            chord(w.SlotTime(bar, st), 2 * w.u16, st % 4 == 0 ? 0.85f : 0.55f, Part::Stab);
                    break;
                }
                case Kit::Rock: {
                    // power chords: root, fifth, octave
                    int r = NearestAbove(pcs[0], 40);
                    voicing = {r, r + 7, r + 12};
                    if (chorus || outroTail || quiet)
                        chord(t0, w.bar, 0.8f, Part::Stab);
                    else
                        for (int st = 0; st < 16; st += 2)
                            chord(w.SlotTime(bar, st), 1.6 * w.u16, st % 4 == 0 ? 0.85f : 0.6f, Part::Stab);
                    break;
                }
            }

            // ---- arpeggios
            if (outroTail) continue;
            // Later choruses lift their arpeggio an octave.
            const int lift = chorus && s.repeat > 0 ? 12 : 0;
            const std::array<int, 4> arpNotes = {v0 + 12 + lift, v1 + 12 + lift, v2 + 12 + lift, v0 + 24 + lift};
            switch (kit) {
                case Kit::Chip:
                    if (s.kind != SectionKind::Intro || b >= s.bars / 2)
                        for (int st = 0; st < 16; st += (chorus ? 1 : 2))
                            AddTone(w, w.SlotTime(bar, st), 0.9 * w.u16,
                                    arpNotes[static_cast<std::size_t>((st / (chorus ? 1 : 2)) % 4)], 0.5f, Part::Arp);
                    break;
                case Kit::Electro:
                    for (int st = 0; st < 16; ++st)
                        AddTone(w, w.SlotTime(bar, st), 0.8 * w.u16, arpNotes[static_cast<std::size_t>((st * 3) % 4)],
                                st % 4 == 0 ? 0.7f : 0.45f, Part::Arp);
                    break;
                case Kit::Breaks:
                    for (int st = 2; st < 16; st += 4)
                        AddTone(w, w.SlotTime(bar, st), 2.5 * w.u16,
                                arpNotes[static_cast<std::size_t>((st / 4 + b) % 4)], 0.55f, Part::Arp);
                    break;
                case Kit::Soft:
                    if (chorus)
                        for (int st = 0; st < 16; st += 4)
                            AddTone(w, w.SlotTime(bar, st + 2), 2 * w.u16,
                                    arpNotes[static_cast<std::size_t>((st / 4) % 4)] + 12, 0.35f, Part::Arp);
                    break;
                case Kit::Folk:
                    if (s.kind == SectionKind::Break || chorus)
                        for (int st = 0; st < 16; st += 2)
                            AddTone(w, w.SlotTime(bar, st), 2 * w.u16, arpNotes[static_cast<std::size_t>((st / 2) % 4)],
                                    0.45f, Part::Arp);
                    break;
                case Kit::Rock:
                    if (s.kind == SectionKind::Break)
                        for (int st = 0; st < 16; st += 2)
                            AddTone(w, w.SlotTime(bar, st), 2 * w.u16,
                                    arpNotes[static_cast<std::size_t>((st / 2) % 4)] - 12, 0.5f, Part::Arp);
                    break;
            }
        }
    }
}

}  // namespace

Score Compose(const SongPlan& plan) {
    Score score;
    score.plan = plan;
    score.style = StyleOfGroup(plan.group);
    score.playerVoice = PlayerVoice();
    score.spb = 60.0 / plan.bpm;
    Writer w{plan, score.style, score, score.spb, score.spb / 4.0, score.spb * 4.0, {}};
    Rng rng(plan.seed);
    Rng formRng = rng.Fork(1), melodyRng = rng.Fork(2), partRng = rng.Fork(3);
    WriteForm(w, formRng);
    WriteMelody(w, melodyRng);
    WriteDifficulties(score);
    WriteDrumsAndParts(w, partRng);
    if (!plan.vocalClip) {
        // Without a vocal clip the melody is played in the instrumental.
        for (const SungNote& n : score.melody)
            score.tones.push_back(ToneNote{n.onset, n.length, n.midi, 0.9f,
                                           n.side == Side::Opponent ? Part::LeadOpponent : Part::LeadPlayer});
    }
    return score;
}

}  // namespace ac::gen
