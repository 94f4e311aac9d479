#pragma once

#include "forms/chart_model.h"
#include "forms/report_chart.h"

#include <QFont>
#include <QRectF>

class QPainter;

// Paints a grouped bar chart from a ChartModel into `area`: frame, title, legend, value axis from 0 to the
// scale maximum with its division labels, one group of bars per point in series order and colour, point
// labels below, every bar's value above it, a break mark on a bar whose value is beyond the scale. Text
// sizes follow `font`. Without a model only the frame.
void PaintBarChart(QPainter& p, const ChartModel* model, const QRectF& area, const QFont& font);

// Paints a report's chart into `area`: its panels in a grid, each with its quantity and unit above, its
// own fitted value axis, bars from zero (down for negative values) labelled with their values, and the
// categories below.
void PaintReportChart(QPainter& p, const ReportChart& chart, const QRectF& area, const QFont& font);
