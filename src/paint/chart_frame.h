#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QString>

class QPainter;

// What the charts of the windows and reports share. The frame: the painter saved (restore it when done),
// antialiased, the box white with a grey border and the chart's font set; its metrics are returned.
QFontMetricsF BeginChart(QPainter& painter, const QRectF& box);

// The captions of a plot's two axes: the value's under the plot at the foot of the box, centred, and the
// other turned upright at the box's left edge, centred on the plot.
void DrawAxisCaptions(QPainter& painter, const QRectF& box, const QRectF& plot, const QFontMetricsF& metrics,
                      const QString& horizontal, const QString& vertical);
