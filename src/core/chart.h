#pragma once
// The chart model: the timed notes one side plays on one song.
//
// Field order matters: it is the member order in chart files (core/chart_file.h).

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace ac {

// Stored as signed 32-bit integers in chart files. A loaded chart may carry a
// value outside the named ones (nothing of ours writes one); users that index
// by lane must check with IsLane().
enum class Direction : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
enum class NoteType : std::int32_t { Normal = 0, Trail = 1 };
// Picks one of the chart spawner's five beat events; never stored in chart files.
enum class BeatRate : std::int32_t { Quarter = 0, Half = 1, Full = 2, Double = 3, Quadruple = 4 };

constexpr bool IsLane(Direction d) { return static_cast<std::int32_t>(d) >= 0 && static_cast<std::int32_t>(d) <= 3; }
constexpr int LaneIndex(Direction d) { return static_cast<int>(d); }

struct Note {
    float SpawnTime = 1.0f;            // seconds on the song timeline
    Direction Dir = Direction::Right;  // the lane (or camera position in a camera chart)
    NoteType Type = NoteType::Normal;
    float TrailLenght = 0.1f;  // hold trail length; plain notes from the editor carry 0

    friend bool operator==(const Note&, const Note&) = default;
};

// The chart's ordered note list. It keeps the bookkeeping of the platform's
// growable list because chart files record it: a storage capacity (the item
// array's length; 10 for a new chart, doubled when a note is added to a full
// list) and a change counter that grows by one with every change to the list.
// The capacity is bookkeeping only: no storage is reserved for it, so a file
// that claims a huge array costs nothing.
class NoteList {
public:
    static constexpr std::int32_t kDefaultCapacity = 10;
    // Largest item array the platform list allows; growth stops there.
    static constexpr std::int32_t kMaxCapacity = 0x7FEFFFFF;

    NoteList() = default;
    explicit NoteList(std::int32_t capacity);
    NoteList(std::initializer_list<Note> notes);  // as if added one by one to a new list

    // A list exactly as read from a file. Throws std::invalid_argument when the
    // capacity is negative or smaller than the number of notes.
    static NoteList FromParts(std::vector<Note> notes, std::int32_t capacity, std::int32_t version);

    std::int32_t Count() const { return static_cast<std::int32_t>(notes_.size()); }
    bool empty() const { return notes_.empty(); }
    std::int32_t Capacity() const { return capacity_; }
    // Throws std::out_of_range when below Count(). Does not count as a change.
    void SetCapacity(std::int32_t capacity);
    // The list's change counter (`_version` in chart files). Wraps like an Int32.
    std::int32_t Version() const { return version_; }

    // Element access does not count as a change: a note is edited in place.
    Note& operator[](std::size_t i) { return notes_[i]; }
    const Note& operator[](std::size_t i) const { return notes_[i]; }
    Note& at(std::size_t i) { return notes_.at(i); }
    const Note& at(std::size_t i) const { return notes_.at(i); }

    void Add(const Note& note);
    void Insert(std::size_t index, const Note& note);  // throws std::out_of_range past Count()
    void RemoveAt(std::size_t index);                  // throws std::out_of_range
    void Set(std::size_t index, const Note& note);     // replaces an entry (a change)
    void Clear();                                      // keeps the capacity

    auto begin() { return notes_.begin(); }
    auto end() { return notes_.end(); }
    auto begin() const { return notes_.begin(); }
    auto end() const { return notes_.end(); }
    const std::vector<Note>& notes() const { return notes_; }

    friend bool operator==(const NoteList&, const NoteList&) = default;

private:
    void Touch() { version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u); }
    void Grow(std::int32_t needed);

    std::vector<Note> notes_;
    std::int32_t capacity_ = kDefaultCapacity;
    std::int32_t version_ = 0;
};

struct Chart {
    float BPS = 0.6f;            // beat rate (see the editor grid and the spawner's beat events)
    float Subdivisions = 16.0f;  // editor grid steps per beat
    NoteList Notes;

    friend bool operator==(const Chart&, const Chart&) = default;
};

}  // namespace ac
