#pragma once

#include "forms/site_law_form.h"

#include <QImage>
#include <QRectF>

class QPainter;

// The site law on log-log axes: the records as points (taking part, outliers, left out), the fitted
// line, the design line and the upper prediction bound, with decades and captions on both axes.
void PaintSiteLawChart(QPainter& painter, const QRectF& box, const SiteLawForm& form);
// The same picture as an image of the given size, for a file or a report.
QImage SiteLawChartImage(const SiteLawForm& form, QSize size);
