#pragma once

#include "io/file_access.h"
#include "io/report_recipe.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The project every report belongs to, shared by all calculators: kept in the parameter file's section
// "工程信息" (one key per field, the key being the field's name) and filled into each report's title block
// and sign-off table.
inline constexpr std::string_view kProjectSection = "工程信息";
inline constexpr std::string_view kProjectDate = "计算日期";
inline constexpr std::array<std::string_view, 13> kProjectFields = {
    "工程名称", "隧道名称", "起止里程", "施工部位", "施工工区", "通风阶段",  "编制单位",
    "文件编号", "版本",     "计算",     "复核",     "审核",     kProjectDate};
// Fields only some title blocks have a line for: a report's recipe names those its template prints
// (ReportRecipe::projectLines); the others are in every report.
inline constexpr std::array<std::string_view, 2> kProjectLineFields = {"施工工区", "通风阶段"};

struct ProjectDetails {
    std::array<std::string, kProjectFields.size()> texts; // in the order of kProjectFields

    // Every field empty but the date, which is `today`.
    static ProjectDetails Defaults(std::chrono::year_month_day today);
    // Nothing for a name that is no field.
    static std::optional<std::size_t> IndexOf(std::string_view field);
    // The field must be one of kProjectFields.
    const std::string& text(std::string_view field) const { return texts.at(IndexOf(field).value()); }
    void set(std::string_view field, std::string text) { texts.at(IndexOf(field).value()) = std::move(text); }
};

// A date as the reports write it: "2026年12月3日".
std::string DateText(std::chrono::year_month_day date);
// When a report is made: now, or the time SOURCE_DATE_EPOCH names (seconds since 1970 UTC), the convention
// of reproducible builds, so that a script or a comparison between systems gets the same bytes every time.
std::chrono::system_clock::time_point ExportTime();
// SOURCE_DATE_EPOCH's text as a time; nothing for anything but plain decimal digits that fit.
std::optional<std::chrono::sys_seconds> SourceDateEpoch(std::string_view text);
// The date of the local calendar at ExportTime().
std::chrono::year_month_day Today();

struct ProjectLoad {
    ProjectDetails details;
    std::optional<FileError> error; // nothing could be read (a missing file too); details are the defaults
    bool damaged = false;           // some values held bytes that are not text and read as empty
};
// A field missing from the file takes its default; one stored empty stays empty, as the user left it.
ProjectLoad LoadProjectDetails(const std::filesystem::path& parameterFile, std::chrono::year_month_day today);
// Writes the section alone: every other byte of the file stays as it was.
std::optional<FileError> SaveProjectDetails(const std::filesystem::path& parameterFile,
                                            const ProjectDetails& details);

// The placeholder of a field in the report templates, e.g. "工程信息_工程名称".
std::string ProjectPlaceholder(std::string_view field);
// Adds the project values to a report's fixed texts: every field but those of kProjectLineFields the
// recipe's projectLines do not name. An empty field leaves its line empty, to be filled in by hand.
void AddProjectDetails(ReportRecipe& recipe, const ProjectDetails& details);
