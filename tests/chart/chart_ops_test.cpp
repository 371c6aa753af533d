// Loading charts through the resource store and saving them into the data
// folder.

#include "core/chart_file.h"
#include "core/chart_ops.h"
#include "platform/files/log.h"
#include "platform/storage/resources.h"
#include "support/scene_harness.h"
#include "streams/chart_streams.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace ac {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Chart Notes(int n) {
    Chart c;
    for (int i = 0; i < n; ++i)
        c.Notes.Add(ChartFileOps::NewNote(0.5f * static_cast<float>(i), Direction::Down, NoteType::Normal, 0.0f));
    return c;
}

class ChartStorage : public testing::Test {
protected:
    std::filesystem::path FileOf(const std::string& name) const {
        return data_.path() / "Resources" / (name + ".bytes");
    }
    std::vector<std::string> ResourcesListing() const {
        std::vector<std::string> names;
        const auto folder = data_.path() / "Resources";
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            names.push_back(std::filesystem::relative(e.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder data_{"chart-data"};
    test::TempFolder assets_{"chart-assets"};
    Resources resources_{data_.path(), assets_.path()};
};

TEST_F(ChartStorage, SavedChartLoadsBackUnderItsName) {
    const Chart chart = test::SampleChart();
    for (const std::string name : {"MyChart", "Songs/Warmup/Warmup-hard"}) {
        LogCapture log;
        const std::filesystem::path written = SaveChart(chart, data_.path(), name);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"Saved To: " + data_.path().string() + "/Resources/" + name + ".bytes"});
        EXPECT_EQ(written, FileOf(name));
        EXPECT_EQ(ReadBytes(FileOf(name)), WriteChartFile(chart));

        const std::optional<Chart> loaded = LoadChart(resources_, name);
        ASSERT_TRUE(loaded) << name;
        EXPECT_TRUE(test::SameChart(*loaded, chart));
    }
    // Nothing but the two charts: no temporary files left behind.
    EXPECT_EQ(ResourcesListing(),
              (std::vector<std::string>{"MyChart.bytes", "Songs", "Songs/Warmup", "Songs/Warmup/Warmup-hard.bytes"}));
}

TEST_F(ChartStorage, ShorterChartReplacesALongerFileCompletely) {
    SaveChart(Notes(300), data_.path(), "Edit");
    const Chart shorter = Notes(1);
    SaveChart(shorter, data_.path(), "Edit");
    EXPECT_EQ(ReadBytes(FileOf("Edit")), WriteChartFile(shorter));
    const std::optional<Chart> loaded = LoadChart(resources_, "Edit");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Notes.Count(), 1);
    EXPECT_EQ(loaded->Notes.Capacity(), 10);
}

TEST_F(ChartStorage, SavedChartShadowsTheShippedOne) {
    WriteBytes(assets_.path() / "Charts" / "Song.bytes", WriteChartFile(Notes(5)));
    ASSERT_EQ(LoadChart(resources_, "Charts/Song")->Notes.Count(), 5);
    SaveChart(Notes(2), data_.path(), "Charts/Song");
    EXPECT_EQ(LoadChart(resources_, "Charts/Song")->Notes.Count(), 2);
}

TEST_F(ChartStorage, NamesOutsideResourcesAreRefused) {
    for (const std::string name :
         {"/tmp/escape", "../escape", "Songs/../../escape", "Songs/..", "", "a//b", "./a", "a\\b"}) {
        LogCapture log;
        EXPECT_THROW(SaveChart(Notes(1), data_.path(), name), ChartSaveError) << name;
        EXPECT_FALSE(log.Contains("Saved To:")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(data_.path() / "escape.bytes"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.bytes"));
    EXPECT_TRUE(ResourcesListing().empty());
}

TEST_F(ChartStorage, WriteFailuresReachTheCallerAndTheLogNeverSaysSaved) {
    // A folder where the file should go, and a file where a folder should go.
    std::filesystem::create_directories(FileOf("Busy") / "inside");
    WriteBytes(data_.path() / "Resources" / "Block", {1, 2, 3});
    for (const std::string name : {"Busy", "Block/Chart"}) {
        LogCapture log;
        EXPECT_THROW(SaveChart(Notes(1), data_.path(), name), ChartSaveError) << name;
        EXPECT_FALSE(log.Contains("Saved To:")) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(FileOf("Busy") / "inside"));
    EXPECT_EQ(ReadBytes(data_.path() / "Resources" / "Block"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ResourcesListing(), (std::vector<std::string>{"Block", "Busy.bytes", "Busy.bytes/inside"}));
}

TEST_F(ChartStorage, NamesUpToTheFileNameLimitSave) {
    // The file name limit is 255 bytes; the temporary file beside it must
    // not need more than the target does.
    for (const std::size_t fileBytes : {240u, 250u, 255u}) {
        const std::string name(fileBytes - std::string_view(".bytes").size(), 'n');
        EXPECT_NO_THROW(SaveChart(Notes(1), data_.path(), name)) << fileBytes;
        const std::optional<Chart> loaded = LoadChart(resources_, name);
        ASSERT_TRUE(loaded) << fileBytes;
        EXPECT_EQ(loaded->Notes.Count(), 1);
    }
    EXPECT_THROW(SaveChart(Notes(1), data_.path(), std::string(251, 'n')), ChartSaveError) << "256 bytes";
    EXPECT_EQ(ResourcesListing().size(), 3u) << "no temporary file left behind";
}

TEST_F(ChartStorage, ASymlinkedFolderMayNotTakeTheSaveOutside) {
    test::TempFolder outside{"chart-outside"};
    std::filesystem::create_directories(data_.path() / "Resources" / "Real");
    std::filesystem::create_symlink(outside.path(), data_.path() / "Resources" / "Linked");
    std::filesystem::create_symlink(data_.path() / "Resources" / "Real", data_.path() / "Resources" / "Alias");

    EXPECT_THROW(SaveChart(Notes(1), data_.path(), "Linked/Chart"), ChartSaveError);
    EXPECT_THROW(SaveChart(Notes(1), data_.path(), "Linked/Deeper/Chart"), ChartSaveError);
    EXPECT_TRUE(std::filesystem::is_empty(outside.path())) << "neither the file nor its folders were made outside";

    // A symlink that stays inside is just another name for a folder of ours.
    EXPECT_NO_THROW(SaveChart(Notes(2), data_.path(), "Alias/Chart"));
    EXPECT_EQ(LoadChart(resources_, "Real/Chart")->Notes.Count(), 2);
}

// Resources/ itself a symlink out of the data folder: nothing under it is
// read, nothing is written through it.
TEST_F(ChartStorage, AResourcesFolderThatLeadsOutOfTheDataFolderIsNotUsed) {
    test::TempFolder outside{"chart-outside-root"};
    WriteBytes(outside.path() / "Song.bytes", WriteChartFile(Notes(3)));
    std::filesystem::remove_all(data_.path() / "Resources");
    std::filesystem::create_symlink(outside.path(), data_.path() / "Resources");
    LogCapture log;
    EXPECT_FALSE(LoadChart(resources_, "Song"));
    EXPECT_TRUE(log.Contains("leads outside the data folder"));
    EXPECT_THROW(SaveChart(Notes(1), data_.path(), "Other"), ChartSaveError);
    EXPECT_FALSE(resources_.WritablePath("Other", "bytes"));
    EXPECT_FALSE(std::filesystem::exists(outside.path() / "Other.bytes"));
}

TEST_F(ChartStorage, LoadGivesNothingQuietlyForMissingOrForeignFiles) {
    WriteBytes(FileOf("NotAChart"), {'h', 'e', 'l', 'l', 'o'});
    for (const test::NamedStream& s : test::RejectedStreams())
        if (s.name == "root is object 3 (not a chart)") WriteBytes(FileOf("ListRoot"), s.bytes);
    WriteBytes(data_.path() / "Resources" / "Sound.ogg", WriteChartFile(Notes(1)));

    LogCapture log;
    for (const char* name : {"Missing", "NotAChart", "ListRoot", "Sound", "../Escape"})
        EXPECT_FALSE(LoadChart(resources_, name)) << name;
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(ChartStorage, FileWithTrailingBytesLoads) {
    std::vector<std::uint8_t> bytes = WriteChartFile(test::SampleChart());
    bytes.insert(bytes.end(), {0x00, 0x0B, 0xFF, 0x42});
    WriteBytes(FileOf("Trailing"), bytes);
    const std::optional<Chart> loaded = LoadChart(resources_, "Trailing");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(test::SameChart(*loaded, test::SampleChart()));
}

// The class-level operations go through the running engine's services.
TEST(ChartFileOps, SaveAndLoadThroughTheEngine) {
    test::SceneHarness harness;
    const Chart chart = test::SampleChart();
    ChartFileOps::Save(chart, "Editor/Test");
    EXPECT_TRUE(std::filesystem::exists(harness.dataFolder() / "Resources" / "Editor" / "Test.bytes"));
    const std::optional<Chart> loaded = ChartFileOps::Load("Editor/Test");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(test::SameChart(*loaded, chart));
    EXPECT_FALSE(ChartFileOps::Load("Editor/Missing"));
    EXPECT_THROW(ChartFileOps::Save(chart, "../Outside"), ChartSaveError);
}

}  // namespace
}  // namespace ac
