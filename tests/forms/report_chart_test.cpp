#include "forms/report_chart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ReportChartTest, TheValueAxisFitsTheValuesOnRoundTicks) {
    const struct Case {
        std::vector<double> values;
        std::vector<double> ticks;
    } cases[] = {
        // The large face: 298 holes would be cut at a fixed 100.
        {{5, 298, 37, 20}, {0, 100, 200, 300}},
        {{3.5, 340, 11, 14}, {0, 100, 200, 300, 400}},
        // The limit case: a negative charge below zero, zero a tick.
        {{3.5, -2, 11, 14}, {-5, 0, 5, 10, 15}},
        {{-15, -18, 0}, {-20, -15, -10, -5, 0}},
        {{2500, 850, 100}, {0, 500, 1000, 1500, 2000, 2500}},
        {{0.3, 0.1}, {0, 0.1, 0.2, 0.3}},
        {{1e-3, 7e-4}, {0, 2e-4, 4e-4, 6e-4, 8e-4, 1e-3}},
        // A value a rounding error above a tick is not given a step of its own.
        {{0.1 + 0.2}, {0, 0.1, 0.2, 0.3}},
        // Nothing to show: a plain 0 to 1, not a division by zero.
        {{0, 0}, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {{}, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {{std::nan(""), INFINITY, 40}, {0, 10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        const std::vector<double> ticks = FitValueAxis(c.values).ticks();
        ASSERT_EQ(ticks.size(), c.ticks.size()) << ::testing::PrintToString(ticks);
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_DOUBLE_EQ(ticks[i], c.ticks[i]);
    }
}

TEST(ReportChartTest, EveryFittedAxisHasFourToSixTicksAroundItsValues) {
    for (double high = -1000; high <= 10000; high += 0.37) {
        const std::vector<double> values{high, high / 3};
        const ValueAxis axis = FitValueAxis(values);
        const std::size_t ticks = axis.ticks().size();
        ASSERT_GE(ticks, 4u) << high;
        ASSERT_LE(ticks, 6u) << high;
        ASSERT_LE(axis.minimum, std::min(0.0, high / 3)) << high;
        ASSERT_GE(axis.maximum, std::max(0.0, high)) << high;
    }
}

} // namespace
