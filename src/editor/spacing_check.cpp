/*
 * Checks a chart lane by lane: note indices are sorted by time within each lane, then one pass
 * compares each note with its predecessor and with the latest hold end. Flags are written through
 * the indices, so the list itself keeps its order.
 */
#include "editor/spacing_check.h"

#include "core/lane_speed.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ac {

std::vector<bool> SpacingFaults(const NoteList& notes) {
    const std::size_t n = static_cast<std::size_t>(notes.Count());
    std::vector<bool> faults(n, false);
    std::array<std::vector<std::size_t>, 4> lanes;
    for (std::size_t i = 0; i < n; ++i) {
        const auto lane = static_cast<std::size_t>(notes[i].Dir);
        // A NaN time would break the ordering the sort depends on, so such notes are left out and
        // stay unflagged.
        if (lane < lanes.size() && std::isfinite(notes[i].SpawnTime)) lanes[lane].push_back(i);
    }
    for (std::vector<std::size_t>& lane : lanes) {
        std::stable_sort(lane.begin(), lane.end(),
                         [&](std::size_t a, std::size_t b) { return notes[a].SpawnTime < notes[b].SpawnTime; });
        // The latest end of a hold so far in this lane, and whose it is.
        double holdEnd = -1e300;
        for (std::size_t k = 0; k < lane.size(); ++k) {
            const Note& note = notes[lane[k]];
            const double at = note.SpawnTime;
            if (k > 0 && at - notes[lane[k - 1]].SpawnTime < kSameLaneMinSeconds) {
                faults[lane[k]] = true;
                faults[lane[k - 1]] = true;
            }
            // Tested before this note's own hold is counted, or each hold would flag itself.
            if (at < holdEnd + kAfterHoldMinSeconds) faults[lane[k]] = true;
            if (note.Type == NoteType::Trail && note.TrailLenght > 0.0f)
                holdEnd = std::max(holdEnd, at + static_cast<double>(note.TrailLenght) / kNotesSpeed);
        }
    }
    return faults;
}

}  // namespace ac
