#pragma once

#include "forms/colour.h"

#include <string>
#include <vector>

// The bar chart of a calculator window, without drawing: settings with their accepted ranges, series and
// points, and the values as the chart stores them. Addressed as the windows address it: choose a current
// series or point, then set its items.
class ChartModel {
public:
    static constexpr int kMaxScale = 10'000'000;
    static constexpr double kMaxValue = 10'000'000.0;
    static constexpr int kMaxCount = 100;

    void setTitle(std::string text) { m_title = std::move(text); }
    void setCategoryCaption(std::string text) { m_categoryCaption = std::move(text); }
    void setValueCaption(std::string text) { m_valueCaption = std::move(text); }
    void setScaleMaximum(int maximum);
    void setDivisions(int count);
    void setSeriesCount(int count);
    void setPointCount(int count);
    // An index outside 0 .. count-1 makes index 0 current.
    void chooseSeries(int index);
    void choosePoint(int index);
    void setSeriesName(std::string name);
    void setSeriesColour(Colour colour);
    void setPointLabel(std::string label);
    // Stored clamped to 0 .. 10,000,000; NaN is stored as 0.
    void setValue(double value);
    // Once shown, a chart stays visible.
    void show() { m_visible = true; }

    bool visible() const { return m_visible; }
    const std::string& title() const { return m_title; }
    const std::string& categoryCaption() const { return m_categoryCaption; }
    const std::string& valueCaption() const { return m_valueCaption; }
    int scaleMaximum() const { return m_scaleMaximum; }
    int divisions() const { return m_divisions; }
    int seriesCount() const { return static_cast<int>(m_series.size()); }
    int pointCount() const { return static_cast<int>(m_labels.size()); }
    int currentSeries() const { return m_currentSeries; }
    int currentPoint() const { return m_currentPoint; }
    const std::string& seriesName(int series) const { return m_series.at(series).name; }
    Colour seriesColour(int series) const { return m_series.at(series).colour; }
    const std::string& pointLabel(int point) const { return m_labels.at(point); }
    double value(int series, int point) const { return m_series.at(series).values.at(point); }
    // The value a bar is labelled with: as stored, to two decimals at most.
    std::string valueText(int series, int point) const;
    // True when the bar stands for more than the top of the axis, which it reaches and no further.
    bool beyondScale(int series, int point) const { return value(series, point) > m_scaleMaximum; }
    // Labels of the value axis from the origin up: 0, then the integer nearest to i × maximum ÷ divisions
    // (halves upward) for i = 1 .. divisions.
    std::vector<int> axisLabels() const;

private:
    struct Series {
        std::string name;
        Colour colour;
        std::vector<double> values;
    };
    bool m_visible = false;
    std::string m_title, m_categoryCaption, m_valueCaption;
    int m_scaleMaximum = 100;
    int m_divisions = 10;
    std::vector<Series> m_series{Series{{}, kBlue, std::vector<double>(1, 0.0)}};
    std::vector<std::string> m_labels{std::string()};
    int m_currentSeries = 0;
    int m_currentPoint = 0;
};
