/*
 * Keeps two stacks of whole charts, tops at the back; undo and redo are one move run in opposite
 * directions.
 */
#include "editor/edit_history.h"

#include <utility>

namespace ac {

void EditHistory::Record(const std::optional<Chart>& before) {
    undo_.push_back(before);
    // The push comes first, so a 501st entry drops the oldest and 500 stay.
    if (undo_.size() > kDepth) undo_.pop_front();
    redo_.clear();
}

namespace {

// The chart on top of `from` comes back; the one shown now goes onto `to`.
std::optional<std::optional<Chart>> Step(std::deque<std::optional<Chart>>& from, std::deque<std::optional<Chart>>& to,
                                         const std::optional<Chart>& now) {
    // An empty outer result means no step; an empty inner one is a recorded state without a chart.
    if (from.empty()) return std::nullopt;
    std::optional<Chart> chart = std::move(from.back());
    from.pop_back();
    to.push_back(now);
    return chart;
}

}  // namespace

std::optional<std::optional<Chart>> EditHistory::Undo(const std::optional<Chart>& now) {
    return Step(undo_, redo_, now);
}

std::optional<std::optional<Chart>> EditHistory::Redo(const std::optional<Chart>& now) {
    return Step(redo_, undo_, now);
}

void EditHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace ac
