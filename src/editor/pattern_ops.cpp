/*
 * Works on a NoteList through times and list indices: NotesInRange picks indices, which CopyRange
 * uses and the mirror, move and remove functions take. Each change writes a modified copy of a
 * note back with Set, or goes through Add or RemoveAt. Indices are not range-checked here and must
 * come from the list as it currently stands.
 */
#include "editor/pattern_ops.h"

#include <algorithm>
#include <cmath>

namespace ac {

std::vector<std::size_t> NotesInRange(const NoteList& notes, double from, double to) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < static_cast<std::size_t>(notes.Count()); ++i) {
        const double t = notes[i].SpawnTime;
        if (t >= from && t <= to) out.push_back(i);
    }
    return out;
}

std::vector<Note> CopyRange(const NoteList& notes, double from, double to) {
    std::vector<Note> out;
    for (std::size_t i : NotesInRange(notes, from, to)) {
        Note note = notes[i];
        note.SpawnTime = static_cast<float>(static_cast<double>(note.SpawnTime) - from);
        out.push_back(note);
    }
    return out;
}

int PastePattern(NoteList& notes, const std::vector<Note>& pattern, double at, double tolerance) {
    int added = 0;
    for (Note note : pattern) {
        note.SpawnTime = static_cast<float>(static_cast<double>(note.SpawnTime) + at);
        // Notes pasted earlier in this call count as well, so a pattern cannot stack its own
        // notes. The comparison is strict: a tolerance of 0 lets even exact duplicates in.
        const bool taken = std::any_of(notes.begin(), notes.end(), [&](const Note& n) {
            return n.Dir == note.Dir && std::fabs(static_cast<double>(n.SpawnTime - note.SpawnTime)) < tolerance;
        });
        if (taken) continue;
        notes.Add(note);
        ++added;
    }
    return added;
}

Direction Mirrored(Direction dir) {
    switch (dir) {
        case Direction::Left: return Direction::Right;
        case Direction::Right: return Direction::Left;
        case Direction::Up: return Direction::Down;
        case Direction::Down: return Direction::Up;
    }
    return dir;
}

void MirrorNotes(NoteList& notes, const std::vector<std::size_t>& which) {
    for (std::size_t i : which) {
        Note note = notes[i];
        note.Dir = Mirrored(note.Dir);
        notes.Set(i, note);
    }
}

void MoveNotes(NoteList& notes, const std::vector<std::size_t>& which, double seconds) {
    for (std::size_t i : which) {
        Note note = notes[i];
        // Times stop at zero: moving a note at 0.2 s by -0.5 s puts it at 0, so notes near the
        // start can lose their spacing.
        note.SpawnTime = static_cast<float>(std::max(0.0, static_cast<double>(note.SpawnTime) + seconds));
        notes.Set(i, note);
    }
}

// Removes from the highest index down, so the smaller ones stay valid: with 1 and 3, taking 3
// first leaves 1 where it was. The indices must be distinct, since a repeated one would remove the
// note that moved into its place.
void RemoveNotes(NoteList& notes, std::vector<std::size_t> which) {
    std::sort(which.begin(), which.end());
    for (auto it = which.rbegin(); it != which.rend(); ++it) notes.RemoveAt(*it);
}

}  // namespace ac
