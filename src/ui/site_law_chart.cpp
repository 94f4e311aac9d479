/*
 * Paints the widget's whole area from the form's current fit and records, using the shared chart
 * painter.
 */
#include "ui/site_law_chart.h"

#include "paint/site_law_chart_painter.h"

#include <QPainter>

void SiteLawChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintSiteLawChart(painter, QRectF(rect()), m_form.fit().fit, m_form.records());
}
