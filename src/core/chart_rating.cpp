#include "core/chart_rating.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ac {

namespace {

// A tap is 1; each further note of a chord adds half a tap on top of its own
// (two hands at once), a hold note half a tap plus a quarter per second held
// (at most two seconds' worth).
constexpr float kChordExtra = 0.5f;
constexpr float kHoldExtra = 0.5f;
constexpr float kHoldPerSecond = 0.25f;
constexpr float kHoldCountedSeconds = 2.0f;

}  // namespace

ChartFacts RateChart(const Chart& chart, float notesSpeed) {
    ChartFacts facts;
    std::vector<const Note*> notes;
    for (const Note& note : chart.Notes) {
        if (std::isfinite(note.SpawnTime)) notes.push_back(&note);
    }
    facts.notes = static_cast<int>(notes.size());
    if (notes.empty()) return facts;
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note* a, const Note* b) { return a->SpawnTime < b->SpawnTime; });
    facts.lastNote = notes.back()->SpawnTime;

    float weight = 0.0f;
    float playing = 0.0f;
    float phraseStart = notes.front()->SpawnTime;
    float previous = phraseStart;
    float chordStart = -1e30f;
    for (const Note* note : notes) {
        const float t = note->SpawnTime;
        if (t - previous > kPhraseGap) {
            playing += std::max(previous - phraseStart, kMinPhrase);
            phraseStart = t;
        }
        weight += 1.0f;
        if (t - chordStart <= kChordWindow) {
            weight += kChordExtra;
        } else {
            chordStart = t;
        }
        if (note->Type == NoteType::Trail && notesSpeed > 0.0f && note->TrailLenght > 0.0f) {
            const float held = std::min(note->TrailLenght / notesSpeed, kHoldCountedSeconds);
            weight += kHoldExtra + kHoldPerSecond * held;
        }
        previous = t;
    }
    playing += std::max(previous - phraseStart, kMinPhrase);
    facts.rating = weight / playing;
    return facts;
}

}  // namespace ac
