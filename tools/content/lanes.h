#pragma once
// Lanes for the notes of a phrase: they follow the melody's contour and keep
// the notes of one lane far enough apart to be hit one by one.

#include "score.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace ac::gen {

// Lanes from the left on screen: 0 Left, 1 Down, 2 Up, 3 Right.
inline constexpr int kLaneCount = 4;

// Whether `next` may follow `prev` in the same lane of one side: heads at
// least kSameLaneMinSeconds apart, and after a hold at least
// kAfterHoldMinSeconds between its end and the next head.
bool SameLaneSpacingOk(const SungNote& prev, const SungNote& next);

struct LaneChoice {
    std::optional<std::vector<int>> lanes;  // one per note, when a choice exists
    std::size_t failedAt = 0;               // otherwise the first note no lane fits
};

// The lanes of one side's phrase, notes in time order. Every choice keeps the
// contour (a step up moves right or stays, a step down left or stays, a
// repeated pitch stays) and the same-lane spacing; of those, the one nearest
// to the phrase's pitch range spread over the four lanes is taken.
LaneChoice ChooseLanes(std::span<const SungNote> phrase);

// Sets the lanes of a phrase's notes. Where no choice keeps the spacing, the
// melody itself gives way, so that the audio still matches the chart: the
// note no lane fits takes the nearest other degree in [lo, hi] that lets it
// fit (its midi from `midiOf`); failing that, the hold before it that blocks
// its lane is cut short, or becomes a plain note of `plainLength(index)`
// seconds when less than kHoldMinSeconds would be left. Throws
// std::runtime_error when nothing helps.
void MakePlayable(std::vector<SungNote>& phrase, int lo, int hi, const std::function<int(int)>& midiOf,
                  const std::function<double(std::size_t)>& plainLength);

}  // namespace ac::gen
