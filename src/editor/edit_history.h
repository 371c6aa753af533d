#pragma once
// Undo and redo of the editor's chart: each edit first records the chart as
// it was, so undo brings that back and redo the chart the edit made. A new
// edit after an undo drops what could have been redone. The oldest entries
// go once the history holds kDepth of them.

#include "core/chart.h"

#include <cstddef>
#include <deque>
#include <optional>

namespace ac {

class EditHistory {
public:
    static constexpr std::size_t kDepth = 500;

    // The chart before an edit.
    void Record(const std::optional<Chart>& before);
    // The chart to go back to, given the one shown now; nothing when there
    // is nothing to undo.
    std::optional<std::optional<Chart>> Undo(const std::optional<Chart>& now);
    std::optional<std::optional<Chart>> Redo(const std::optional<Chart>& now);
    void Clear();

    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

private:
    std::deque<std::optional<Chart>> undo_;
    std::deque<std::optional<Chart>> redo_;
};

}  // namespace ac
