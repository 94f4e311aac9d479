#pragma once

#include "calc/messages.h"
#include "io/ooxml/document.h"
#include "io/report_recipe.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The report exporter: a calculator window's template filled with its controls' texts.

// The text a placeholder is replaced by: the current text of its control.
using ControlText = std::function<std::string(std::string_view control)>;

// The report is written by the program itself: no office suite is needed to make it, only to open it.
inline constexpr std::string_view kReportNotice =
    "注意：计算书为Word文档（.docx格式），由本软件直接生成，Word 2007及以上版本、WPS和LibreOffice均可打开。"
    "点击“是”开始导出，中途请勿进行其他操作！";
inline constexpr std::string_view kTemplateMissing = "您的模板文件丢失，无法生成计算书，重新下载软件，或通过"
                                                     "开始窗口的“问题反馈”“联系作者”向我们索取模板文件。";

// `passes` Find and Replace passes for one placeholder, each searching from the start of the document;
// returns the number of passes that found it.
int ReplacePlaceholder(ooxml::Document& document, std::string_view placeholder, std::string_view value,
                       int passes);

// Every placeholder a template must hold for the recipe (texts, values, tables, pictures), once each, in the
// recipe's order.
std::vector<std::string_view> ReportPlaceholders(const ReportRecipe& recipe);

// A table in the report templates' styles.
ooxml::Table ReportTableOf(std::vector<std::string> header, std::vector<std::vector<std::string>> rows);

// Fills the template with the placeholders' texts and writes the report to `output` in one atomic replace.
// Returns the message for the user when no report could be made; a file at `output` then stays as it was.
// A report is made only from a template that holds every placeholder of the recipe, and only when none is
// left after filling, so that a stale or edited template never passes for a report. `output` must not be
// the template or one of `inputs` (the files of the run and those of the program).
std::optional<std::string> WriteReport(const std::filesystem::path& templatePath, const ReportRecipe& recipe,
                                       const ControlText& text, const std::filesystem::path& output,
                                       const std::vector<std::filesystem::path>& inputs = {});

// A window's export button: template check, notice, output folder, the report, and the success message
// only when the report was written.
void ExportReport(const ReportRecipe& recipe, const ControlText& text, Messages& messages,
                  const std::filesystem::path& programDir);
