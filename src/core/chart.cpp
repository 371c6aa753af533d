#include "core/chart.h"

#include <algorithm>
#include <utility>

namespace ac {

NoteList::NoteList(std::int32_t capacity) {
    if (capacity < 0) throw std::out_of_range("NoteList capacity must not be negative");
    capacity_ = capacity;
}

NoteList::NoteList(std::initializer_list<Note> notes) {
    for (const Note& n : notes) Add(n);
}

NoteList NoteList::FromParts(std::vector<Note> notes, std::int32_t capacity, std::int32_t version) {
    if (capacity < 0 || static_cast<std::size_t>(capacity) < notes.size())
        throw std::invalid_argument("NoteList capacity smaller than its notes");
    NoteList list;
    list.notes_ = std::move(notes);
    list.capacity_ = capacity;
    list.version_ = version;
    return list;
}

void NoteList::SetCapacity(std::int32_t capacity) {
    if (capacity < Count()) throw std::out_of_range("NoteList capacity below its count");
    capacity_ = capacity;
}

// The platform list's growth rule: an empty array becomes 4, otherwise the
// capacity doubles, capped at the largest array length, and never below need.
void NoteList::Grow(std::int32_t needed) {
    if (needed <= capacity_) return;
    std::int64_t next = capacity_ == 0 ? 4 : static_cast<std::int64_t>(capacity_) * 2;
    next = std::min<std::int64_t>(next, kMaxCapacity);
    next = std::max<std::int64_t>(next, needed);
    capacity_ = static_cast<std::int32_t>(next);
}

void NoteList::Add(const Note& note) {
    if (Count() == INT32_MAX) throw std::length_error("NoteList is full");
    Grow(Count() + 1);
    notes_.push_back(note);
    Touch();
}

void NoteList::Insert(std::size_t index, const Note& note) {
    if (index > notes_.size()) throw std::out_of_range("NoteList::Insert index");
    if (Count() == INT32_MAX) throw std::length_error("NoteList is full");
    Grow(Count() + 1);
    notes_.insert(notes_.begin() + static_cast<std::ptrdiff_t>(index), note);
    Touch();
}

void NoteList::RemoveAt(std::size_t index) {
    if (index >= notes_.size()) throw std::out_of_range("NoteList::RemoveAt index");
    notes_.erase(notes_.begin() + static_cast<std::ptrdiff_t>(index));
    Touch();
}

void NoteList::Set(std::size_t index, const Note& note) {
    notes_.at(index) = note;
    Touch();
}

void NoteList::Clear() {
    notes_.clear();
    Touch();
}

}  // namespace ac
