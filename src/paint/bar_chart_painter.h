#pragma once

#include "forms/chart_model.h"

#include <QFont>
#include <QRectF>

class QPainter;

// Paints a grouped bar chart from a ChartModel into `area`: frame, title, legend, value axis from 0 to the
// scale maximum with its division labels, one group of bars per point in series order and colour, point
// labels below. Text sizes follow `font`. Without a model only the frame.
void PaintBarChart(QPainter& p, const ChartModel* model, const QRectF& area, const QFont& font);
