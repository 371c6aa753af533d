#pragma once
// Chart files: one MS-NRBF object-serialization stream whose root is a Chart.
//
// The writer emits the exact record sequence the platform serializer produces
// for our object graph (Chart -> List`1[Note] -> Note[] -> Note -> Direction,
// NoteType). The reader accepts any well-formed stream for that graph (other
// object ids, classes by reference, inline or referenced members, forward
// references, any library and list class names, any null-run encoding, trailing
// bytes) and rejects everything else with an empty result.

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

std::vector<std::uint8_t> WriteChartFile(const Chart& chart,
                                         std::string_view libraryName = kChartLibraryName);

// Nothing for a stream that is not a chart file. Never throws for bad input
// (only std::bad_alloc can escape). Dir/Type values outside their enumerations
// are kept as read: see IsLane().
std::optional<Chart> ReadChartFile(std::span<const std::uint8_t> bytes);

}  // namespace ac
