#pragma once
// Chart files: one MS-NRBF object-serialization stream whose root is a Chart.
//
// The writer emits the exact record sequence the platform serializer produces
// for our object graph (Chart -> List`1[Note] -> Note[] -> Note -> Direction,
// NoteType), byte for byte.
//
// The reader accepts any well-formed stream for that graph: classes described
// in full or without member types, or by an earlier record's metadata; members
// in any order; objects inline or by reference, forward or backward; any
// object ids; any library names and list class name; library records anywhere
// before their use; any mix of null records; loose string records; anything
// after the end record. Everything else reads as nothing: truncated or
// malformed streams, method call/return records, dangling references, an id
// defined twice, an object held twice (shared or cyclic), classes outside the
// graph, a root that is not a Chart, counts that do not fit the data, a null
// list, item array or enumeration value, a null note within the list's size.

#include "core/chart.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ac {

// Display name of the game's code library, written in the BinaryLibrary record.
inline constexpr std::string_view kChartLibraryName = ARROWCLASH_LIBRARY_NAME;

// The platform's name for a generic list of Note from the given library:
// "System.Collections.Generic.List`1[[Note, <library>]]".
std::string ChartListClassName(std::string_view libraryName = kChartLibraryName);

std::vector<std::uint8_t> WriteChartFile(const Chart& chart, std::string_view libraryName = kChartLibraryName);

// Nothing for a stream that is not a chart file. Never throws for bad input
// (only std::bad_alloc can escape). Dir/Type values outside their enumerations
// are kept as read: see IsLane().
std::optional<Chart> ReadChartFile(std::span<const std::uint8_t> bytes);

}  // namespace ac
