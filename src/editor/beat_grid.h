#pragma once
// The editor's beat grid. A chart keeps its tempo as seconds per beat
// (Chart::BPS, the spacing of the game's beat events); the author types and
// reads beats per minute. A grid step is one subdivision of a beat, and the
// snap names say how many steps a 4/4 measure holds (4 steps per beat are
// 16ths).

#include <array>
#include <string>

namespace ac {

// Steps per beat of the snap cycle: 4ths, 8ths, 12ths, 16ths, 24ths, 32nds,
// 48ths, 64ths.
inline constexpr std::array<float, 8> kSnapCycle{1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f};
inline constexpr int kBeatsPerMeasure = 4;

// 60 / x both ways; 0 for a value that is not a positive number.
float BpmFromSecondsPerBeat(float secondsPerBeat);
float SecondsPerBeatFromBpm(float bpm);

// Seconds of one grid step, or 0 when the grid has no positive step.
double StepSeconds(float secondsPerBeat, float subdivisions);
// The grid step nearest to `seconds` (0 on a grid without steps).
int NearestStep(double seconds, double stepSeconds);

// The next snap of the cycle after `subdivisions` (direction +1: finer,
// wrapping from 64ths to 4ths; -1: coarser). A value off the cycle goes to
// the first entry past it in that direction.
float NextSnap(float subdivisions, int direction);
// "16ths" for 4 steps per beat, "5 steps per beat" off the cycle.
std::string SnapName(float subdivisions);

// "Time 7.171 s | Measure 6 beat 3 +2/4 | 190 BPM | Snap 16ths": where the
// cursor stands, counted from 1 as a charter counts.
std::string CursorReadout(double seconds, float secondsPerBeat, float subdivisions);

}  // namespace ac
