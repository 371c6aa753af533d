// Conformance with a real implementation of the serialization format: the C#
// peer (peer/ChartPeer.cs) holds the game's chart classes in an assembly named
// like our library and uses the platform serializer of Mono. It writes charts
// built by the same edit scripts as ours (bytes must match), and reads our
// files and the other writers' variants (the charts must match).

#include "core/chart_file.h"
#include "streams/chart_script.h"
#include "streams/chart_streams.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ac {
namespace {

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spill(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Hex(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(u));
    return buf;
}

// The peer's description of a chart it read (see Describe in ChartPeer.cs).
std::string Describe(const Chart& c) {
    std::ostringstream s;
    s << "ok\nbps " << Hex(c.BPS) << "\nsubdivisions " << Hex(c.Subdivisions) << "\ncapacity " << c.Notes.Capacity()
      << "\nversion " << c.Notes.Version() << "\ncount " << c.Notes.Count() << "\n";
    for (const Note& n : c.Notes)
        s << "note " << Hex(n.SpawnTime) << " " << static_cast<int>(n.Dir) << " " << static_cast<int>(n.Type) << " "
          << Hex(n.TrailLenght) << "\n";
    return s.str();
}

class PlatformPeer : public testing::Test {
protected:
    void SetUp() override {
        if (std::strlen(ARROWCLASH_CHART_PEER_PROBLEM) != 0) FAIL() << ARROWCLASH_CHART_PEER_PROBLEM;
        if (std::strlen(ARROWCLASH_MONO) == 0 || std::strlen(ARROWCLASH_CHART_PEER) == 0 ||
            !std::filesystem::exists(ARROWCLASH_MONO) || !std::filesystem::exists(ARROWCLASH_CHART_PEER))
            GTEST_SKIP() << "Mono (mono-runtime, mono-mcs) is not available";
    }

    // Runs the peer once over all queued jobs.
    void RunPeer() {
        const auto list = dir_.path() / "jobs.txt";
        std::ofstream(list) << jobs_.str();
        const std::string command =
            std::string("'") + ARROWCLASH_MONO + "' '" + ARROWCLASH_CHART_PEER + "' batch '" + list.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }
    std::filesystem::path File(const std::string& name) const { return dir_.path() / name; }
    void QueueWrite(const std::string& script, const std::string& out) {
        std::ofstream(File(out + ".chart")) << script;
        jobs_ << "write\t" << File(out + ".chart").string() << "\t" << File(out).string() << "\n";
    }
    void QueueRead(const std::string& in, const std::string& out) {
        jobs_ << "read\t" << File(in).string() << "\t" << File(out).string() << "\n";
    }

    test::TempFolder dir_{"chart-peer"};
    std::ostringstream jobs_;
};

TEST_F(PlatformPeer, WritesTheSameBytesAsWe) {
    const std::vector<test::ScriptCase> cases = test::ScriptCases();
    for (std::size_t i = 0; i < cases.size(); ++i) QueueWrite(cases[i].script, "peer" + std::to_string(i) + ".bytes");
    RunPeer();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string peer = Slurp(File("peer" + std::to_string(i) + ".bytes"));
        const std::vector<std::uint8_t> ours = WriteChartFile(test::ApplyScript(cases[i].script));
        EXPECT_EQ(peer, std::string(ours.begin(), ours.end())) << cases[i].name;
    }
}

TEST_F(PlatformPeer, ReadsOurFilesAndTheOtherWritersVariants) {
    struct Expect {
        std::string name;
        std::string description;
    };
    std::vector<Expect> expected;
    const std::vector<test::ScriptCase> cases = test::ScriptCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Chart chart = test::ApplyScript(cases[i].script);
        Spill(File("ours" + std::to_string(i) + ".bytes"), WriteChartFile(chart));
        QueueRead("ours" + std::to_string(i) + ".bytes", "ours" + std::to_string(i) + ".txt");
        expected.push_back({cases[i].name, Describe(chart)});
    }
    std::size_t variants = 0;
    for (const test::NamedStream& s : test::AcceptedVariants()) {
        if (!s.platformReads) continue;
        const std::string name = "variant" + std::to_string(variants++);
        Spill(File(name + ".bytes"), s.bytes);
        QueueRead(name + ".bytes", name + ".txt");
        expected.push_back({s.name, Describe(*s.expected)});
    }
    RunPeer();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string file = i < cases.size() ? "ours" + std::to_string(i) + ".txt"
                                                  : "variant" + std::to_string(i - cases.size()) + ".txt";
        EXPECT_EQ(Slurp(File(file)), expected[i].description) << expected[i].name;
    }
}

}  // namespace
}  // namespace ac
