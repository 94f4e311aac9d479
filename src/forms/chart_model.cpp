/*
 * Keeps every chart setting inside its accepted range. Counts are clamped to 1 .. 100 and the
 * scale maximum to 0 .. 10,000,000. Resizing keeps each series' value list as long as the label
 * list, and moves an out-of-range current series or point back to index 0. Values are cleaned
 * before they are stored, and the value axis is derived from the scale maximum and the number of
 * divisions.
 */
#include "forms/chart_model.h"

#include "calc/numeric.h"

#include <algorithm>
#include <cmath>

void ChartModel::setScaleMaximum(int maximum) {
    m_scaleMaximum = std::clamp(maximum, 0, kMaxScale);
}
void ChartModel::setDivisions(int count) {
    m_divisions = std::clamp(count, 1, kMaxCount);
}

void ChartModel::setSeriesCount(int count) {
    // Added series have no name, are blue and hold a zero for every existing point; shrinking
    // drops series from the end.
    m_series.resize(std::clamp(count, 1, kMaxCount),
                    Series{{}, kBlue, std::vector<double>(m_labels.size(), 0.0)});
    if (m_currentSeries >= seriesCount()) m_currentSeries = 0;
}

void ChartModel::setPointCount(int count) {
    const auto points = static_cast<std::size_t>(std::clamp(count, 1, kMaxCount));
    m_labels.resize(points);
    for (Series& s : m_series)
        s.values.resize(points, 0.0);
    if (m_currentPoint >= pointCount()) m_currentPoint = 0;
}

void ChartModel::chooseSeries(int index) {
    m_currentSeries = index >= 0 && index < seriesCount() ? index : 0;
}
void ChartModel::choosePoint(int index) {
    m_currentPoint = index >= 0 && index < pointCount() ? index : 0;
}
void ChartModel::setSeriesName(std::string name) {
    m_series[m_currentSeries].name = std::move(name);
}
void ChartModel::setSeriesColour(Colour colour) {
    m_series[m_currentSeries].colour = colour;
}
void ChartModel::setPointLabel(std::string label) {
    m_labels[m_currentPoint] = std::move(label);
}

void ChartModel::setValue(double value) {
    // For example, -3 is stored as 0 and 20,000,000 as 10,000,000.
    const double stored = std::isnan(value) || value < 0.0 ? 0.0 : std::min(value, kMaxValue);
    m_series[m_currentSeries].values[m_currentPoint] = stored;
}

std::vector<int> ChartModel::axisLabels() const {
    std::vector<int> labels{0};
    for (long long i = 1; i <= m_divisions; ++i)
        labels.push_back(static_cast<int>((2 * i * m_scaleMaximum + m_divisions) / (2LL * m_divisions)));
    return labels;
}

std::string ChartModel::valueText(int series, int point) const {
    return ToText(Round(value(series, point), 2));
}
