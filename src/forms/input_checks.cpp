/*
 * Produces advice on inputs: a range message for one field's text, and messages naming the inputs
 * that leave results meaningless. MissingInputs works after a calculation, from results that are
 * not finite, and collects their inputs that are zero. EmptyInputs works before one, from inputs
 * whose text is empty. Both gather field names in a set and let NameByGroup write them out in the
 * order of the names table.
 */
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
    // The mistake check comes first. A value at or above mistakeFrom gets the mistake text even
    // inside the range, but only when the hint has such a text.
    if (value >= hint.mistakeFrom && !hint.mistake.empty()) return std::string(hint.mistake);
    if (value >= hint.low && value <= hint.high) return std::nullopt;
    // For example, with low 1 and high 5, the text "7" gets this range message.
    return "一般取值 " + std::string(hint.shown) + "，请核对";
}

namespace {
// The inputs of the set, group by group: "断面参数未填写：A、B\n爆破参数未填写：C".
std::string NameByGroup(const std::set<std::string_view>& missing, std::span<const InputName> names) {
    std::string message;
    std::string_view group;
    for (const InputName& name : names) {
        // Output order follows names, not the set. A missing field absent from names is never
        // mentioned.
        if (!missing.contains(name.field)) continue;
        // A change of group starts a new line with its header. A group that comes back after
        // another group gets a header again.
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
} // namespace

std::string MissingInputs(const Sheet& sheet, std::span<const ResultNeeds> needs,
                          std::span<const InputName> names) {
    std::set<std::string_view> missing;
    for (const ResultNeeds& need : needs) {
        if (std::isfinite(sheet.number(need.result))) continue;
        for (std::string_view input : need.inputs)
            if (sheet.number(input) == 0.0) missing.insert(input);
    }
    return NameByGroup(missing, names);
}

std::string EmptyInputs(const Sheet& sheet, std::span<const ResultNeeds> needs,
                        std::span<const InputName> names) {
    std::set<std::string_view> missing;
    std::string results;
    for (const ResultNeeds& need : needs) {
        bool meaningless = false;
        for (std::string_view input : need.inputs)
            if (sheet.text(input).empty()) {
                missing.insert(input);
                meaningless = true;
            }
        // Each result is named once, however many of its inputs are empty.
        if (meaningless) results += (results.empty() ? "" : "、") + std::string(need.caption);
    }
    if (missing.empty()) return {};
    return NameByGroup(missing, names) + "\n以上参数按 0 计算，以下结果无实际意义：" + results;
}
