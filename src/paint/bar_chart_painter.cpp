#include "paint/bar_chart_painter.h"

#include "paint/qt_types.h"

#include "calc/numeric.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A size relative to the given font, which may be given in points or (like the program's) in pixels.
QFont Scaled(const QFont& base, double factor) {
    QFont scaled = base;
    scaled.setPixelSize(std::max(1, qRound(QFontInfo(base).pixelSize() * factor)));
    return scaled;
}

// The painter's state as it was, again at the end of a scope.
class QPainterSaver {
public:
    explicit QPainterSaver(QPainter& p) : m_p(p) { m_p.save(); }
    ~QPainterSaver() { m_p.restore(); }
    QPainterSaver(const QPainterSaver&) = delete;
    QPainterSaver& operator=(const QPainterSaver&) = delete;

private:
    QPainter& m_p;
};

// Two slanted lines across a bar near its top with the bar cut away between them: the bar is longer than
// drawn, so it is never read as the value at the top of the axis.
void PaintBreakMark(QPainter& p, const QRectF& bar) {
    const double gap = std::clamp(bar.height() * 0.04, 3.0, 6.0);
    const double slant = std::min(bar.width() * 0.25, 6.0);
    const double y = bar.top() + std::min(bar.height() * 0.15, 24.0);
    const double left = bar.left() - 2, right = bar.right() + 2;
    const QPolygonF band({QPointF(left, y + slant), QPointF(right, y), QPointF(right, y + gap),
                          QPointF(left, y + slant + gap)});
    const QPainterSaver saved(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(band);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(band[0], band[1]);
    p.drawLine(band[3], band[2]);
}

} // namespace

void PaintBarChart(QPainter& p, const ChartModel* model, const QRectF& area, const QFont& font) {
    const QPainterSaver saved(p);
    p.translate(area.topLeft());
    const double width = area.width();
    const double height = area.height();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(160, 160, 160));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    if (!model) return;
    const ChartModel& m = *model;

    QFont titleFont = Scaled(font, 1.2);
    titleFont.setBold(true);
    const QFont small = Scaled(font, 0.9);
    const QFontMetricsF fm(small);
    const double margin = 10;

    // Title.
    p.setFont(titleFont);
    p.setPen(Qt::black);
    const double titleHeight = QFontMetricsF(titleFont).height();
    p.drawText(QRectF(margin, margin, width - 2 * margin, titleHeight), Qt::AlignCenter,
               ToQString(m.title()));

    // Legend under the title: a swatch and a name per series, centred, wrapping if the row is full.
    p.setFont(small);
    const double swatch = fm.height() * 0.7;
    double legendTop = margin + titleHeight + 4;
    {
        std::vector<double> widths;
        for (int s = 0; s < m.seriesCount(); ++s)
            widths.push_back(swatch + 4 + fm.horizontalAdvance(ToQString(m.seriesName(s))) + 14);
        const double available = width - 2 * margin;
        std::size_t first = 0;
        while (first < widths.size()) {
            double row = 0;
            std::size_t last = first;
            while (last < widths.size() && (row + widths[last] <= available || last == first))
                row += widths[last++];
            double x = margin + (available - row) / 2;
            for (std::size_t s = first; s < last; ++s) {
                const QRectF box(x, legendTop + (fm.height() - swatch) / 2, swatch, swatch);
                p.setPen(ToQColor(m.seriesColour(static_cast<int>(s))));
                p.setBrush(ToQColor(m.seriesColour(static_cast<int>(s))));
                p.drawRect(box);
                p.setPen(Qt::black);
                p.drawText(QPointF(x + swatch + 4, legendTop + fm.ascent()),
                           ToQString(m.seriesName(static_cast<int>(s))));
                x += widths[s];
            }
            legendTop += fm.height() + 2;
            first = last;
        }
    }

    // Plot area: room on the left for the axis labels, below for the point labels and category caption.
    const std::vector<int> labels = m.axisLabels();
    double labelWidth = fm.horizontalAdvance(ToQString(m.valueCaption()));
    for (int label : labels)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(QString::number(label)));
    const double captionTop = legendTop + 2;
    const double left = margin + labelWidth + 8;
    const double top = captionTop + fm.height() + 4;
    const double pointLabelHeight = 2 * fm.height() + 4;
    const double categoryHeight = m.categoryCaption().empty() ? 0 : fm.height() + 2;
    const double bottom = height - margin - pointLabelHeight - categoryHeight;
    const double right = width - margin - 4;
    if (bottom <= top || right <= left) return;
    const QRectF plot(QPointF(left, top), QPointF(right, bottom));

    // Value-axis caption above the axis labels.
    p.setPen(Qt::black);
    p.drawText(QRectF(margin, captionTop, labelWidth + 8, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ToQString(m.valueCaption()));

    // Grid and axis labels, one per division.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double y = plot.bottom() - plot.height() * static_cast<double>(i) / m.divisions();
        p.setPen(QPen(QColor(225, 225, 225), 1));
        if (i > 0) p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(QColor(60, 60, 60));
        p.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
        p.drawText(QRectF(margin, y - fm.height() / 2, labelWidth + 2, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(labels[i]));
    }

    // Bars: an equal share of the axis per point, the series side by side within it.
    const int points = m.pointCount();
    const int series = m.seriesCount();
    const double slot = plot.width() / points;
    const double group = slot * 0.72;
    const double barWidth = group / series;
    for (int pt = 0; pt < points; ++pt) {
        const double groupLeft = plot.left() + pt * slot + (slot - group) / 2;
        for (int s = 0; s < series; ++s) {
            const double value = m.value(s, pt);
            const double scale = m.scaleMaximum();
            // A bar at or above the scale maximum reaches the top of the plot and no further.
            const double share = value >= scale ? 1.0 : value / scale;
            const double h = plot.height() * share;
            const QRectF bar(groupLeft + s * barWidth, plot.bottom() - h, barWidth, h);
            if (h > 0) {
                const QColor colour = ToQColor(m.seriesColour(s));
                p.setPen(QPen(colour, 1));
                p.setBrush(colour);
                p.drawRect(bar);
            }
            if (m.beyondScale(s, pt)) PaintBreakMark(p, bar);
            // Every bar carries its value, above it; a cut bar's value is the only true measure of it.
            p.setPen(Qt::black);
            p.drawText(QRectF(bar.center().x() - slot / 2, bar.top() - fm.height() - 1, slot, fm.height()),
                       Qt::AlignHCenter | Qt::AlignBottom, ToQString(m.valueText(s, pt)));
        }
    }

    // Axes on top of the bars.
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    // Point labels, wrapped within their share of the axis.
    p.setPen(Qt::black);
    for (int pt = 0; pt < points; ++pt) {
        const QRectF box(plot.left() + pt * slot, plot.bottom() + 4, slot, pointLabelHeight - 4);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ToQString(m.pointLabel(pt)));
    }
    if (!m.categoryCaption().empty())
        p.drawText(QRectF(plot.left(), plot.bottom() + pointLabelHeight, plot.width(), categoryHeight),
                   Qt::AlignCenter, ToQString(m.categoryCaption()));
}

namespace {

void PaintPanel(QPainter& p, const ReportChart::Panel& panel, const std::vector<std::string>& categories,
                const QRectF& area, const QFont& font) {
    const QFontMetricsF fm(font);
    const double line = fm.height();
    const ValueAxis axis = FitValueAxis(panel.values);
    const std::vector<double> ticks = axis.ticks();
    double tickWidth = 0;
    for (const double tick : ticks)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(ToQString(ToText(tick))));

    QFont heading = font;
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignCenter,
               ToQString(panel.quantity + "（" + panel.unit + "）"));
    p.setFont(font);

    // A line of room above and below the plot for the labels of the tallest and the deepest bars; two
    // lines under it for the categories.
    const QRectF plot(QPointF(area.left() + tickWidth + 8, area.top() + 2.2 * line),
                      QPointF(area.right() - 4, area.bottom() - 3.2 * line));
    if (plot.width() <= 0 || plot.height() <= 0) return;
    const auto yOf = [&](double v) {
        return plot.bottom() - plot.height() * (v - axis.minimum) / (axis.maximum - axis.minimum);
    };
    for (const double tick : ticks) {
        const double y = yOf(tick);
        p.setPen(QPen(tick == 0 ? QColor(60, 60, 60) : QColor(220, 220, 220), tick == 0 ? 1.2 : 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(QColor(60, 60, 60));
        p.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
        p.drawText(QRectF(area.left(), y - line / 2, tickWidth + 2, line), Qt::AlignRight | Qt::AlignVCenter,
                   ToQString(ToText(tick)));
    }
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    const std::size_t count = std::max<std::size_t>(1, categories.size());
    const double slot = plot.width() / static_cast<double>(count);
    const QColor colour = ToQColor(panel.colour);
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const double centre = plot.left() + (static_cast<double>(i) + 0.5) * slot;
        const double v = i < panel.values.size() ? panel.values[i] : std::nan("");
        const double zero = yOf(0);
        QString label = QStringLiteral("—");
        QRectF labelBox(centre - slot / 2, zero - line - 1, slot, line);
        if (std::isfinite(v)) {
            const QRectF bar(QPointF(centre - slot * 0.3, std::min(zero, yOf(v))),
                             QPointF(centre + slot * 0.3, std::max(zero, yOf(v))));
            p.setPen(QPen(colour.darker(130), 1));
            p.setBrush(colour);
            p.drawRect(bar);
            label = ToQString(ToText(Round(v, 2)));
            labelBox.moveTop(v < 0 ? bar.bottom() + 1 : bar.top() - line - 1);
        }
        p.setPen(Qt::black);
        p.drawText(labelBox, Qt::AlignHCenter | Qt::AlignVCenter, label);
        p.drawText(QRectF(centre - slot / 2, plot.bottom() + 1.2 * line, slot, 2 * line),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ToQString(categories[i]));
    }
}

} // namespace

void PaintReportChart(QPainter& p, const ReportChart& chart, const QRectF& area, const QFont& font) {
    const QPainterSaver saved(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int columns = std::max(1, chart.columns);
    const int rows = std::max<int>(1, (static_cast<int>(chart.panels.size()) + columns - 1) / columns);
    const double width = area.width() / columns, height = area.height() / rows;
    for (std::size_t i = 0; i < chart.panels.size(); ++i) {
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        const QRectF cell(area.left() + column * width, area.top() + row * height, width, height);
        PaintPanel(p, chart.panels[i], chart.categories, cell.adjusted(6, 6, -6, -6), font);
    }
}
