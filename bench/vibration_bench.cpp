#include "forms/scripted.h"
#include "forms/vibration_form.h"

#include <benchmark/benchmark.h>

namespace {

// The vibration window's whole press: a fresh form, a class chosen, four inputs with their reactions,
// the calculation and the verdict.
void BM_VibrationFormPress(benchmark::State& state) {
    using namespace VibrationCalculator;
    for (auto _ : state) {
        ScriptedMessages messages;
        ScriptedFiles files;
        VibrationForm form(FormContext{messages, files, "/nonexistent"});
        form.select(kClassList, 6);
        form.write(kCharge, "100");
        form.write(kDistance, "50");
        form.write(kCoefficient, "200");
        form.write(kAttenuation, "1.5");
        form.pressCalculate();
        benchmark::DoNotOptimize(form.text(kEvaluation));
    }
}
BENCHMARK(BM_VibrationFormPress);

} // namespace

BENCHMARK_MAIN();
