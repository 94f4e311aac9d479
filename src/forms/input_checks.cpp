#include "forms/input_checks.h"

#include "calc/numeric.h"

#include <algorithm>
#include <cmath>
#include <set>

std::optional<std::string> RangeAdvice(const RangeHint& hint, std::string_view text) {
    if (text.empty()) return std::nullopt;
    const double value = ToNumber(text);
    // "∞" and "NaN" read as numbers, but no range holds them: say so rather than quote the range.
    if (!std::isfinite(value)) return "不是有限数值，请核对";
    if (value >= hint.mistakeFrom && !hint.mistake.empty()) return std::string(hint.mistake);
    if (value >= hint.low && value <= hint.high) return std::nullopt;
    return "一般取值 " + std::string(hint.shown) + "，请核对";
}

std::string MissingInputs(const Sheet& sheet, std::span<const ResultNeeds> needs,
                          std::span<const InputName> names) {
    std::set<std::string_view> missing;
    for (const ResultNeeds& need : needs) {
        if (std::isfinite(sheet.number(need.result))) continue;
        for (std::string_view input : need.inputs)
            if (sheet.number(input) == 0.0) missing.insert(input);
    }
    std::string message;
    std::string_view group;
    for (const InputName& name : names) {
        if (!missing.contains(name.field)) continue;
        if (name.group != group) {
            if (!message.empty()) message += "\n";
            message += std::string(name.group) + "未填写：";
            group = name.group;
        } else {
            message += "、";
        }
        message += name.caption;
    }
    return message;
}
