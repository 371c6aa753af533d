#pragma once
// The arrowclash binary run as a child process, its report (the last line
// of its standard output) parsed.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace ac::test {

struct GameProcess {
    int exitCode = -1;
    std::string out;
    nlohmann::json report;  // discarded (is_discarded) when the last line is not JSON
};

std::filesystem::path GameBinary();
// Runs `arrowclash --data DATA ARGS`, standard error into DATA/stderr.txt.
GameProcess RunGameProcess(const std::string& args, const std::filesystem::path& dataFolder);

}  // namespace ac::test
