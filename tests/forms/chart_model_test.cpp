/*
 * Checks that ChartModel clamps counts, scale and divisions into fixed ranges, and that a point or
 * series index outside its count makes index 0 current. It also checks that stored values are
 * clamped separately from the scale, that axis labels are rounded division points, and that
 * visibility and values survive count changes.
 */
#include "forms/chart_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ChartModel, CountsAndScaleAreBroughtIntoTheirRanges) {
    const struct {
        const char* what;
        // Member-function pointers let one table drive each setter and getter pair, called as
        // (chart.*set)(value).
        void (ChartModel::*set)(int);
        int (ChartModel::*get)() const;
        int value;
        int stored;
    } cases[] = {
        {"point count 0", &ChartModel::setPointCount, &ChartModel::pointCount, 0, 1},
        {"point count 101", &ChartModel::setPointCount, &ChartModel::pointCount, 101, 100},
        {"series count 200", &ChartModel::setSeriesCount, &ChartModel::seriesCount, 200, 100},
        {"series count -3", &ChartModel::setSeriesCount, &ChartModel::seriesCount, -3, 1},
        {"scale -1", &ChartModel::setScaleMaximum, &ChartModel::scaleMaximum, -1, 0},
        {"scale 2e7", &ChartModel::setScaleMaximum, &ChartModel::scaleMaximum, 20'000'000, 10'000'000},
        {"divisions 0", &ChartModel::setDivisions, &ChartModel::divisions, 0, 1},
        {"divisions 500", &ChartModel::setDivisions, &ChartModel::divisions, 500, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model for each case keeps one clamp from leaking into the next case.
        ChartModel chart;
        (chart.*c.set)(c.value);
        EXPECT_EQ((chart.*c.get)(), c.stored);
    }
}

TEST(ChartModel, ChoosingAnIndexOutsideTheCountsMakesIndexZeroCurrent) {
    ChartModel chart;
    chart.setPointCount(6);
    chart.setSeriesCount(3);
    chart.choosePoint(5);
    EXPECT_EQ(chart.currentPoint(), 5);
    // With 6 points the last index is 5, so choosing 7 resets the current point to 0 instead of
    // leaving it at 5.
    chart.choosePoint(7);
    EXPECT_EQ(chart.currentPoint(), 0);
    chart.chooseSeries(2);
    chart.chooseSeries(-1);
    EXPECT_EQ(chart.currentSeries(), 0);
}

TEST(ChartModel, ValuesAreStoredClamped) {
    const struct {
        double value;
        double stored;
    } cases[] = {{2000, 2000},           {-5, 0},   {std::nan(""), 0}, {1e8, 10'000'000}, {-INFINITY, 0},
                 {INFINITY, 10'000'000}, {3.5, 3.5}};
    ChartModel chart;
    // The scale maximum of 1500 does not cap values: 2000 stays 2000, and only the range 0 to
    // 10,000,000 applies, with NaN stored as 0.
    chart.setScaleMaximum(1500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        chart.setValue(c.value);
        EXPECT_EQ(chart.value(0, 0), c.stored);
    }
}

TEST(ChartModel, AxisLabelsAreTheNearestIntegersOfEachDivision) {
    ChartModel chart;
    chart.setScaleMaximum(100);
    chart.setDivisions(10);
    EXPECT_EQ(chart.axisLabels(), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    chart.setScaleMaximum(1500);
    chart.setDivisions(20);
    // 1500 over 20 divisions gives steps of 75, so the labels run 0, 75, …, 1500.
    std::vector<int> period{0};
    for (int i = 1; i <= 20; ++i)
        period.push_back(75 * i);
    EXPECT_EQ(chart.axisLabels(), period);
    chart.setScaleMaximum(10);
    chart.setDivisions(4); // 2.5 and 7.5 round upward
    EXPECT_EQ(chart.axisLabels(), (std::vector<int>{0, 3, 5, 8, 10}));
}

TEST(ChartModel, OnceVisibleStaysVisibleAndCountChangesKeepValues) {
    ChartModel chart;
    EXPECT_FALSE(chart.visible());
    chart.show();
    chart.setPointCount(4);
    chart.setSeriesCount(2);
    chart.chooseSeries(1);
    chart.choosePoint(3);
    chart.setValue(42);
    // Growing from 4 to 6 points keeps the value at series 1, point 3 and gives the new points 0.
    chart.setPointCount(6);
    EXPECT_TRUE(chart.visible());
    EXPECT_EQ(chart.value(1, 3), 42);
    EXPECT_EQ(chart.value(1, 5), 0);
}

} // namespace
