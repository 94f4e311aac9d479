#include "forms/period_form.h"
#include "forms/scripted.h"

#include <benchmark/benchmark.h>

namespace {

using namespace PeriodCalculator;

// A press with all six rows filled: 48 results, 5 totals, each read back from its text, and the chart.
void BM_PeriodFormPress(benchmark::State& state) {
    ScriptedMessages messages;
    ScriptedFiles files;
    PeriodForm form(FormContext{messages, files, "/nonexistent"});
    for (int row = 0; row < kRows; ++row) {
        form.write(Field(kLength, row), "850");
        form.write(Field(kAdvance, row), "1.2");
        form.write(Field(kCycleTime, row), "7");
    }
    const std::string edited = Field(kLength, 0);
    for (auto _ : state) {
        form.write(edited, "850"); // marks the sheet changed, so the press calculates
        form.pressCalculate();
        benchmark::DoNotOptimize(form.text(kTotalLength));
    }
}
BENCHMARK(BM_PeriodFormPress);

// A press without changes: the chart is redrawn from the fields only.
void BM_PeriodFormRedraw(benchmark::State& state) {
    ScriptedMessages messages;
    ScriptedFiles files;
    PeriodForm form(FormContext{messages, files, "/nonexistent"});
    form.pressCalculate();
    for (auto _ : state) {
        form.pressCalculate();
        benchmark::DoNotOptimize(form.chart().value(0, 0));
    }
}
BENCHMARK(BM_PeriodFormRedraw);

} // namespace

BENCHMARK_MAIN();
