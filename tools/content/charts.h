#pragma once
// The charts of a song, written from its score.

#include "core/chart.h"
#include "score.h"

namespace ac::gen {

enum class Difficulty { Normal = 0, Hard = 1 };

// Notes of one side: one per sung note of that side that the difficulty
// plays (difficulty.h), at its onset, in the lane chosen for it (see
// lanes.h), and on hard the chords' second arrows; sustained notes become
// hold notes whose trail is the sustain in lane progress units.
Chart SideChart(const Score& score, Side side, Difficulty difficulty);

// The camera chart: the camera turns to whoever sings, wide in the intro,
// close in the breaks.
Chart CameraChart(const Score& score);

// Beat spacing written into every chart: seconds per beat, so the left
// spawner's beat events (BPS x BeatsModifier seconds apart) fall on the
// music's beats; Subdivisions = 4 makes the editor's grid step (BPS /
// Subdivisions seconds) one sixteenth note.
void SetBeat(Chart& chart, const Score& score);

}  // namespace ac::gen
