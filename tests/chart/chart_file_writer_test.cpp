// The writer against record-by-record expected streams, and against streams
// the platform serializer wrote (tests/data/chart/platform/).

#include "core/chart_file.h"
#include "streams/chart_script.h"
#include "streams/chart_streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ac {
namespace {

using test::NullRun;

Chart Filled(int notes, std::int32_t capacity = -1) {
    Chart c;
    c.BPS = 1.75f;
    c.Subdivisions = 4.0f;
    if (capacity >= 0) c.Notes.SetCapacity(capacity);
    for (int i = 0; i < notes; ++i)
        c.Notes.Add(Note{0.25f * static_cast<float>(i), static_cast<Direction>(i % 4),
                         static_cast<NoteType>((i / 4) % 2), (i / 4) % 2 ? 0.5f * static_cast<float>(i) : 0.0f});
    return c;
}

struct WriterCase {
    const char* name;
    Chart chart;
    NullRun nulls;  // the record expected after the note references
};

class ChartWriter : public testing::TestWithParam<WriterCase> {};

TEST_P(ChartWriter, WritesTheExpectedRecords) {
    const WriterCase& c = GetParam();
    const std::vector<std::uint8_t> expected = test::ExpectedChartStream(c.chart, c.nulls);
    const std::vector<std::uint8_t> actual = WriteChartFile(c.chart);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "first difference at byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChartWriter,
    testing::Values(WriterCase{"no_notes", Chart{}, {NullRun::Multiple256, 10}},
                    WriterCase{"one_note", Filled(1), {NullRun::Multiple256, 9}},
                    WriterCase{"exactly_full", Filled(10), {NullRun::None, 0}},
                    WriterCase{"one_free_slot", Filled(9), {NullRun::One, 1}},
                    WriterCase{"two_free_slots", Filled(8), {NullRun::Multiple256, 2}},
                    WriterCase{"grown_once", Filled(11), {NullRun::Multiple256, 9}},
                    WriterCase{"free_255", Filled(3, 258), {NullRun::Multiple256, 255}},
                    WriterCase{"free_256", Filled(3, 259), {NullRun::Multiple, 256}},
                    WriterCase{"free_5000", Filled(0, 5000), {NullRun::Multiple, 5000}},
                    WriterCase{"every_direction_trail_and_normal", Filled(8), {NullRun::Multiple256, 2}},
                    WriterCase{"empty_array", Chart{0.6f, 16.0f, NoteList(0)}, {NullRun::None, 0}}),
    [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(ChartWriter, LibraryNameIsWrittenAndNamesTheListClass) {
    const std::vector<std::uint8_t> bytes = WriteChartFile(Filled(2), "Other, Version=2.0.0.0");
    EXPECT_EQ(bytes, test::ExpectedChartStream(Filled(2), {NullRun::Multiple256, 8}, "Other, Version=2.0.0.0"));
    EXPECT_EQ(ChartListClassName("Other, Version=2.0.0.0"),
              "System.Collections.Generic.List`1[[Note, Other, Version=2.0.0.0]]");
}

// Each platform/<name>.bytes was written by the platform's serializer from the
// chart script platform/<name>.chart; ours must be the same bytes. The files
// carry the default library name, whatever this build's is.
TEST(ChartWriter, MatchesFilesOfThePlatformSerializer) {
    constexpr std::string_view kDefaultLibrary = "ArrowClash, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::filesystem::path folder = std::filesystem::path(ARROWCLASH_TEST_DATA) / "chart" / "platform";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".chart") continue;
        std::ifstream scriptIn(entry.path());
        const std::string script((std::istreambuf_iterator<char>(scriptIn)), std::istreambuf_iterator<char>());
        std::filesystem::path bytesPath = entry.path();
        bytesPath.replace_extension(".bytes");
        std::ifstream bytesIn(bytesPath, std::ios::binary);
        ASSERT_TRUE(bytesIn) << bytesPath;
        const std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(bytesIn)),
                                                 std::istreambuf_iterator<char>());
        EXPECT_EQ(WriteChartFile(test::ApplyScript(script), kDefaultLibrary), expected) << entry.path().filename();
        ++compared;
    }
    EXPECT_GE(compared, 4);
}

}  // namespace
}  // namespace ac
