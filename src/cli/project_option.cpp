/*
 * Parses --project KEY=TEXT and lays such values over stored project details. The key ends at the
 * first '=', so the text may itself contain '='.
 */
#include "cli/project_option.h"

std::variant<ProjectOption, std::string> ParseProjectOption(const std::string& value) {
    const auto equals = value.find('=');
    if (equals == std::string::npos) return "--project 的值缺少“=”：" + value + "（应为 项名=文字）";
    std::string key = value.substr(0, equals);
    if (!ProjectDetails::IndexOf(key)) return "未知的工程信息项：" + key + "（可用：" + ProjectKeys() + "）";
    return ProjectOption{std::move(key), value.substr(equals + 1)};
}

// Options are applied in order, so a key repeated later wins.
ProjectDetails WithProjectOptions(ProjectDetails details, const std::vector<ProjectOption>& options) {
    for (const ProjectOption& option : options)
        details.set(option.key, option.text);
    return details;
}

std::string ProjectKeys() {
    std::string keys;
    for (std::string_view field : kProjectFields) {
        if (!keys.empty()) keys += ' ';
        keys += field;
    }
    return keys;
}
