#include "difficulty.h"

#include "core/lane_speed.h"
#include "lanes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ac::gen {

namespace {

// How much a note matters to the tune: a phrase's first note, sustains, notes
// on the beat, then on the half beat, and the longer the gap after it the more.
double Weight(const Score& score, const Phrase& phrase, const std::vector<SungNote*>& notes, std::size_t k) {
    const SungNote& n = *notes[k];
    const double beats = (n.onset - phrase.start) / score.spb;
    const double offBeat = std::fabs(beats - std::round(beats));
    const double offHalf = std::fabs(beats * 2 - std::round(beats * 2));
    const double gap = k + 1 < notes.size() ? notes[k + 1]->onset - n.onset : 1.0;
    double w = std::min(gap, 1.0);
    if (k == 0) w += 100;
    if (n.hold) w += 4;
    if (offBeat < 0.03)
        w += 3;
    else if (offHalf < 0.06)
        w += 1;
    return w;
}

// Indices 0..n-1 by falling weight; ties keep the earlier note first.
std::vector<std::size_t> ByWeight(const Score& score, const Phrase& phrase, const std::vector<SungNote*>& notes) {
    std::vector<double> weight;
    for (std::size_t k = 0; k < notes.size(); ++k) weight.push_back(Weight(score, phrase, notes, k));
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });
    return order;
}

void WriteNormal(const Score& score, const Phrase& phrase, std::vector<SungNote*>& notes) {
    const double d = score.plan.difficulty;
    // The song's normal density, but always fewer notes than the hard chart:
    // where the tune is sparse, 85 % of its notes.
    const double seconds = phrase.end - phrase.start;
    const double density = std::min(NormalDensity(d), 0.85 * static_cast<double>(notes.size()) / seconds);
    const std::size_t want =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::lround(density * seconds)), 1, notes.size());
    std::vector<std::size_t> order = ByWeight(score, phrase, notes);
    order.resize(want);
    std::sort(order.begin(), order.end());
    // Lanes of the subset, as ChooseLanes picks them for a phrase; a note no
    // lane fits (two of one pitch brought close by the notes left out) is
    // left out too.
    for (;;) {
        std::vector<SungNote> kept;
        for (std::size_t k : order) {
            SungNote n = *notes[k];
            n.hold = n.hold && n.length >= kNormalHoldMinSeconds;
            kept.push_back(n);
        }
        const LaneChoice choice = ChooseLanes(kept);
        if (choice.lanes) {
            for (std::size_t j = 0; j < order.size(); ++j) {
                SungNote& n = *notes[order[j]];
                n.normal = true;
                n.normalHold = kept[j].hold;
                n.normalLane = (*choice.lanes)[j];
            }
            return;
        }
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(choice.failedAt));
    }
}

// Whether a plain arrow at `t` in `lane` keeps the same-lane spacing with the
// phrase's notes and chords already in that lane.
bool LaneFree(const std::vector<SungNote*>& notes, const std::vector<ChordNote>& chords, double t, int lane) {
    SungNote probe;
    probe.onset = t;
    for (const SungNote* n : notes) {
        if (n->lane != lane) continue;
        if (n->onset <= t ? !SameLaneSpacingOk(*n, probe) : !SameLaneSpacingOk(probe, *n)) return false;
    }
    for (const ChordNote& c : chords)
        if (c.lane == lane && std::fabs(c.onset - t) < kSameLaneMinSeconds) return false;
    return true;
}

void WriteChords(Score& score, const Phrase& phrase, const std::vector<SungNote*>& notes) {
    const double d = score.plan.difficulty;
    const std::size_t want = static_cast<std::size_t>(std::lround(ChordShare(d) * static_cast<double>(notes.size())));
    std::vector<ChordNote> added;
    std::vector<bool> chorded(notes.size(), false);
    for (std::size_t k : ByWeight(score, phrase, notes)) {
        if (added.size() >= want) break;
        const SungNote& n = *notes[k];
        if (n.hold) continue;
        // Never next to another chord, and never while a sustain is held:
        // two keys at once is the whole difficulty of a chord.
        if ((k > 0 && chorded[k - 1]) || (k + 1 < notes.size() && chorded[k + 1])) continue;
        bool held = false;
        for (const SungNote* h : notes)
            held = held || (h->hold && h->onset < n.onset && n.onset < h->onset + h->length + kAfterHoldMinSeconds);
        if (held) continue;
        // The second arrow two lanes away where it can be, else next door.
        for (int step : {2, -2, 1, -1, 3, -3}) {
            const int lane = n.lane + step;
            if (lane < 0 || lane >= kLaneCount || !LaneFree(notes, added, n.onset, lane)) continue;
            added.push_back({n.onset, n.side, lane});
            chorded[k] = true;
            break;
        }
    }
    std::sort(added.begin(), added.end(), [](const ChordNote& a, const ChordNote& b) { return a.onset < b.onset; });
    score.chords.insert(score.chords.end(), added.begin(), added.end());
}

}  // namespace

void WriteDifficulties(Score& score) {
    for (std::size_t p = 0; p < score.phrases.size(); ++p) {
        std::vector<SungNote*> notes;
        for (SungNote& n : score.melody)
            if (n.phrase == static_cast<int>(p)) notes.push_back(&n);
        if (notes.empty()) continue;
        WriteNormal(score, score.phrases[p], notes);
        WriteChords(score, score.phrases[p], notes);
    }
}

}  // namespace ac::gen
