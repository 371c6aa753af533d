// Chart file throughput: writing and reading charts of 100, 10,000 and
// 1,000,000 notes. Figures are notes per second (items_per_second) and bytes
// per second.

#include "core/chart_file.h"

#include <benchmark/benchmark.h>

namespace {

ac::Chart MakeChart(std::int64_t notes) {
    ac::Chart chart;
    for (std::int64_t i = 0; i < notes; ++i)
        chart.Notes.Add(ac::Note{0.05f * static_cast<float>(i), static_cast<ac::Direction>(i % 4),
                                 static_cast<ac::NoteType>(i % 7 == 0), i % 7 == 0 ? 0.5f : 0.0f});
    return chart;
}

void BM_WriteChart(benchmark::State& state) {
    const ac::Chart chart = MakeChart(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out = ac::WriteChartFile(chart);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_ReadChart(benchmark::State& state) {
    const std::vector<std::uint8_t> file = ac::WriteChartFile(MakeChart(state.range(0)));
    for (auto _ : state) {
        std::optional<ac::Chart> chart = ac::ReadChartFile(file);
        if (!chart || chart->Notes.Count() != state.range(0)) {
            state.SkipWithError("chart did not read back");
            break;
        }
        benchmark::DoNotOptimize(chart->Notes.notes().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

}  // namespace

BENCHMARK(BM_WriteChart)->Arg(100)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadChart)->Arg(100)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
