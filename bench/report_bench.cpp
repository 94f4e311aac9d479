// The period report, the largest of the four: 76 placeholders with 20 passes each (1520 Find and Replace
// passes) on the shipped template, then saved as a Word document. Word's automation needs seconds for this.
#include "io/file_io.h"
#include "io/ooxml.h"
#include "io/program_paths.h"
#include "io/report.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path ProgramDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The period window's placeholder table, in its order, with texts as a calculation leaves them: three
// rock-class sections filled, three empty.
ReportSpec PeriodSpec(std::map<std::string, std::string, std::less<>>& texts) {
    ReportSpec spec{"gqi.dotx", "隧道进尺及工期计算书new.doc", {},
                    20,         "自动生成计算书成功！",        "点击确认关闭"};
    const auto family = [&](const std::string& name, int rows, const char* value) {
        for (int row = 0; row < rows; ++row) {
            const std::string placeholder = name + std::to_string(row);
            spec.placeholders.push_back({placeholder, placeholder});
            texts[placeholder] = row < 3 ? value : "";
        }
    };
    family("组合框1_围岩等级", 6, "Ⅳ级围岩");
    for (const char* name :
         {"编辑框1_各类围岩长度", "编辑框1_每循环进尺", "编辑框1_每循环用时", "编辑框2_循环次数",
          "编辑框2_月循环数", "编辑框2_天循环数", "编辑框3_每天进尺", "编辑框3_月进尺"})
        family(name, 6, "102.86");
    for (const char* name : {"编辑框4_工期天", "编辑框4_工期月", "编辑框4_工期年"})
        family(name, 7, "295.14");
    spec.placeholders.push_back({"编辑框1_汇总长度", "编辑框1_汇总长度"});
    texts["编辑框1_汇总长度"] = "1050m";
    return spec;
}

void BM_PeriodReportFilledAndSavedInMemory(benchmark::State& state) {
    std::map<std::string, std::string, std::less<>> texts;
    const ReportSpec spec = PeriodSpec(texts);
    auto read = ReadWholeFile(TemplateDir(ProgramDir()) / spec.templateName, ooxml::kMaxExpandedSize);
    if (!std::holds_alternative<std::string>(read)) {
        state.SkipWithError("the shipped template gqi.dotx is missing");
        return;
    }
    const std::string bytes = std::get<std::string>(read);
    for (auto _ : state) {
        auto document = std::get<ooxml::Document>(ooxml::Document::Open(bytes));
        for (const Placeholder& row : spec.placeholders)
            ReplacePlaceholder(document, row.text, texts.at(row.control), spec.passes);
        benchmark::DoNotOptimize(document.saveAsDocument());
    }
}
BENCHMARK(BM_PeriodReportFilledAndSavedInMemory)->Unit(benchmark::kMillisecond);

// The same from the template file to the report file, with its atomic replace (flushed to the disk).
void BM_PeriodReportWritten(benchmark::State& state) {
    std::map<std::string, std::string, std::less<>> texts;
    const ReportSpec spec = PeriodSpec(texts);
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("tc-bench-" + std::to_string(::getpid()) + ".doc");
    for (auto _ : state) {
        const auto failure = WriteReport(
            TemplateDir(ProgramDir()) / spec.templateName, spec,
            [&](std::string_view control) { return texts.at(std::string(control)); }, output);
        if (failure) {
            state.SkipWithError(failure->c_str());
            break;
        }
    }
    std::filesystem::remove(output);
}
BENCHMARK(BM_PeriodReportWritten)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
