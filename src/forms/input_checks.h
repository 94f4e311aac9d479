#pragma once

#include "calc/range_hint.h"
#include "calc/sheet.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Advice on inputs that never blocks typing or changes a calculation: the typical ranges printed in a
// window's hints, and the inputs a result cannot do without.

// The advice for a field's text against its hint: none for an empty text or a value within the range.
std::optional<std::string> RangeAdvice(const RangeHint& hint, std::string_view text);

// An input as the user knows it: its caption and the caption of its group, "断面参数".
struct InputName {
    std::string_view field;
    std::string_view group;
    std::string_view caption;
};

// The inputs a result is computed from and cannot do without: when the result comes out "NaN", "∞" or "-∞",
// the empty or zero ones among them are the likely reason.
struct ResultNeeds {
    std::string_view result;
    std::span<const std::string_view> inputs;
    std::string_view caption = {}; // the result as the window names it, "Q3"
};

// The message after a calculation: for every result in needs that the sheet shows as "NaN", "∞" or "-∞",
// the inputs it needs that are empty or zero, named group by group in the order of names:
// "断面参数未填写：爆破断面面积、开挖面外弧长". Empty when there is nothing to name.
std::string MissingInputs(const Sheet& sheet, std::span<const ResultNeeds> needs,
                          std::span<const InputName> names);

// The message before a calculation: the inputs in needs whose text is empty (read as 0), named group by
// group in the order of names, then the results they leave without meaning:
// "参数录入未填写：隧道开挖面积\n以上参数按 0 计算，以下结果无实际意义：Q2、Q3". Empty when nothing is
// missing.
std::string EmptyInputs(const Sheet& sheet, std::span<const ResultNeeds> needs,
                        std::span<const InputName> names);
