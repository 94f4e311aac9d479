/*
 * Times the text and number helpers on fixed samples, then one whole blasting calculation with its
 * chart data and limit check. The helper benchmarks count each sample as one item, so items per
 * second reads as calls per second.
 */
#include "../tests/support/blasting_example.h"
#include "calc/blasting_calculator.h"
#include "calc/memory_sheet.h"
#include "calc/numeric.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ToNumber(benchmark::State& state) {
    // Five samples, matching the 5 counted below: plain digits, full-width digits, a unit suffix
    // and the empty text.
    const std::string texts[] = {"62.5", "１２．５", "1603.587", "160个", ""};
    for (auto _ : state)
        for (const auto& t : texts)
            benchmark::DoNotOptimize(ToNumber(t));
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ToNumber);

void BM_Round(benchmark::State& state) {
    double x = 98.333333;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Round(x, 2));
        benchmark::DoNotOptimize(Round(x, 0));
        benchmark::DoNotOptimize(Round(x, -2));
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_Round);

void BM_ToText(benchmark::State& state) {
    const double values[] = {62.5, 1.163155276173, 1e-7, 160, 2560.896};
    for (auto _ : state)
        for (double v : values)
            benchmark::DoNotOptimize(ToText(v));
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ToText);

// A whole calculation, the sheet included: fifteen inputs written, seventeen steps.
void BM_BlastingCalculation(benchmark::State& state) {
    using namespace BlastingCalculator;
    for (auto _ : state) {
        // The sheet is rebuilt inside the loop, so writing the inputs is timed along with
        // Calculate.
        MemorySheet s = BlastingWorkedExampleInputs();
        Calculate(s);
        benchmark::DoNotOptimize(ChartData(s));
        benchmark::DoNotOptimize(LimitExceeded(s));
    }
}
BENCHMARK(BM_BlastingCalculation);

} // namespace

BENCHMARK_MAIN();
