#pragma once

#include "calc/numeric.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An option that takes a value, and where its value goes.
using ValueOption = std::pair<std::string_view, std::optional<std::string>*>;

// Whether args[i] is one of `known`; if so its value is kept (i moves to the value). The misuse, or nothing.
inline std::optional<std::string> TakeValueOption(const std::vector<std::string>& args, std::size_t& i,
                                                  std::span<const ValueOption> known, bool& taken) {
    taken = false;
    for (const auto& [name, value] : known) {
        if (args[i] != name) continue;
        taken = true;
        if (i + 1 >= args.size()) return std::string(name) + " 需要一个值";
        *value = args[++i];
    }
    return std::nullopt;
}

// An option's value as a number, when the whole of it is one: ToNumber reads a leading number and ignores
// the rest, so "5kg" or "" is not a number here.
inline std::optional<double> OptionNumber(const std::string& value) {
    const double number = ToNumber(value);
    if (value.empty() || ToText(number) != value) return std::nullopt;
    return number;
}
