// libFuzzer target for the chart file reader. Besides crashes, hangs and
// sanitizer reports it traps when a stream the reader accepts does not come
// back the same through the writer.

#include "core/chart_file.h"

#include <cstring>

namespace {

bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameChart(const ac::Chart& a, const ac::Chart& b) {
    if (!Same(a.BPS, b.BPS) || !Same(a.Subdivisions, b.Subdivisions)) return false;
    if (a.Notes.Count() != b.Notes.Count() || a.Notes.Capacity() != b.Notes.Capacity() ||
        a.Notes.Version() != b.Notes.Version())
        return false;
    for (std::size_t i = 0; i < a.Notes.notes().size(); ++i) {
        const ac::Note& x = a.Notes[i];
        const ac::Note& y = b.Notes[i];
        if (!Same(x.SpawnTime, y.SpawnTime) || x.Dir != y.Dir || x.Type != y.Type ||
            !Same(x.TrailLenght, y.TrailLenght))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<ac::Chart> chart = ac::ReadChartFile(std::span<const std::uint8_t>(data, size));
    if (!chart) return 0;
    const std::vector<std::uint8_t> written = ac::WriteChartFile(*chart);
    const std::optional<ac::Chart> again = ac::ReadChartFile(written);
    if (!again || !SameChart(*again, *chart) || ac::WriteChartFile(*again) != written) __builtin_trap();
    return 0;
}
