/*
 * Paints the start window's background and the program's icon in code. Each public function saves
 * the painter, maps a fixed sheet (970 × 415 for the background, 64 × 64 for the icon) onto the
 * box through OnSheet, and restores the painter at its end, so all coordinates here are sheet
 * pixels and the caller's transform and pen come back unchanged. The background is painted back to
 * front: grid paper, rock hatching, the tunnel and its lining, centre lines, holes, dimensions,
 * two panels and a footer band, each layer covering the ones before.
 */
#include "ui/program_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <numbers>

namespace {

// QColor ignores the alpha in rgb; the opacity, from 0 to 1, sets it instead.
QColor Colour(QRgb rgb, double opacity = 1.0) {
    QColor colour(rgb);
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// A pen whose dashes are given in pixels of the sheet (Qt counts them in pen widths).
QPen Pen(const QColor& colour, double width, std::initializer_list<double> dashes = {}) {
    QPen pen(colour, width);
    // Flat caps keep each dash exactly as long as the pattern says.
    pen.setCapStyle(Qt::FlatCap);
    if (dashes.size() > 0) {
        QList<qreal> pattern;
        for (double dash : dashes)
            pattern << dash / width;
        pen.setDashPattern(pattern);
    }
    return pen;
}

// Draws `sheet` (width × height) stretched over the box.
void OnSheet(QPainter& painter, const QRectF& box, QSizeF sheet) {
    painter.translate(box.topLeft());
    // Width and height scale separately, so a box with other proportions than the sheet stretches
    // the drawing; the transform stays on the painter until the caller restores it.
    painter.scale(box.width() / sheet.width(), box.height() / sheet.height());
}

QPointF Polar(QPointF centre, double radius, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // y is negated because Qt's y axis points down: 90° lies straight above the centre, and angles
    // turn anticlockwise on screen.
    return centre + QPointF(radius * std::cos(radians), -radius * std::sin(radians));
}

void Disc(QPainter& painter, QPointF centre, double radius, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

// Drawing paper: a fine grid every 10 px, a stronger one every 50 px.
void GridPaper(QPainter& painter, QSizeF sheet) {
    QLinearGradient paper(0, 0, 0, sheet.height());
    paper.setColorAt(0, QColor(0xf5, 0xf8, 0xfb));
    paper.setColorAt(1, QColor(0xe2, 0xea, 0xf1));
    painter.fillRect(QRectF(QPointF(0, 0), sheet), paper);
    // The minor lines are drawn in the first pass and the major ones over them in the second; a
    // multiple of 50 is drawn only as major. Lines start at 10, so the sheet's edges get none.
    for (const bool major : {false, true}) {
        painter.setPen(major ? Pen(QColor(0xd0, 0xdb, 0xe5), 0.9) : Pen(QColor(0xdf, 0xe7, 0xee), 0.6));
        for (int x = 10; x < sheet.width(); x += 10)
            if ((x % 50 == 0) == major) painter.drawLine(QLineF(x, 0, x, sheet.height()));
        for (int y = 10; y < sheet.height(); y += 10)
            if ((y % 50 == 0) == major) painter.drawLine(QLineF(0, y, sheet.width(), y));
    }
}

// The tunnel's outline: a half circle over slightly curved walls and a floor; `inset` moves it inwards.
QPainterPath TunnelOutline(double inset) {
    const QPointF centre(455, 172);
    const double radius = 128 - inset;
    QPainterPath path(QPointF(centre.x() - radius, centre.y()));
    // Starts at the arch's left end and sweeps −180° from 180°, clockwise on screen over the top,
    // to the right end at x = 583 − inset.
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 180, -180);
    // Inset 14 gives a radius of 114 and a foot at 283.8. The left wall mirrors the right about x
    // = 455 (325 + 585 = 910) and ends at 327 + inset, the arch's start, where the path closes.
    const double foot = 288 - inset * 0.3;
    path.quadTo(585 - inset, 242, 575 - inset, foot);
    path.quadTo(455, 322 - inset, 335 + inset, foot);
    path.quadTo(325 + inset, 242, 327 + inset, 172);
    path.closeSubpath();
    return path;
}

void Rock(QPainter& painter) {
    const QPointF centre(455, 172);
    painter.setPen(Pen(QColor(0x9f, 0xb2, 0xc2), 1));
    // Hatching outside the arch, slanted a little against the radius.
    for (int degrees = 180; degrees >= 0; degrees -= 5)
        painter.drawLine(Polar(centre, 131, degrees), Polar(centre, 147, degrees - 3.43));
    // And outside both walls, which lean out towards the floor.
    for (int y = 180; y < 288; y += 9) {
        // x grows as dy² / 1683 from 324: 324.04 at y = 180, about 330.8 at the last stroke, y =
        // 279; 910 − x mirrors each stroke about x = 455 for the right wall.
        const double dy = y - centre.y();
        const double x = 324 + dy * dy / 1683;
        painter.drawLine(QLineF(x, y, x - 14, y - 9));
        painter.drawLine(QLineF(910 - x, y, 924 - x, y - 9));
    }
}

void Holes(QPainter& painter) {
    const QColor hole = Colour(0x2f5d80, 0.6);
    // 16 contour holes, k = 0 to 15 in 12° steps from 180° to 0°, 119 px from the centre, inside
    // the 128 px arch.
    const QPointF centre(455, 172);
    for (int k = 0; k <= 15; ++k) // contour holes along the arch
        Disc(painter, Polar(centre, 119, 180 - 12 * k), 3, hole);
    for (int k = 1; k <= 3; ++k) { // and down the walls
        // Three holes per wall at y 202, 232 and 262, each 1.5 px further in than the one above,
        // mirrored about x = 455 (336 + 574 = 910).
        Disc(painter, QPointF(336 + 1.5 * k, 172 + 30 * k), 3, hole);
        Disc(painter, QPointF(574 - 1.5 * k, 172 + 30 * k), 3, hole);
    }
    for (int k = -4; k <= 4; ++k) // floor holes
        Disc(painter, QPointF(455 + 26 * k, 292 - 1.2 * std::abs(k)), 3, hole);
    // The easer rings centre 6 px below the arch's centre: 11 holes at 88 px in 18° steps and 7 at
    // 52 px in 30° steps, each from 180° to 0°.
    const QPointF inner(455, 178);
    for (int k = 0; k <= 10; ++k) // the two rings of easer holes
        Disc(painter, Polar(inner, 88, 180 - 18 * k), 3, hole);
    for (int k = 0; k <= 6; ++k)
        Disc(painter, Polar(inner, 52, 180 - 30 * k), 3, hole);
    for (const double y : {212.0, 250.0})
        for (const double x : {365.0, 395.0, 515.0, 545.0})
            Disc(painter, QPointF(x, y), 3, hole);
    // The cut: six holes in a dashed frame.
    for (const double y : {188.0, 216.0, 244.0})
        for (const double x : {442.0, 468.0})
            Disc(painter, QPointF(x, y), 3.6, Colour(0xb5573f, 0.75));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Pen(Colour(0xb5573f, 0.5), 1, {4, 3}));
    // The frame encloses the cut holes at x 442 and 468, y 188 to 244, with at least 12 px between
    // each hole's centre and the frame.
    painter.drawRect(QRectF(427, 176, 56, 82));
}

void Dimensions(QPainter& painter) {
    const QColor ink = Colour(0x5d84a3, 0.8);
    painter.setPen(Pen(ink, 0.9, {2, 3}));
    // The extension lines stand at x 327 and 583, 256 px apart, twice the arch's 128 px radius.
    painter.drawLine(QLineF(327, 178, 327, 324));
    painter.drawLine(QLineF(583, 178, 583, 324));
    painter.setPen(Pen(ink, 0.9));
    painter.drawLine(QLineF(327, 318, 583, 318));
    // The end lies 90.5 px left and up of the centre; 90.5 × √2 ≈ 128, so the line meets the arch
    // at 135°.
    painter.drawLine(QLineF(455, 172, 364.5, 81.5)); // the radius
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Each arrowhead's tip touches its extension line, with an 8 px long, 6 px wide head pointing
    // outwards.
    painter.drawPolygon(QPolygonF({{327, 318}, {335, 315}, {335, 321}}));
    painter.drawPolygon(QPolygonF({{583, 318}, {575, 315}, {575, 321}}));
    Disc(painter, QPointF(455, 172), 2.5, QColor(0x5d, 0x84, 0xa3));
}

void Panel(QPainter& painter, const QRectF& rect) {
    painter.setPen(Pen(QColor(0xc3, 0xd1, 0xdd), 1));
    painter.setBrush(Colour(0xffffff, 0.6));
    painter.drawRoundedRect(rect, 6, 6);
}

} // namespace

void DrawStartBackground(QPainter& painter, const QRectF& box) {
    const QSizeF sheet(970, 415);
    painter.save();
    OnSheet(painter, box, sheet);
    GridPaper(painter, sheet);
    Rock(painter);
    painter.setPen(Pen(Colour(0x2f5d80, 0.7), 2));
    painter.setBrush(Colour(0xf9fbfd, 0.85));
    painter.drawPath(TunnelOutline(0));
    painter.setPen(Pen(Colour(0x5d84a3, 0.6), 1, {10, 3, 2, 3})); // the lining's inner face
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(TunnelOutline(14));
    painter.setPen(Pen(QColor(0x8e, 0xa3, 0xb5), 0.8, {14, 3, 2, 3})); // centre lines
    painter.drawLine(QLineF(455, 4, 455, 332));
    painter.drawLine(QLineF(287, 172, 623, 172));
    Holes(painter);
    Dimensions(painter);
    Panel(painter, QRectF(12, 90, 152, 210));
    Panel(painter, QRectF(744, 26, 216, 294));
    // The footer band covers the sheet's last 87 px, from y 328 down to 415.
    painter.fillRect(QRectF(0, 328, sheet.width(), 87), Colour(0xd3dee8, 0.55)); // the footer band
    painter.setPen(Pen(QColor(0xb7, 0xc7, 0xd5), 1));
    painter.drawLine(QLineF(0, 328, sheet.width(), 328));
    painter.restore();
}

void DrawProgramIcon(QPainter& painter, const QRectF& box) {
    painter.save();
    OnSheet(painter, box, QSizeF(64, 64));
    painter.setPen(Qt::NoPen);
    QLinearGradient sky(0, 2, 0, 62);
    sky.setColorAt(0, QColor(0x2f, 0x6f, 0x9f));
    sky.setColorAt(1, QColor(0x1b, 0x44, 0x68));
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The mountain, down to the rounded foot of the square.
    QPainterPath mountain(QPointF(2, 36));
    for (const QPointF p :
         {QPointF(18, 20), QPointF(28, 27), QPointF(44, 12), QPointF(62, 30), QPointF(62, 50)})
        mountain.lineTo(p);
    // A −90° sweep from 0° runs from (62, 50) to (50, 62), rounding the corner with the square's
    // own 12 px radius; the second arc runs from (14, 62) to (2, 50), and closeSubpath climbs back
    // to (2, 36).
    mountain.arcTo(QRectF(38, 38, 24, 24), 0, -90);
    mountain.lineTo(14, 62);
    mountain.arcTo(QRectF(2, 38, 24, 24), 270, -90);
    mountain.closeSubpath();
    painter.setBrush(QColor(0x4a, 0x81, 0xad));
    painter.drawPath(mountain);

    // The portal and its opening: each a half circle on two upright sides.
    const auto arch = [](double left, double top, double radius) {
        QPainterPath path(QPointF(left, 62));
        path.lineTo(left, top + radius);
        path.arcTo(QRectF(left, top, 2 * radius, 2 * radius), 180, -180);
        path.lineTo(left + 2 * radius, 62);
        path.closeSubpath();
        return path;
    };
    painter.setBrush(Qt::white);
    // The portal spans x 14 to 50, the opening x 20 to 44, both centred on x = 32, so the white
    // portal shows as a band 6 px wide at the sides and 7 px at the top.
    painter.drawPath(arch(14, 18, 18));
    painter.setBrush(QColor(0x15, 0x33, 0x4f));
    painter.drawPath(arch(20, 25, 12));

    // Four orange discs in a diamond about (32, 45), inside the dark opening.
    for (const QPointF hole : {QPointF(32, 38), QPointF(26.5, 45), QPointF(37.5, 45), QPointF(32, 52)})
        Disc(painter, hole, 2.2, QColor(0xf2, 0xa3, 0x3a));
    painter.restore();
}
