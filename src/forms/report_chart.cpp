/*
 * Fits the value axes of report bar charts and lists the ticks of an axis.
 */
#include "forms/report_chart.h"

#include "calc/numeric.h"

#include <algorithm>
#include <cmath>

std::vector<double> ValueAxis::ticks() const {
    std::vector<double> ticks;
    // The step count is rounded. For example, 0 to 1 in steps of 0.2 gives 5 steps and six ticks,
    // even when the division lands just off 5.
    const long long steps = std::llround((maximum - minimum) / step);
    // Rounded, so that 3 × 0.1 is shown as 0.3, not 0.30000000000000004.
    for (long long i = 0; i <= steps; ++i)
        ticks.push_back(Round((std::llround(minimum / step) + i) * step, 10));
    return ticks;
}

ValueAxis FitValueAxis(const std::vector<double>& values) {
    // Both bounds start at 0, so zero always lies within the axis.
    double low = 0, high = 0;
    for (const double v : values)
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    if (low == 0 && high == 0) high = 1;
    constexpr double kMantissas[] = {1, 2, 2.5, 5};
    // The search starts one power of ten below the range's size. For example, with values from 0
    // to 37 it starts at power 0: step 5 would need 8 steps, so power 1 with step 10 returns 0 to
    // 40 in 4 steps.
    for (int power = static_cast<int>(std::floor(std::log10(high - low))) - 1;; ++power)
        for (const double mantissa : kMantissas) {
            const double step = mantissa * std::pow(10.0, power);
            // A value a rounding error above a tick does not earn a step of its own.
            const double bottom = std::floor(low / step + 1e-9) * step;
            const double top = std::ceil(high / step - 1e-9) * step;
            if ((top - bottom) / step <= 5 + 1e-9) return {bottom, top, step};
        }
}
