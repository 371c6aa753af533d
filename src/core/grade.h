#pragma once
// The letter a match earns, from the shown accuracy and the misses: a scale
// of our own, best first "S", "A", "B", "C", "D", "F". Accuracy sets the
// letter; misses hold it down: S wants a match without a miss, and the
// share of misses among hits and misses caps the rest.

#include <string>
#include <string_view>

namespace ac {

// accuracyPercent: the keeper's shown accuracy (0..100); hits and misses
// are counts of the match. No hit at all is an F whatever the accuracy
// shows (the keeper starts at 100 %).
std::string GradeOf(float accuracyPercent, int hits, int misses);

// Place of a grade on the scale: 0 for "S", 5 for "F"; -1 for any other
// text (an absent stored grade among them). Lower is better.
int GradeRank(std::string_view grade);

// True when `grade` stands higher on the scale than `than` (any grade beats
// one that is not on the scale).
bool GradeBeats(std::string_view grade, std::string_view than);

}  // namespace ac
