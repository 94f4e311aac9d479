#include "cli/cli.h"
#include "forms/blasting_form.h"
#include "forms/scripted.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// The blasting window's whole press, as the tool and the window run it: a fresh form, five inputs with
// their reactions, the calculation, the chart.
void BM_BlastingFormPress(benchmark::State& state) {
    using namespace BlastingCalculator;
    for (auto _ : state) {
        ScriptedMessages messages;
        ScriptedFiles files;
        BlastingForm form(FormContext{messages, files, "/nonexistent"});
        form.write(kArea, "60");
        form.write(kAdvance, "2");
        form.write(kArcLength, "18");
        form.write(kFloorLength, "10");
        form.write(kCutHoleCount, "5");
        form.pressCalculate();
        benchmark::DoNotOptimize(form.text(kTotalHoles));
    }
}
BENCHMARK(BM_BlastingFormPress);

// A CSV batch through the command-line tool, parse to output.
void BM_CsvBatch(benchmark::State& state) {
    std::string csv =
        "编辑框1_断面面积,编辑框1_隧道进尺,编辑框1_开挖面外弧长,编辑框1_底板长,编辑框2_掏槽眼数量\n";
    for (int i = 0; i < state.range(0); ++i)
        csv += std::to_string(40 + i % 50) + ",2,18,10,5\n";
    for (auto _ : state) {
        std::istringstream in(csv);
        std::ostringstream out, err;
        RunCli({"blasting", "--csv", "-"}, in, out, err, "/nonexistent");
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvBatch)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
