/*
 * Keeps one entry per name, either a live callback or the value frozen at withdrawal, and builds
 * the report from both.
 */
#include "platform/storage/run_report.h"

#include <utility>

namespace ac {

void RunReport::Offer(const void* owner, std::string name, Figures figures) {
    // Replaces the owner too, so a later Withdraw by the earlier owner leaves this entry alone.
    entries_[std::move(name)] = Entry{owner, std::move(figures), nullptr};
}

void RunReport::Withdraw(const void* owner) {
    if (!owner) return;  // withdrawn entries have no owner
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        if (e.owner != owner) {
            ++it;
            continue;
        }
        e.kept = e.figures ? e.figures() : nlohmann::json();
        e.owner = nullptr;
        e.figures = nullptr;
        // A null value would be left out of the report anyway, so its entry goes.
        it = e.kept.is_null() ? entries_.erase(it) : std::next(it);
    }
}

nlohmann::json RunReport::Gather() const {
    nlohmann::json report = nlohmann::json::object();
    for (const auto& [name, e] : entries_) {
        nlohmann::json value = e.figures ? e.figures() : e.kept;
        if (!value.is_null()) report[name] = std::move(value);
    }
    return report;
}

}  // namespace ac
