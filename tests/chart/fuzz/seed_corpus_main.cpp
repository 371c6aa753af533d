// Writes the chart tests' streams into a folder, as the reader fuzzer's seeds.
//   chart_seed_corpus FOLDER

#include "core/chart_file.h"
#include "streams/chart_script.h"
#include "streams/chart_streams.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Larger seeds only slow the fuzzer down.
constexpr std::size_t kMaxSeed = 64 * 1024;

int written = 0;

void Write(const std::filesystem::path& folder, const std::string& prefix, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kMaxSeed) return;
    std::ofstream out(folder / (prefix + "-" + std::to_string(written++) + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chart_seed_corpus FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& s : ac::test::AcceptedVariants()) Write(folder, "accepted", s.bytes);
    for (const auto& s : ac::test::RejectedStreams()) Write(folder, "rejected", s.bytes);
    for (const auto& c : ac::test::ScriptCases())
        Write(folder, "written", ac::WriteChartFile(ac::test::ApplyScript(c.script)));
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return 0;
}
