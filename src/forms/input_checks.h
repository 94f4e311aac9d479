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
};

// The message after a calculation: for every result in needs that the sheet shows as "NaN", "∞" or "-∞",
// the inputs it needs that are empty or zero, named group by group in the order of names:
// "断面参数未填写：爆破断面面积、开挖面外弧长". Empty when there is nothing to name.
std::string MissingInputs(const Sheet& sheet, std::span<const ResultNeeds> needs,
                          std::span<const InputName> names);
