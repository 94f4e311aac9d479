/*
 * Drawing helpers for the explanatory pictures, each working on the caller's QPainter: a framed
 * sheet, holes, a charged hole in side view, dimension and angle marks, hatched rock, centred
 * text, wrapped paragraphs, a legend and a proportional table. Each helper that changes the pen,
 * brush or font saves and restores the painter around that change, so the helpers can be called in
 * any order. Text sizes are given in pixels and go through Font.
 */
#include "ui/drawing_kit.h"

#include "ui/appearance.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numeric>

namespace kit {

// UiFont takes a whole size, so 12.5 px becomes 13 (lround rounds halves away from zero).
QFont Font(double pixels, bool bold) {
    return UiFont(static_cast<int>(std::lround(pixels)), bold);
}

// The border is inset half a pixel so the 1 px line falls on whole pixels. The usable area lies 6
// px inside the box, with 22 px taken off the bottom when there is a caption: a 200×100 box with a
// caption leaves (6,6) to (194,72).
QRectF Paper(QPainter& painter, const QRectF& box, const QString& caption) {
    painter.save();
    painter.setPen(QPen(QColor(0x9a, 0xa8, 0xb4), 1.0));
    painter.setBrush(Qt::white);
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
    QRectF area = box.adjusted(6, 6, -6, -6);
    if (!caption.isEmpty()) {
        const double height = 22;
        Text(painter, QPointF(box.center().x(), box.bottom() - 4 - height / 2), caption, 13, kInk, true);
        area.setBottom(area.bottom() - height);
    }
    return area;
}

// The order number sits up and to the right of the hole, 6 px clear horizontally and 4 px clear
// vertically.
void ChargedHole(QPainter& painter, QPointF centre, double radius, const QString& order) {
    painter.save();
    painter.setPen(QPen(kInk, 1.0));
    painter.setBrush(kInk);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
    if (!order.isEmpty()) Text(painter, centre + QPointF(radius + 6, -radius - 4), order, 11, kCharge, true);
}

void EmptyHole(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    painter.setPen(QPen(kInk, 1.6));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

// chargedFraction counts from the bottom: 0.25 on a hole from (0,0) to (0,100) puts the charge top
// at (0,75), dashed above, thick below.
void HoleSide(QPainter& painter, QPointF collar, QPointF bottom, double chargedFraction) {
    painter.save();
    const QPointF chargeTop = bottom + (collar - bottom) * chargedFraction;
    painter.setPen(QPen(kInk, 1.2, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(collar, chargeTop);
    painter.setPen(QPen(kCharge, 4.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(chargeTop, bottom);
    painter.restore();
}

namespace {
// Fills a 7 px long, 5 px wide triangle pointing away from `from`, in the pen's colour; a
// zero-length line draws nothing, which avoids dividing by zero.
void Arrowhead(QPainter& painter, QPointF tip, QPointF from) {
    const QLineF line(tip, from);
    const double length = line.length();
    if (length <= 0) return;
    const QPointF unit = (from - tip) / length;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF base = tip + unit * 7.0;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + normal * 2.5);
    head.lineTo(base - normal * 2.5);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}
} // namespace

// Offset moves the dimension line along the normal (unit.y, -unit.x), which points up for a
// left-to-right segment. Extension lines start 2 px off the measured points and run 4 px past the
// dimension line. The text sits 9 px further out on the same side.
void Dimension(QPainter& painter, QPointF a, QPointF b, const QString& text, double offset) {
    painter.save();
    const QLineF line(a, b);
    const QPointF unit = (b - a) / line.length();
    const QPointF normal(unit.y(), -unit.x());
    const QPointF da = a + normal * offset;
    const QPointF db = b + normal * offset;
    painter.setPen(QPen(kDimension, 0.9));
    if (offset != 0.0) {
        painter.drawLine(a + normal * (offset > 0 ? 2.0 : -2.0), da + normal * (offset > 0 ? 4.0 : -4.0));
        painter.drawLine(b + normal * (offset > 0 ? 2.0 : -2.0), db + normal * (offset > 0 ? 4.0 : -4.0));
    }
    painter.drawLine(da, db);
    Arrowhead(painter, da, db);
    Arrowhead(painter, db, da);
    painter.restore();
    const double side = offset >= 0 ? 1.0 : -1.0;
    Text(painter, (da + db) / 2 + normal * side * 9.0, text, 12, kDimension);
}

// Follows drawArc's convention of degrees counter-clockwise from 3 o'clock, passed in sixteenths.
// The label sits on the bisector 11 px outside the arc, with y negated for screen coordinates:
// start 0, span 90 and radius 20 give roughly vertex + (21.9, -21.9).
void Angle(QPainter& painter, QPointF vertex, double radius, double startDegrees, double spanDegrees,
           const QString& text) {
    painter.save();
    painter.setPen(QPen(kDimension, 0.9));
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(vertex.x() - radius, vertex.y() - radius, 2 * radius, 2 * radius);
    painter.drawArc(circle, static_cast<int>(std::lround(startDegrees * 16)),
                    static_cast<int>(std::lround(spanDegrees * 16)));
    painter.restore();
    const double middle = (startDegrees + spanDegrees / 2) * M_PI / 180.0;
    const QPointF at = vertex + QPointF(std::cos(middle), -std::sin(middle)) * (radius + 11);
    Text(painter, at, text, 12, kDimension);
}

// Hatch strokes start 4 px from a and repeat every 7 px. Each runs depth along the normal and
// leans back by 0.7·depth against the direction from a to b.
void RockFace(QPainter& painter, QPointF a, QPointF b, double depth) {
    painter.save();
    painter.setPen(QPen(kInk, 1.6));
    painter.drawLine(a, b);
    const QLineF line(a, b);
    const QPointF unit = (b - a) / line.length();
    const QPointF normal(unit.y(), -unit.x());
    painter.setPen(QPen(kRock, 0.8));
    for (double t = 4; t < line.length(); t += 7) {
        const QPointF p = a + unit * t;
        painter.drawLine(p, p + normal * depth - unit * depth * 0.7);
    }
    painter.restore();
}

// Centres the text on the point inside an 800 px wide box that is one font line high.
void Text(QPainter& painter, QPointF centre, const QString& text, double pixels, const QColor& colour,
          bool bold) {
    painter.save();
    painter.setFont(Font(pixels, bold));
    painter.setPen(colour);
    const QFontMetricsF metrics(painter.font());
    const QRectF bounds(centre.x() - 400, centre.y() - metrics.height() / 2, 800, metrics.height());
    painter.drawText(bounds, Qt::AlignCenter, text);
    painter.restore();
}

// Each paragraph wraps to the area's width and starts below the measured height of the one before,
// plus a gap of 0.3 × pixels (3.6 px at 12). The height returned includes the gap after the last
// paragraph.
double Paragraphs(QPainter& painter, const QRectF& area, std::span<const QString> paragraphs, double pixels,
                  const QColor& colour) {
    painter.save();
    painter.setFont(Font(pixels));
    painter.setPen(colour);
    double top = area.top();
    for (const QString& paragraph : paragraphs) {
        const QRectF rect(area.left(), top, area.width(), area.bottom() - top);
        const QRectF used =
            painter.boundingRect(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, paragraph);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, paragraph);
        top += used.height() + pixels * 0.3;
    }
    painter.restore();
    return top - area.top();
}

void CentreLine(QPainter& painter, QPointF a, QPointF b) {
    painter.save();
    painter.setPen(QPen(kRock, 0.8, Qt::DashDotLine));
    painter.drawLine(a, b);
    painter.restore();
}

// One row centred 7 px below topLeft: each symbol takes 14 px (the order digit 12), and each
// caption takes its advance plus 14 px; the baseline at middle + ascent/2 − 1 centres the captions
// on the symbols.
void HoleLegend(QPainter& painter, QPointF topLeft, bool withOrder) {
    painter.save();
    const QFont font = Font(12);
    const QFontMetricsF metrics(font);
    double x = topLeft.x();
    const double middle = topLeft.y() + 7;
    auto label = [&](const QString& text) {
        painter.setFont(font);
        painter.setPen(kInk);
        painter.drawText(QPointF(x, middle + metrics.ascent() / 2 - 1), text);
        x += metrics.horizontalAdvance(text) + 14;
    };
    ChargedHole(painter, QPointF(x + 5, middle), 4.5);
    x += 14;
    label(QStringLiteral("装药眼"));
    EmptyHole(painter, QPointF(x + 5, middle), 4.5);
    x += 14;
    label(QStringLiteral("空眼（不装药）"));
    if (withOrder) {
        Text(painter, QPointF(x + 4, middle), QStringLiteral("1"), 11, kCharge, true);
        x += 12;
        label(QStringLiteral("起爆顺序"));
    }
    painter.restore();
}

// Column and row sizes are relative weights scaled to fill the area: columns {1, 3} over 200 px
// put the first inner edge at left + 50. Cells are drawn one by one from their spans, so
// neighbouring borders fall on the same pixel.
void Table(QPainter& painter, const QRectF& area, std::span<const double> columns,
           std::span<const double> rows, std::span<const Cell> cells, double pixels) {
    const double columnTotal = std::accumulate(columns.begin(), columns.end(), 0.0);
    const double rowTotal = std::accumulate(rows.begin(), rows.end(), 0.0);
    auto edge = [](std::span<const double> sizes, double total, double start, double length, int index) {
        const double before = std::accumulate(sizes.begin(), sizes.begin() + index, 0.0);
        return start + length * before / total;
    };
    painter.save();
    for (const Cell& cell : cells) {
        // Whole pixels plus a half keep the one-pixel rules sharp.
        const double left =
            std::floor(edge(columns, columnTotal, area.left(), area.width(), cell.column)) + 0.5;
        const double right =
            std::floor(edge(columns, columnTotal, area.left(), area.width(), cell.column + cell.columnSpan)) +
            0.5;
        const double top = std::floor(edge(rows, rowTotal, area.top(), area.height(), cell.row)) + 0.5;
        const double bottom =
            std::floor(edge(rows, rowTotal, area.top(), area.height(), cell.row + cell.rowSpan)) + 0.5;
        const QRectF rect(QPointF(left, top), QPointF(right, bottom));
        painter.setPen(QPen(kInk, 1.0));
        painter.setBrush(cell.header ? QBrush(kHeader) : QBrush(Qt::white));
        painter.drawRect(rect);
        painter.setFont(Font(pixels, cell.header));
        painter.drawText(rect.adjusted(4, 1, -4, -1), Qt::AlignCenter | Qt::TextWordWrap, cell.text);
    }
    painter.restore();
}

} // namespace kit
