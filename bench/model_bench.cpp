/*
 * Times the site-law fit on 10,000 generated records and the drill layout of a 150 m² face. Each
 * benchmark builds its input once before the timed loop, so only FitRecords or Build is measured.
 */
#include "calc/blasting_calculator.h"
#include "calc/face_layout.h"
#include "calc/site_law.h"

#include "../tests/support/blasting_example.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// The site law fitted to 10,000 records scattered about v = 150 (Q^(1/3)/R)^1.5.
void BM_SiteLawFit10000Records(benchmark::State& state) {
    // A fixed seed makes the records, and so the timed work, the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> charge(5, 200), distance(20, 300);
    std::normal_distribution<double> scatter(0, 0.2);
    std::vector<SiteLaw::Record> records(10000);
    for (SiteLaw::Record& r : records) {
        r.charge = charge(random);
        r.distance = distance(random);
        // The normal scatter enters through exp, a positive factor near 1, so every velocity stays
        // positive; with charge 125 and distance 50, cbrt gives 5, 5/50 = 0.1, 0.1^1.5 ≈ 0.0316,
        // and times 150 ≈ 4.74 before scatter.
        r.velocity = 150 * std::pow(std::cbrt(r.charge) / r.distance, 1.5) * std::exp(scatter(random));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SiteLaw::FitRecords(records));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_SiteLawFit10000Records)->Unit(benchmark::kMicrosecond);

// The drill pattern of a 150 m² face (outline 36 m, floor 14 m), from the calculator's results.
void BM_FaceLayout150SquareMetres(benchmark::State& state) {
    MemorySheet s = BlastingWorkedExampleInputs("150");
    s.write(BlastingCalculator::kArcLength, "36");
    s.write(BlastingCalculator::kFloorLength, "14");
    BlastingCalculator::Calculate(s);
    const FaceLayout::Inputs inputs = FaceLayout::ReadInputs(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(FaceLayout::Build(inputs));
}
BENCHMARK(BM_FaceLayout150SquareMetres)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
