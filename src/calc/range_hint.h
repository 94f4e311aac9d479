#pragma once

#include <limits>
#include <string_view>

// An input's typical range as the window's hint gives it, in one table per model beside its fields. A value
// outside is worth a second look (a wrong unit, a slipped digit); it is still accepted and calculated.
struct RangeHint {
    std::string_view field;
    double low;
    double high;
    std::string_view shown; // the hint's own range and unit, "0.8～3.5m"
    // From this value on, the input was almost surely typed in the wrong unit; the advice says how to enter
    // it.
    double mistakeFrom = std::numeric_limits<double>::infinity();
    std::string_view mistake = {};
};
