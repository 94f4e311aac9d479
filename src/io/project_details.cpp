/*
 * Keeps the project details that every report shares. It loads them from the parameter file into
 * the fixed field order and saves them back as one section. It also formats dates, picks the
 * export time, and adds the fields as placeholder values to a report recipe. Loading starts from
 * Defaults, so a missing key keeps today's date or the empty text. Today is derived from
 * ExportTime, so SOURCE_DATE_EPOCH pins both the default date and the time stamped into a report.
 */
#include "io/project_details.h"

#include "io/profile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>

ProjectDetails ProjectDetails::Defaults(std::chrono::year_month_day today) {
    ProjectDetails details;
    details.set(kProjectDate, DateText(today));
    return details;
}

std::optional<std::size_t> ProjectDetails::IndexOf(std::string_view field) {
    // A linear search over the field names with exact byte comparison, so a name differing only in
    // case or spacing is no field.
    for (std::size_t k = 0; k < kProjectFields.size(); ++k)
        if (kProjectFields[k] == field) return k;
    return std::nullopt;
}

// Nothing is padded: 2026-12-03 gives 2026年12月3日.
std::string DateText(std::chrono::year_month_day date) {
    return std::to_string(static_cast<int>(date.year())) + "年" +
           std::to_string(static_cast<unsigned>(date.month())) + "月" +
           std::to_string(static_cast<unsigned>(date.day())) + "日";
}

std::optional<std::chrono::sys_seconds> SourceDateEpoch(std::string_view text) {
    std::int64_t seconds = 0;
    // from_chars accepts a leading minus sign for a signed type, hence the explicit check. The end
    // check rejects text such as "12abc", and a value too big for 64 bits sets an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Before the year 3000, the last one Windows' local calendar functions take.
    if (text.empty() || text.front() == '-' || error != std::errc{} || end != text.data() + text.size() ||
        seconds > 32503679999)
        return std::nullopt;
    return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
}

std::chrono::system_clock::time_point ExportTime() {
    // An unset or unusable value falls back to the clock rather than failing.
    if (const char* pinned = std::getenv("SOURCE_DATE_EPOCH"))
        if (const auto when = SourceDateEpoch(pinned)) return *when;
    return std::chrono::system_clock::now();
}

std::chrono::year_month_day Today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(ExportTime());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

ProjectLoad LoadProjectDetails(const std::filesystem::path& parameterFile,
                               std::chrono::year_month_day today) {
    ProjectLoad load{ProjectDetails::Defaults(today), std::nullopt, false};
    ProfileFile file = ReadProfile(parameterFile);
    // On a read error, including a missing file, the defaults are returned with the error.
    if (file.error) {
        load.error = std::move(file.error);
        return load;
    }
    const std::vector<std::string_view> keys(kProjectFields.begin(), kProjectFields.end());
    // The answers are parallel to keys, which follow kProjectFields, so index k lines up with
    // texts[k].
    std::vector<std::optional<std::string>> values = file.profile.find(kProjectSection, keys);
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (values[k]) load.details.texts[k] = std::move(*values[k]);
    load.damaged = file.profile.damaged();
    return load;
}

std::optional<FileError> SaveProjectDetails(const std::filesystem::path& parameterFile,
                                            const ProjectDetails& details) {
    std::vector<ProfileItem> items;
    // Every field is written, empty ones too, so the next load sees them as stored rather than as
    // missing.
    for (std::size_t k = 0; k < kProjectFields.size(); ++k)
        items.emplace_back(std::string(kProjectFields[k]), details.texts[k]);
    return WriteProfileSection(parameterFile, kProjectSection, items);
}

std::string ProjectPlaceholder(std::string_view field) {
    return "工程信息_" + std::string(field);
}

void AddProjectDetails(ReportRecipe& recipe, const ProjectDetails& details) {
    // Longest placeholder first: "工程信息_计算" is the start of "工程信息_计算日期" and would eat it.
    std::array<std::size_t, kProjectFields.size()> order{};
    // The sort compares UTF-8 byte lengths: 计算 is 6 bytes and 计算日期 is 12, so the date comes first.
    // Being stable, it keeps kProjectFields order among equal lengths.
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::ranges::stable_sort(order, [](std::size_t a, std::size_t b) {
        return kProjectFields[a].size() > kProjectFields[b].size();
    });
    // A field outside kProjectLineFields is always added; a field inside it is added only when the
    // recipe's projectLines names it.
    for (std::size_t k : order)
        if (std::ranges::find(kProjectLineFields, kProjectFields[k]) == kProjectLineFields.end() ||
            std::ranges::find(recipe.projectLines, kProjectFields[k]) != recipe.projectLines.end())
            recipe.values.push_back({ProjectPlaceholder(kProjectFields[k]), details.texts[k]});
}
