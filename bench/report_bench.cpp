// The period report, the largest of the four: 76 placeholders with 20 passes each (1520 Find and Replace
// passes) on the shipped template, then saved as a Word document. Word's automation needs seconds for this.
#include "forms/period_form.h"
#include "forms/scripted.h"
#include "io/file_access.h"
#include "io/ooxml/document.h"
#include "io/program_paths.h"
#include "io/report.h"
#ifdef TC_PAINT
#include "paint/qt_picture_painter.h"
#endif

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace PeriodCalculator;

// The period window after a calculation of all six rows, beside the shipped templates.
class PeriodWindow {
public:
    explicit PeriodWindow(PicturePainter* pictures = nullptr)
        : form{FormContext{messages, files, programDir, pictures}} {
        for (int row = 0; row < kRows; ++row) {
            form.select(Field(kRockClass, row), 1);
            form.write(Field(kLength, row), "850");
            form.write(Field(kAdvance, row), "1.2");
            form.write(Field(kCycleTime, row), "7");
        }
        form.pressCalculate();
    }
    const std::filesystem::path programDir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ScriptedMessages messages;
    ScriptedFiles files;
    PeriodForm form;
};

// The shipped template of the recipe, or nothing with the benchmark skipped.
std::optional<std::string> ShippedTemplate(benchmark::State& state, const PeriodWindow& window,
                                           const ReportRecipe& recipe) {
    FileBytes read =
        ReadWholeFile(TemplateDir(window.programDir) / recipe.templateName, ooxml::kMaxExpandedSize);
    if (!read.error) return std::move(read.bytes);
    state.SkipWithError("the shipped template gqi.dotx is missing");
    return std::nullopt;
}

void BM_PeriodReportFilledAndSavedInMemory(benchmark::State& state) {
    PeriodWindow window;
    const ReportRecipe recipe = window.form.reportRecipe();
    const auto shipped = ShippedTemplate(state, window, recipe);
    if (!shipped) return;
    const std::string& bytes = *shipped;
    for (auto _ : state) {
        auto document = std::get<ooxml::Document>(ooxml::Document::Open(bytes));
        for (const Placeholder& row : recipe.placeholders)
            ReplacePlaceholder(document, row.text, window.form.displayText(row.control), recipe.passes);
        benchmark::DoNotOptimize(document.saveAsDocument());
    }
}
BENCHMARK(BM_PeriodReportFilledAndSavedInMemory)->Unit(benchmark::kMillisecond);

// Writes the window's report again and again, from the template file to the report file.
void WriteReports(benchmark::State& state, const PeriodWindow& window) {
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("tc-bench-" + std::to_string(::getpid()) + ".doc");
    for (auto _ : state) {
        if (const auto failure = window.form.writeReport(output)) {
            state.SkipWithError(failure->c_str());
            break;
        }
    }
    std::filesystem::remove(output);
}

// The same from the template file to the report file, with its atomic replace (flushed to the disk).
void BM_PeriodReportWritten(benchmark::State& state) {
    WriteReports(state, PeriodWindow());
}
BENCHMARK(BM_PeriodReportWritten)->Unit(benchmark::kMillisecond);

#ifdef TC_PAINT
// The same with the chart painted into the report, as the window's export button writes it.
void BM_PeriodReportWithChartWritten(benchmark::State& state) {
    QtPicturePainter painter;
    WriteReports(state, PeriodWindow(&painter));
}
BENCHMARK(BM_PeriodReportWithChartWritten)->Unit(benchmark::kMillisecond);
#endif

// A 5 MB value that holds its own placeholder, filled with 20 passes: the paragraph grows to 100 MB. Memory
// stays a small multiple of that output (peak_rss_mb; run this benchmark alone for a meaningful figure).
void BM_LargeValueRepeatedByPasses(benchmark::State& state) {
    PeriodWindow window;
    const ReportRecipe recipe = window.form.reportRecipe();
    const auto shipped = ShippedTemplate(state, window, recipe);
    if (!shipped) return;
    const std::string& placeholder = recipe.placeholders.front().text;
    const std::string value = placeholder + std::string(5'000'000, 'x');
    std::size_t size = 0;
    for (auto _ : state) {
        auto document = std::get<ooxml::Document>(ooxml::Document::Open(*shipped));
        ReplacePlaceholder(document, placeholder, value, 20);
        size = document.saveAsDocument().size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["document_mb"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_LargeValueRepeatedByPasses)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
