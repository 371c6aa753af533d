#pragma once
// Chart edit scripts: one operation per line, applied to a new chart. The C#
// peer of the conformance test runs the same scripts against the platform's
// own list, so both sides build their charts the same way.
//
//   bps F | subdivisions F | capacity N | clear | removeat I
//   add T DIR TYPE LEN | insert I T DIR TYPE LEN | set I T DIR TYPE LEN
//
// F, T, LEN: a decimal float or 0x followed by its eight hex bits.
// Blank lines and lines starting with '#' are ignored.

#include "core/chart.h"

#include <string>
#include <string_view>
#include <vector>

namespace ac::test {

// Throws std::invalid_argument for a line it does not understand.
Chart ApplyScript(std::string_view script);

struct ScriptCase {
    std::string name;  // also a file name
    std::string script;
};

// Charts the conformance test builds on both sides.
std::vector<ScriptCase> ScriptCases();

}  // namespace ac::test
