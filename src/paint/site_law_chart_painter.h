#pragma once

#include "calc/site_law.h"

#include <optional>
#include <vector>

#include <QImage>
#include <QRectF>

class QPainter;

// The site law on log-log axes: the valid records as points (taking part, outliers, left out), the fitted
// (mean) line and the upper prediction bound, with decades and captions on both axes. No fit: points only.
void PaintSiteLawChart(QPainter& painter, const QRectF& box, const std::optional<SiteLaw::Fit>& fit,
                       const std::vector<SiteLaw::Record>& records);
// The same picture as an image of the given size, for a file or a report.
QImage SiteLawChartImage(const std::optional<SiteLaw::Fit>& fit, const std::vector<SiteLaw::Record>& records,
                         QSize size);
