/*
 * Paints the form's fan chart across the whole widget on every repaint.
 */
#include "ui/fan_chart.h"

#include "paint/fan_chart_painter.h"

#include <QPainter>

void FanChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFanChart(painter, QRectF(rect()), m_form.fanChart());
}
