#include "calc/fan_duty.h"
#include "io/fan_library.h"

#include <benchmark/benchmark.h>

namespace {

// The whole check of "风机验算" for the example fan: the duty point, the reach, the speed for Q需 and, over
// 3,000 m where it falls short, the remedies.
void BM_CheckFan(benchmark::State& state) {
    const Fan::Curve curve = ExampleFans().front().curves.front();
    const Fan::Duct duct{static_cast<double>(state.range(0)), 1.8, 0.015, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(Fan::CheckFan(curve, {}, duct, 2560.896, {}));
}
BENCHMARK(BM_CheckFan)->Arg(1000)->Arg(3000);

// The selection table over a library of a hundred fans of two states each.
void BM_Selection(benchmark::State& state) {
    std::vector<Fan::Fan> fans(100, ExampleFans().front());
    const Fan::Duct duct{1000, 1.8, 0.015, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(Fan::Selection(fans, duct, 2560.896, {}));
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Selection);

} // namespace

BENCHMARK_MAIN();
