#pragma once
// The game's spacing rules applied to a chart (core/lane_speed.h): two notes
// of one lane closer than kSameLaneMinSeconds (one press could fall in both
// hit windows), and a note whose head comes while a hold of its lane still
// runs or less than kAfterHoldMinSeconds after that hold's end (letting go
// of the hold would release it). A hold lasts TrailLenght / kNotesSpeed
// seconds.

#include "core/chart.h"

#include <vector>

namespace ac {

// One flag per note of `notes`, in list order: true for each note that
// breaks a rule (both notes of a pair too close, the note after a hold).
std::vector<bool> SpacingFaults(const NoteList& notes);

}  // namespace ac
