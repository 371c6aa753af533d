// arrowclash-chart: dump and make, run as the chart authors run them.

#include "core/chart_file.h"
#include "streams/chart_script.h"
#include "streams/chart_streams.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ac {
namespace {

struct ToolRun {
    int exitCode;
    std::string out, err;
};

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ChartTool : public testing::Test {
protected:
    ToolRun Tool(const std::string& args) {
        const auto out = dir_.path() / "stdout.txt", err = dir_.path() / "stderr.txt";
        const std::string command = std::string("'") + ARROWCLASH_CHART_TOOL + "' " + args + " > '" + out.string() +
                                    "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
    std::string Path(const std::string& name) const { return "'" + (dir_.path() / name).string() + "'"; }
    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(dir_.path() / name, std::ios::binary) << content;
    }
    void WriteChart(const std::string& name, const Chart& chart) const {
        const std::vector<std::uint8_t> bytes = WriteChartFile(chart);
        Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::optional<Chart> ReadChart(const std::string& name) const {
        const std::string bytes = Slurp(dir_.path() / name);
        return ReadChartFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

    test::TempFolder dir_{"chart-tool"};
};

TEST_F(ChartTool, DumpThenMakeGivesTheSameFile) {
    for (const test::ScriptCase& c : test::ScriptCases()) {
        SCOPED_TRACE(c.name);
        WriteChart("in.bytes", test::ApplyScript(c.script));
        const ToolRun dump = Tool("dump " + Path("in.bytes"));
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        Write("chart.json", dump.out);
        const ToolRun make = Tool("make " + Path("chart.json") + " " + Path("out.bytes"));
        ASSERT_EQ(make.exitCode, 0) << make.err;
        EXPECT_EQ(Slurp(dir_.path() / "out.bytes"), Slurp(dir_.path() / "in.bytes"));
    }
}

TEST_F(ChartTool, DumpPrintsTheChartAsNumbers) {
    WriteChart("in.bytes", test::SampleChart());
    const ToolRun dump = Tool("dump " + Path("in.bytes"));
    ASSERT_EQ(dump.exitCode, 0);
    const nlohmann::json j = nlohmann::json::parse(dump.out);
    EXPECT_EQ(j["BPS"], 2.5);
    EXPECT_EQ(j["Subdivisions"], 8.0);
    EXPECT_EQ(j["Capacity"], 10);
    ASSERT_EQ(j["Notes"].size(), 3u);
    EXPECT_EQ(j["Notes"][1], (nlohmann::json{{"SpawnTime", 1.25}, {"Dir", 0}, {"Type", 1}, {"TrailLenght", 0.75}}));
}

TEST_F(ChartTool, DumpRefusesWhatIsNotAChart) {
    Write("junk.bytes", "not a chart at all");
    for (const std::string& file : {Path("junk.bytes"), Path("missing.bytes")}) {
        const ToolRun dump = Tool("dump " + file);
        EXPECT_EQ(dump.exitCode, 1);
        EXPECT_TRUE(dump.out.empty());
        EXPECT_EQ(std::count(dump.err.begin(), dump.err.end(), '\n'), 1) << dump.err;
    }
}

TEST_F(ChartTool, MakeFillsWhatTheJsonLeavesOut) {
    std::string notes;
    for (int i = 0; i < 11; ++i) notes += std::string(i ? "," : "") + "{\"SpawnTime\": " + std::to_string(i) + "}";
    Write("grown.json", "{\"Notes\": [" + notes + "]}");
    Write("named.json", R"({"BPS": 1.5, "Notes": [{"Dir": "Left", "Type": "Trail", "TrailLenght": 0.5}]})");
    ASSERT_EQ(Tool("make " + Path("grown.json") + " " + Path("grown.bytes")).exitCode, 0);
    ASSERT_EQ(Tool("make " + Path("named.json") + " " + Path("named.bytes")).exitCode, 0);

    const std::optional<Chart> grown = ReadChart("grown.bytes");
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->Notes.Count(), 11);
    EXPECT_EQ(grown->Notes.Capacity(), 20);
    EXPECT_EQ(grown->Notes.Version(), 11);
    EXPECT_EQ(grown->Notes[10], (Note{10.0f, Direction::Right, NoteType::Normal, 0.1f}));

    Chart named;
    named.BPS = 1.5f;
    named.Notes.Add(Note{1.0f, Direction::Left, NoteType::Trail, 0.5f});
    const std::optional<Chart> read = ReadChart("named.bytes");
    ASSERT_TRUE(read);
    EXPECT_TRUE(test::SameChart(*read, named));
}

TEST_F(ChartTool, MakeRefusesBadJsonWithoutWriting) {
    const char* bad[] = {
        R"({"Capacity": 1, "Notes": [{}, {}]})",
        R"({"Capacity": -1})",
        R"({"Notes": [{"Dir": "Sideways"}]})",
        R"({"Notes": [{"Dir": 4294967296}]})",
        R"({"BPS": "fast"})",
        R"({"BPS": 1e300})",
        R"([1, 2])",
        R"({"Notes": [)",
    };
    for (const char* json : bad) {
        Write("bad.json", json);
        const ToolRun make = Tool("make " + Path("bad.json") + " " + Path("bad.bytes"));
        EXPECT_EQ(make.exitCode, 1) << json;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "bad.bytes")) << json;
    }
    EXPECT_EQ(Tool("frobnicate").exitCode, 2);
}

}  // namespace
}  // namespace ac
