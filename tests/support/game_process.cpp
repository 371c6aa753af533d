#include "support/game_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace ac::test {

std::filesystem::path GameBinary() { return std::filesystem::path(ARROWCLASH_BINARY_DIR) / "arrowclash"; }

GameProcess RunGameProcess(const std::string& args, const std::filesystem::path& dataFolder) {
    GameProcess run;
    std::string command = "'" + GameBinary().string() + "' --data '" + dataFolder.string() + "' ";
    command += args;
    command += " 2>'" + (dataFolder / "stderr.txt").string() + "'";
    std::filesystem::create_directories(dataFolder);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) run.out += buf;
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(run.out);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty()) last = line;
    }
    run.report = nlohmann::json::parse(last, nullptr, /*allow_exceptions=*/false);
    return run;
}

}  // namespace ac::test
