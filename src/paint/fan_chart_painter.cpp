/*
 * Draws the fan-selection chart inside `box`: fan curves and duct system curves as polylines, the
 * duty points as circles, and the needed volume as a dashed vertical line. A legend column sits on
 * the right. The axes are sized from the fan curves and rounded up to whole steps. Everything
 * inside the plot is drawn under a clip, which is lifted before the legend is drawn. Both exits
 * end with one restore. With no fans, only a prompt is shown.
 */
#include "paint/fan_chart_painter.h"

#include "paint/chart_frame.h"
#include "paint/qt_types.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kFan(0, 90, 170);
const QColor kSystem(200, 100, 0);
const QColor kDuty(210, 40, 40);
const QColor kNeeded(0, 140, 70);

// A step of 1, 2 or 5 times a power of ten that divides `range` into at most `most` parts.
double NiceStep(double range, int most) {
    // Worked example: a range of 730 split into at most 8 parts gives raw 91.25 and power 10. The
    // multipliers 1, 2 and 5 times 10 are all below 91.25, so 100 is chosen.
    const double raw = range / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

} // namespace

void PaintFanChart(QPainter& p, const QRectF& box, const FanChart& chart) {
    const QFontMetricsF fm = BeginChart(p, box);
    if (chart.fans.empty()) {
        p.setPen(QColor(150, 150, 150));
        p.drawText(box, Qt::AlignCenter, QStringLiteral("选择风机后按“风机验算”"));
        p.restore();
        return;
    }

    // The axes hold the fan curves; the duct curves are clipped where they leave them.
    double qMax = 0, hMax = 0;
    for (const FanChart::Line& line : chart.fans)
        for (const auto& [q, h] : line.points) {
            qMax = std::max(qMax, q);
            hMax = std::max(hMax, h);
        }
    for (const FanChart::Line& line : chart.systems)
        if (!line.points.empty()) qMax = std::max(qMax, line.points.back().first);
    // Pressure gets 10 % headroom. For example, an hMax of 2400 becomes 2640, whose step is 500,
    // and the axis top becomes 3000. A qMax of 730 with step 100 becomes 800.
    const double qStep = NiceStep(qMax, 8), hStep = NiceStep(hMax * 1.1, 6);
    qMax = std::ceil(qMax / qStep) * qStep;
    hMax = std::ceil(hMax * 1.1 / hStep) * hStep;

    // The legend takes a column on the right, so that the plot keeps the whole height.
    std::vector<std::pair<QPen, QString>> entries;
    // The same pen is used for the legend sample and for the curve, so the two match: chosen lines
    // are 2.2 px wide, the others 1.1 px.
    const auto pen = [](const FanChart::Line& line, const QColor& colour, Qt::PenStyle style) {
        return QPen(colour, line.chosen ? 2.2 : 1.1, style);
    };
    for (const FanChart::Line& line : chart.fans)
        entries.emplace_back(pen(line, kFan, line.chosen ? Qt::SolidLine : Qt::DashDotLine),
                             QStringLiteral("风机 ") + ToQString(line.name));
    for (const FanChart::Line& line : chart.systems)
        entries.emplace_back(pen(line, kSystem, line.chosen ? Qt::SolidLine : Qt::DashLine),
                             QStringLiteral("风管 ") + ToQString(line.name));
    if (chart.needed > 0)
        entries.emplace_back(QPen(kNeeded, 1.2, Qt::DashLine), QStringLiteral("所需风机风量"));
    double legendWidth = 0;
    for (const auto& entry : entries)
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(entry.second));
    // The 40 px covers the 26 px sample line, the 6 px gap before the text, and a little spare.
    legendWidth += 40;
    // The left margin is one text line's height plus the width of five digits plus 10 px. This
    // leaves room for the pressure numbers, which are right-aligned 4 px left of the plot.
    const double left = box.left() + fm.height() + fm.horizontalAdvance(QStringLiteral("00000")) + 10;
    // Two text lines are kept below the plot for the volume numbers and the axis caption.
    const double bottom = box.bottom() - 2 * fm.height() - 8;
    const QRectF plot(left, box.top() + fm.height() / 2 + 6, box.right() - left - legendWidth - 10,
                      bottom - box.top() - fm.height() / 2 - 6);
    const auto px = [&](double q) { return plot.left() + q / qMax * plot.width(); };
    const auto py = [&](double h) { return plot.bottom() - h / hMax * plot.height(); };

    // The bound qMax + qStep/2 lets the last line at qMax be drawn even if repeated adding leaves
    // q slightly above it. The same applies to the pressure loop.
    for (double q = 0; q <= qMax + qStep / 2; q += qStep) {
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(px(q), plot.top()), QPointF(px(q), plot.bottom()));
        p.setPen(Qt::black);
        const QString label = QString::number(q, 'g', 6);
        p.drawText(QPointF(px(q) - fm.horizontalAdvance(label) / 2, plot.bottom() + fm.ascent() + 3), label);
    }
    for (double h = 0; h <= hMax + hStep / 2; h += hStep) {
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(plot.left(), py(h)), QPointF(plot.right(), py(h)));
        p.setPen(Qt::black);
        const QString label = QString::number(h, 'g', 6);
        p.drawText(QPointF(plot.left() - fm.horizontalAdvance(label) - 4, py(h) + fm.ascent() / 2 - 1),
                   label);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(plot);
    DrawAxisCaptions(p, box, plot, fm, QStringLiteral("风机风量 Q（m³/min）"),
                     QStringLiteral("全压 H（Pa）"));

    // Joins a line's points in their stored order as a polyline. The px/py mapping is linear from
    // 0 at the plot's bottom-left corner.
    const auto path = [&](const FanChart::Line& line) {
        QPainterPath curve;
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            const QPointF at(px(line.points[i].first), py(line.points[i].second));
            if (i == 0)
                curve.moveTo(at);
            else
                curve.lineTo(at);
        }
        return curve;
    };
    p.save();
    p.setClipRect(plot);
    p.setBrush(Qt::NoBrush);
    // Drawing order sets the layering: needed-volume line first, then duct curves, then fan
    // curves, then duty marks on top.
    if (chart.needed > 0) {
        p.setPen(QPen(kNeeded, 1.2, Qt::DashLine));
        p.drawLine(QPointF(px(chart.needed), plot.top()), QPointF(px(chart.needed), plot.bottom()));
    }
    for (const FanChart::Line& line : chart.systems) {
        p.setPen(pen(line, kSystem, line.chosen ? Qt::SolidLine : Qt::DashLine));
        p.drawPath(path(line));
    }
    for (const FanChart::Line& line : chart.fans) {
        p.setPen(pen(line, kFan, line.chosen ? Qt::SolidLine : Qt::DashDotLine));
        p.drawPath(path(line));
    }
    for (const FanChart::Mark& mark : chart.duties) {
        const QPointF at(px(mark.volume), py(mark.pressure));
        p.setPen(QPen(kDuty, 1.5));
        // Stable duty points are filled red; the others are hollow with a white fill.
        p.setBrush(mark.stable ? QBrush(kDuty) : QBrush(Qt::white));
        p.drawEllipse(at, 4, 4);
        p.setPen(Qt::black);
        if (!mark.label.empty()) p.drawText(at + QPointF(6, fm.ascent()), ToQString(mark.label));
    }
    p.restore();

    const double lineHeight = fm.height() + 3;
    // Legend rows start 10 px right of the plot, inside the column reserved by legendWidth, one
    // row per entry in the order they were added.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double x = plot.right() + 10;
        const double y = plot.top() + 4 + static_cast<double>(i) * lineHeight + fm.height() / 2;
        p.setPen(entries[i].first);
        p.drawLine(QPointF(x, y), QPointF(x + 26, y));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 32, y + fm.ascent() / 2 - 1), entries[i].second);
    }
    p.restore();
}
