#include "core/chart_ops.h"

#include "core/atomic_file.h"
#include "core/chart_file.h"
#include "platform/engine/engine.h"
#include "platform/files/file_access.h"
#include "platform/files/log.h"
#include "platform/storage/resources.h"

#include <system_error>

namespace ac {

Note ChartFileOps::NewNote(float t, Direction dir, NoteType type, float mod) { return Note{t, dir, type, mod}; }

std::optional<Chart> ChartFileOps::Load(std::string filepath) { return LoadChart(ac::resources(), filepath); }

void ChartFileOps::Save(const Chart& chart, std::string filepath) {
    SaveChart(chart, ac::resources().dataFolder(), filepath);
}

std::optional<Chart> LoadChart(const Resources& resources, std::string_view filepath) {
    const std::optional<std::vector<std::uint8_t>> bytes = resources.LoadBytes(filepath);
    if (!bytes) return std::nullopt;
    return ReadChartFile(*bytes);
}

std::filesystem::path SaveChart(const Chart& chart, const std::filesystem::path& dataFolder,
                                std::string_view filepath) {
    // The same names the resource store accepts, so that a saved chart loads
    // back under its name; anything else could write outside Resources/.
    if (!IsSafeResourcePath(filepath))
        throw ChartSaveError("Chart not saved: \"" + std::string(filepath) +
                             "\" is not a relative name inside Resources/");

    std::string full = dataFolder.string();
    full += "/Resources/";
    full += filepath;
    full += ".bytes";

    const std::filesystem::path target(full);
    const std::filesystem::path root = dataFolder / "Resources";
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    // A symlinked folder inside Resources/ may lead anywhere: the file must
    // land inside, checked before the folders on the way are made and after.
    // Resources/ itself must be the data folder's own, not a symlink out of it.
    const auto refuseOutside = [&] {
        if (!IsInsideFolder(root, dataFolder))
            throw ChartSaveError("Chart not saved: " + root.string() + " leads outside " + dataFolder.string());
        if (!IsInsideFolder(target, root))
            throw ChartSaveError("Chart not saved: " + full + " leads outside " + root.string());
    };
    refuseOutside();
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec)
        throw ChartSaveError("Chart not saved: cannot create " + target.parent_path().string() + ": " + ec.message());
    refuseOutside();

    const std::vector<std::uint8_t> bytes = WriteChartFile(chart);
    if (std::optional<std::string> error = WriteFileAtomically(target, bytes))
        throw ChartSaveError("Chart not saved: " + *error);
    // Only once it is there: a failed save must not read as saved in the log.
    LogLine("Saved To: " + full);
    return target;
}

}  // namespace ac
