#pragma once
// The class-level chart operations that the chart spawners carry (both
// ChartSpawner and ChartSpawnerRight derive from ChartFileOps).

#include "core/chart.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ac {

class Resources;

// Raised by Save for a refused name or a failure to write. The previous file,
// if any, is left untouched.
class ChartSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ChartFileOps {
    static Note NewNote(float t, Direction dir, NoteType type, float mod);

    // The chart stored in the resource store under `filepath` (a resource path
    // without extension), or nothing: missing asset, not a chart, unreadable.
    // Logs nothing.
    static std::optional<Chart> Load(std::string filepath);

    // Writes `chart` to <data folder>/Resources/<filepath>.bytes, then logs
    // "Saved To: <full path>". The file is replaced atomically. `filepath` may
    // name sub-folders (created as needed) but may not be absolute or contain
    // "..". Throws ChartSaveError on any failure.
    static void Save(const Chart& chart, std::string filepath);
};

// The same two operations over explicit services; ChartFileOps hands them the
// engine's resource store and data folder.
std::optional<Chart> LoadChart(const Resources& resources, std::string_view filepath);
// Returns the full path written.
std::filesystem::path SaveChart(const Chart& chart, const std::filesystem::path& dataFolder, std::string_view filepath);

}  // namespace ac
