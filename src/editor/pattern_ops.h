#pragma once
// Edits of a range of a chart, for the editor's pattern tools: the notes of
// a time range, copied with times relative to its start, pasted at another
// time, mirrored left to right, moved, removed.

#include "core/chart.h"

#include <cstddef>
#include <vector>

namespace ac {

// Indices (in list order) of the notes from `from` to `to` seconds, both
// ends included.
std::vector<std::size_t> NotesInRange(const NoteList& notes, double from, double to);
// Those notes with their times counted from `from`.
std::vector<Note> CopyRange(const NoteList& notes, double from, double to);
// Adds `pattern` with its times counted from `at`; a note whose lane already
// has one within `tolerance` seconds is not added twice. Returns how many
// were added.
int PastePattern(NoteList& notes, const std::vector<Note>& pattern, double at, double tolerance);
// Left and Right change places, and Down and Up.
Direction Mirrored(Direction dir);
void MirrorNotes(NoteList& notes, const std::vector<std::size_t>& which);
void MoveNotes(NoteList& notes, const std::vector<std::size_t>& which, double seconds);
void RemoveNotes(NoteList& notes, std::vector<std::size_t> which);

}  // namespace ac
