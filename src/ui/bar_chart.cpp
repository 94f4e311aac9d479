/*
 * Hands each repaint to PaintBarChart with the widget's whole rectangle and font.
 */
#include "ui/bar_chart.h"

#include "paint/bar_chart_painter.h"

#include <QPainter>

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBarChart(p, m_model, rect(), font());
}
