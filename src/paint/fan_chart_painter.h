#pragma once

#include "forms/fan_chart.h"

#include <QRectF>

class QPainter;

// The fan's curves (the chosen state bold) against the duct's system curves at a few lengths (the chosen
// length bold), the duty points marked (hollow on the stall side), the volume the fan must give dashed.
void PaintFanChart(QPainter& painter, const QRectF& box, const FanChart& chart);
