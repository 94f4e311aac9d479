/*
 * Builds a Word report from a template in mban and writes it into the report folder. ExportReport
 * checks that the template exists and asks the user to confirm. WriteReport then runs
 * BuildAndWrite, turning any exception into a message. BuildAndWrite refuses an output that is one
 * of its inputs, opens the template and checks that every placeholder is present. It fills in
 * texts, tables and pictures, checks that none remain, stamps the dates and writes the file
 * atomically. Each failure comes back as message text, and empty text means success.
 */
#include "io/report.h"

#include "calc/utf8.h"
#include "io/file_access.h"
#include "io/program_paths.h"
#include "io/project_details.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <system_error>

namespace {

constexpr std::string_view kReinstall = "\n请重新下载软件以恢复模板文件。";

// Each template problem gets its own message naming the part, the limit or the byte offset. All of
// them end with the template's path and the reinstall hint. The size limit is shown in whole MB by
// integer division.
std::string TemplateProblem(const ooxml::Error& error, const std::filesystem::path& templatePath) {
    std::string what;
    switch (error.problem) {
    case ooxml::Problem::NotZip:
        what = "模板文件已损坏，或不是 Word 模板（不是 zip 格式的文档）";
        break;
    case ooxml::Problem::TooLarge:
        what = "模板文件解压后超过 " + std::to_string(ooxml::kMaxExpandedSize / (1024 * 1024)) +
               " MB，不是正常的计算书模板";
        break;
    case ooxml::Problem::NotWordDocument:
        what = "模板文件不是 Word 文档（找不到文档正文，问题在“" + error.part + "”）";
        break;
    case ooxml::Problem::DuplicateEntry:
        what = "模板文件已损坏：其中的“" + error.part + "”出现了不止一次";
        break;
    case ooxml::Problem::UnsafeEntryName:
        what = "模板文件已损坏：其中的条目名“" + error.part + "”含有“..”、绝对路径或反斜杠";
        break;
    case ooxml::Problem::UnsupportedCompression:
        what = "模板文件中的“" + error.part + "”使用了无法读取的压缩方式";
        break;
    case ooxml::Problem::TooManyNodes:
        what = "模板文件中的“" + error.part + "”超过 " + std::to_string(ooxml::kMaxXmlNodes) +
               " 个 XML 节点，不是正常的计算书模板";
        break;
    case ooxml::Problem::MalformedXml:
        what = "模板文件已损坏：其中的“" + error.part + "”不是格式正确的 XML（第 " +
               std::to_string(error.offset) + " 字节处）";
        break;
    }
    return what + "，无法生成计算书：\n" + PathText(templatePath) + std::string(kReinstall);
}

// The placeholders of `wanted` that the document holds (`held`) or lacks, joined for a message.
std::string Listed(ooxml::Document& document, const std::vector<std::string_view>& wanted, bool held) {
    // Entries keep the order of `wanted`; only the first goes without the separator.
    std::string listed;
    for (std::string_view placeholder : wanted)
        if (document.contains(placeholder) == held)
            listed += (listed.empty() ? "“" : "、“") + std::string(placeholder) + "”";
    return listed;
}

std::string BuildAndWrite(const std::filesystem::path& templatePath, const ReportRecipe& recipe,
                          const ControlText& text, const std::filesystem::path& output,
                          std::vector<std::filesystem::path> inputs) {
    // inputs is taken by value, so the template can join the list without touching the caller's.
    inputs.push_back(templatePath);
    if (auto clash = RefuseInputAsOutput(output, inputs))
        return clash->reason + "\n无法生成计算书：\n" + PathText(output);
    const FileBytes read = ReadWholeFile(templatePath, ooxml::kMaxExpandedSize);
    if (const auto& error = read.error) {
        // Reading is capped at the expanded-size limit, and a larger file is reported with the
        // same TooLarge message as an oversized archive.
        if (error->code == std::errc::file_too_large)
            return TemplateProblem({ooxml::Problem::TooLarge, {}}, templatePath);
        return "无法读取模板文件，无法生成计算书：\n" + PathText(templatePath) + "\n（" + error->reason +
               "）";
    }
    auto opened = ooxml::Document::Open(read.bytes);
    if (const ooxml::Error* error = std::get_if<ooxml::Error>(&opened))
        return TemplateProblem(*error, templatePath);
    ooxml::Document& document = std::get<ooxml::Document>(opened);
    // One list serves both checks: placeholders missing before filling, and placeholders left over
    // after it.
    const std::vector<std::string_view> wanted = ReportPlaceholders(recipe);
    if (std::string missing = Listed(document, wanted, false); !missing.empty())
        return "模板不完整，缺少占位符：" + missing + "，无法生成计算书：\n" + PathText(templatePath) +
               std::string(kReinstall);
    // Control texts come first, read through `text`, then the recipe's fixed values; a control the
    // window lacks may throw, which WriteReport catches.
    std::vector<ReportValue> values;
    values.reserve(recipe.placeholders.size() + recipe.values.size());
    for (const Placeholder& placeholder : recipe.placeholders)
        values.push_back({placeholder.text, text(placeholder.control)});
    values.insert(values.end(), recipe.values.begin(), recipe.values.end());
    for (const ReportValue& value : values) {
        // XML readers would refuse the report, or read an overlong form as another character ("<").
        if (!IsValidUtf8(value.value))
            return "“" + value.text + "”的文字不是有效的 UTF-8 文本，无法生成计算书：\n" + PathText(output);
        // Both the body and the headers and footers get the value, so a title block in a page
        // header is filled as well.
        ReplacePlaceholder(document, value.text, value.value, recipe.passes);
        document.replaceInHeaders(value.text, value.value);
    }
    for (const ReportTable& table : recipe.tables)
        document.insertTable(table.placeholder, table.table);
    // A picture without PNG bytes removes its placeholder instead, so no placeholder text is left
    // in the report.
    for (const ReportPicture& picture : recipe.pictures)
        if (picture.picture.png.empty())
            document.replaceFirst(picture.placeholder, "");
        else
            document.insertPicture(picture.placeholder, picture.picture);
    // A placeholder standing more often than the passes reach would leave a half-filled report.
    if (std::string left = Listed(document, wanted, true); !left.empty())
        return "模板中的占位符" + left + "多于可填写的次数，未能全部填写，无法生成计算书：\n" +
               PathText(templatePath) + std::string(kReinstall);
    // ExportTime makes a pinned SOURCE_DATE_EPOCH give the same bytes on every run.
    document.setDates(ExportTime());
    if (auto error = WriteFileAtomically(output, document.saveAsDocument()))
        return "无法写入计算书：\n" + PathText(output) + "\n（" + error->reason +
               "）\n请确认该文件夹可以写入，并且该文件没有在 Word 等其他程序中打开。已有的同名文件保持不变。";
    return {};
}

} // namespace

std::vector<std::string_view> ReportPlaceholders(const ReportRecipe& recipe) {
    std::vector<std::string_view> all;
    const auto add = [&all](std::string_view text) {
        // Duplicates are dropped and first-seen order is kept. The views point into the recipe,
        // which must outlive the result.
        if (std::find(all.begin(), all.end(), text) == all.end()) all.push_back(text);
    };
    for (const Placeholder& placeholder : recipe.placeholders)
        add(placeholder.text);
    for (const ReportValue& value : recipe.values)
        add(value.text);
    for (const ReportTable& table : recipe.tables)
        add(table.placeholder);
    for (const ReportPicture& picture : recipe.pictures)
        add(picture.placeholder);
    return all;
}

ooxml::Table ReportTableOf(std::vector<std::string> header, std::vector<std::vector<std::string>> rows) {
    // Every report table gets the same fixed names after its rows; only the header and rows
    // differ.
    return {std::move(header), std::move(rows), {}, "ReportTable", "TableHead", "TableText", "Note"};
}

int ReplacePlaceholder(ooxml::Document& document, std::string_view placeholder, std::string_view value,
                       int passes) {
    // Each pass replaces the first occurrence still present: three passes over two occurrences
    // return 2, and the count never exceeds `passes`.
    int found = 0;
    for (int pass = 0; pass < passes; ++pass)
        if (document.replaceFirst(placeholder, value)) ++found;
    return found;
}

std::optional<std::string> WriteReport(const std::filesystem::path& templatePath, const ReportRecipe& recipe,
                                       const ControlText& text, const std::filesystem::path& output,
                                       const std::vector<std::filesystem::path>& inputs) {
    try {
        std::string failure = BuildAndWrite(templatePath, recipe, text, output, inputs);
        // The empty text from BuildAndWrite becomes nothing, the caller's sign of success.
        if (failure.empty()) return std::nullopt;
        return failure;
    } catch (const std::bad_alloc&) {
        return std::string(kOutOfMemory) + "，无法生成计算书：\n" + PathText(output);
    } catch (const std::exception& error) {
        // Out of memory, or a control the window does not have: still one clear message, never a crash.
        return "生成计算书时出错，无法生成计算书：\n" + PathText(output) + "\n（" + error.what() + "）";
    }
}

void ExportReport(const ReportRecipe& recipe, const ControlText& text, Messages& messages,
                  const std::filesystem::path& programDir) {
    const std::filesystem::path templatePath = TemplateDir(programDir) / Utf8Path(recipe.templateName);
    std::error_code error;
    // An error from the check counts as a missing template, and the user sees the path.
    if (!std::filesystem::is_regular_file(templatePath, error)) {
        messages.show(std::string(kTemplateMissing) + "\n模板文件：" + PathText(templatePath), Buttons::Ok,
                      recipe.missingCaption);
        return;
    }
    // Any answer but yes ends the export without writing.
    if (messages.show(kReportNotice, Buttons::YesNo) != kAnswerYes) return;
    // A folder that cannot be made shows as a report that cannot be written, with the path.
    std::filesystem::create_directories(ReportDir(programDir), error);
    const std::filesystem::path output = ReportDir(programDir) / Utf8Path(recipe.outputName);
    // The program's files join the inputs, so a report can never replace a template or the
    // parameter file.
    if (auto failure = WriteReport(templatePath, recipe, text, output, ProgramFiles(programDir))) {
        messages.show(*failure);
        return;
    }
    messages.show(recipe.successMessage);
}
