// The reader: what the writer writes, what other writers may write, and what
// is not a chart file.

#include "core/chart_file.h"
#include "streams/chart_script.h"
#include "streams/chart_streams.h"

#include <gtest/gtest.h>

namespace ac {
namespace {

using test::SameChart;

TEST(ChartReader, ReadsBackEverythingTheWriterWrites) {
    for (const test::ScriptCase& c : test::ScriptCases()) {
        const Chart chart = test::ApplyScript(c.script);
        const std::optional<Chart> read = ReadChartFile(WriteChartFile(chart));
        ASSERT_TRUE(read) << c.name;
        EXPECT_TRUE(SameChart(*read, chart)) << c.name;
    }
}

TEST(ChartReader, AcceptsOtherWritersStreams) {
    for (const test::NamedStream& s : test::AcceptedVariants()) {
        SCOPED_TRACE(s.name);
        const std::optional<Chart> read = ReadChartFile(s.bytes);
        ASSERT_TRUE(read);
        EXPECT_TRUE(SameChart(*read, *s.expected));
    }
}

TEST(ChartReader, RejectsWhatIsNotAChartFile) {
    for (const test::NamedStream& s : test::RejectedStreams()) {
        EXPECT_FALSE(ReadChartFile(s.bytes)) << s.name;
    }
}

TEST(ChartReader, RejectsEveryTruncation) {
    for (const test::NamedStream& s : test::AcceptedVariants()) {
        if (s.name == "bytes after the end record") continue;
        for (std::size_t cut = 0; cut < s.bytes.size(); ++cut) {
            const std::span<const std::uint8_t> head(s.bytes.data(), cut);
            ASSERT_FALSE(ReadChartFile(head)) << s.name << " cut at " << cut;
        }
    }
}

// Any single changed byte either leaves a chart file (which then writes and
// reads back the same) or is refused; it never crashes or reads out of bounds
// (run under the sanitizers).
TEST(ChartReader, SurvivesEverySingleByteChange) {
    const std::vector<std::uint8_t> original = WriteChartFile(test::SampleChart());
    for (std::size_t i = 0; i < original.size(); ++i) {
        for (int v : {0x00, 0x01, 0x7F, 0x80, 0xFF, original[i] ^ 0x04}) {
            std::vector<std::uint8_t> bytes = original;
            bytes[i] = static_cast<std::uint8_t>(v);
            const std::optional<Chart> read = ReadChartFile(bytes);
            if (!read) continue;
            const std::optional<Chart> again = ReadChartFile(WriteChartFile(*read));
            ASSERT_TRUE(again) << "byte " << i << " = " << v;
            ASSERT_TRUE(SameChart(*again, *read)) << "byte " << i << " = " << v;
        }
    }
}

}  // namespace
}  // namespace ac
