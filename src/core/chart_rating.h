#pragma once
// How hard a chart plays, as one number: the notes per second of the parts
// where the side plays, a chord's extra notes and a hold note weighing more
// than a lone tap. The song list shows it for each difficulty; charts of the
// same song rank by it.
//
// The side plays in phrases: runs of notes with no gap longer than
// kPhraseGap between them. Their spans add up to the playing time (a span of
// at least kMinPhrase, so a lone note is no infinitely dense phrase).

#include "core/chart.h"

namespace ac {

inline constexpr float kPhraseGap = 2.0f;     // seconds
inline constexpr float kMinPhrase = 1.0f;     // seconds
inline constexpr float kChordWindow = 0.02f;  // notes this close start together

struct ChartFacts {
    int notes = 0;          // the chart's notes (a hold note counts once)
    float rating = 0.0f;    // weighted notes per second of playing; 0 without notes
    float lastNote = 0.0f;  // the last note's time, seconds
};

// `notesSpeed` turns hold trails (progress units) into seconds.
ChartFacts RateChart(const Chart& chart, float notesSpeed);

}  // namespace ac
