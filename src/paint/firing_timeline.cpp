/*
 * Plots each firing window's charge as a vertical bar at its start time. A dashed limit line is
 * drawn when an allowed charge is given, and bars above that limit are red. FiringLabels
 * separately sets a FaceView to label holes with either firing times or segments.
 */
#include "paint/firing_timeline.h"

#include "calc/numeric.h"
#include "paint/face_layout_painter.h"

#include "paint/qt_types.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A round step for an axis of `span` in about `count` steps: 1, 2 or 5 times a power of ten.
double Step(double span, int count) {
    // The 1e-9 floor keeps log10 finite when the span is zero. For example, a top of 36 kg gives a
    // span of 39.6 in 5 steps, so raw is 7.92, the step is 10 and the axis runs to 40.
    const double raw = std::max(span / count, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

} // namespace

void PaintFiringTimeline(QPainter& painter, const std::vector<FaceFiring::Window>& windows,
                         std::optional<double> allowed, const QRectF& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);
    painter.setFont(UiFont(12));
    // The margins leave 70 px on the left for the charge numbers, 40 px above for the title, and
    // 50 px below for the times and their caption.
    const QRectF plot = area.adjusted(70, 40, -30, -50);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top() + 8, area.width(), 24), Qt::AlignCenter,
                     QStringLiteral("各时间窗药量"));
    // When there is nothing to show or the plot is under 50 px either way, only the title is
    // drawn.
    if (windows.empty() || plot.width() < 50 || plot.height() < 50) {
        painter.restore();
        return;
    }
    // Starting from the allowed charge keeps the limit line on the chart even when every bar is
    // below it.
    double top = allowed.value_or(0);
    int last = 0;
    for (const FaceFiring::Window& w : windows) {
        top = std::max(top, w.charge);
        last = std::max(last, w.startMs);
    }
    const double yStep = Step(top * 1.1, 5), yTop = std::ceil(top * 1.1 / yStep) * yStep;
    // The max with 1 keeps the time axis from being zero wide when every window starts at 0 ms.
    // For example, a last start of 475 ms gives 498.75, a step of 100 and an axis end of 500.
    const double xStep = Step(std::max(last, 1) * 1.05, 8),
                 xEnd = std::ceil(std::max(last, 1) * 1.05 / xStep) * xStep;
    const auto x = [&](double ms) { return plot.left() + ms / xEnd * plot.width(); };
    const auto y = [&](double kg) { return plot.bottom() - kg / yTop * plot.height(); };

    // Grid and axes with their numbers.
    for (double v = 0; v <= yTop + yStep / 2; v += yStep) {
        painter.setPen(QPen(QColor(225, 225, 225), 1));
        painter.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), y(v) - 10, 64, 20), Qt::AlignRight | Qt::AlignVCenter,
                         ToQString(ToText(Round(v, 6))));
    }
    for (double t = 0; t <= xEnd + xStep / 2; t += xStep)
        painter.drawText(QRectF(x(t) - 40, plot.bottom() + 4, 80, 18), Qt::AlignCenter,
                         ToQString(ToText(Round(t, 6))));
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 20), Qt::AlignCenter,
                     QStringLiteral("起爆时间 (ms)"));
    painter.drawText(QRectF(area.left() + 4, plot.top() - 30, 120, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("药量 (kg)"));

    // The bars: narrow enough that neighbours stay apart, wide enough to see.
    int closest = last > 0 ? last : 1;
    for (std::size_t i = 1; i < windows.size(); ++i)
        closest = std::min(closest, std::max(windows[i].startMs - windows[i - 1].startMs, 1));
    // Bars are 70 % of that gap in pixels, held between 2 and 24 px. For example, a 25 ms gap on a
    // 500 ms axis 600 px wide gives 21 px.
    const double width = std::clamp(closest / xEnd * plot.width() * 0.7, 2.0, 24.0);
    for (const FaceFiring::Window& w : windows) {
        // The relative 1e-12 margin keeps a charge equal to the limit, up to rounding, from
        // turning red.
        const bool over = allowed && w.charge > *allowed * (1 + 1e-12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(over ? QColor(220, 40, 40) : QColor(60, 120, 200));
        // Each bar is centred on its window's start time and rises from the time axis.
        painter.drawRect(QRectF(x(w.startMs) - width / 2, y(w.charge), width, plot.bottom() - y(w.charge)));
    }
    if (allowed) {
        painter.setPen(QPen(QColor(200, 0, 0), 1.5, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), y(*allowed)), QPointF(plot.right(), y(*allowed)));
        painter.drawText(QRectF(plot.right() - 220, y(*allowed) - 20, 216, 18),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Q允许 = %1 kg").arg(ToQString(ToText(*allowed))));
    }
    painter.restore();
}

void FiringLabels(const FaceFiring::Plan& plan, FaceView& view) {
    // Electronic plans label holes with their firing times in ms. All other systems label them
    // with their segments.
    view.times = plan.system == FaceFiring::System::Electronic;
    view.firing = view.times ? plan.times : plan.segments;
}
