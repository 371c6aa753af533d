#pragma once
// Chart file streams shared by the chart tests, the seed corpus of the reader
// fuzzer, and the conformance test against the platform serializer.

#include "core/chart.h"
#include "core/chart_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ac::test {

// How the item array's free slots are written.
struct NullRun {
    enum Kind { None, One, Multiple256, Multiple } kind = None;
    std::int32_t count = 0;
};

// The record sequence of a chart file as laid out in the format notes of
// core/chart_file.h, built record by record; the free slots as `nulls` says.
std::vector<std::uint8_t> ExpectedChartStream(const Chart& chart, NullRun nulls,
                                              std::string_view library = kChartLibraryName);

struct NamedStream {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::optional<Chart> expected;  // set for streams that must be accepted
    bool platformReads = true;      // the platform serializer reads it too
};

// The three-note chart most variants encode.
Chart SampleChart();

// Streams other writers may produce for our graph; each reads as `expected`.
std::vector<NamedStream> AcceptedVariants();

// Streams that are not chart files; each must read as nothing.
std::vector<NamedStream> RejectedStreams();

// Bitwise equality (NaN-safe), for charts that went through a file.
bool SameChart(const Chart& a, const Chart& b);

}  // namespace ac::test
