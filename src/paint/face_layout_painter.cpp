/*
 * Draws a tunnel face's hole layout with QPainter: outline, cut zone, typed hole symbols, numbered
 * labels, dimensions, section traces, legend and scale bar. It also draws sections along the holes
 * and each hole's charging, and renders the face to PNG and SVG. FaceTransform maps profile metres
 * (x centred, y up from the floor) to pixels. PaintFaceLayout, FaceSymbolBoxes, FaceLabels and
 * CutDetailView each rebuild that transform from the layout, area and view they are given, so
 * their positions agree only for identical arguments. Each public painter saves the painter state
 * on entry and restores it before returning.
 */
#include "paint/face_layout_painter.h"

#include "calc/numeric.h"

#include "paint/qt_types.h"
#include "paint/svg_device.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

using namespace FaceLayout;

namespace {

constexpr double kMargin = 1.0; // metres below the floor for the section's number and the floor's dimension
constexpr double kTop = 0.5;    // metres above the crown for the number of the section along the centre line
constexpr double kSide = 0.8;   // metres beside the walls for the section's numbers and the height
// Pixels beside the face for the dimension texts, and at the foot for the scale bar.
constexpr double kSideRoom = 115;
constexpr double kPrintSideRoom = 80;
constexpr double kFootRoom = 30;
constexpr double kHoleRadius = 4.5; // pixels: holes stay readable however far the view zooms out

// Indexed by a hole type's integer value. Symbol, PaintSection and Legend's loop over types 0 to 3
// all rely on exactly four types numbered that way.
const std::array<QColor, 4> kHoleColours = {QColor(210, 0, 0), QColor(0, 140, 0), QColor(0, 70, 200),
                                            QColor(170, 0, 170)};

// One shape per hole type, so that the pattern reads in black and white too.
void Symbol(QPainter& p, HoleType type, QPointF at, double r) {
    // Filled with the type's colour and outlined in a darker shade of it.
    p.setPen(QPen(kHoleColours[static_cast<int>(type)].darker(130), 1));
    p.setBrush(kHoleColours[static_cast<int>(type)]);
    switch (type) {
    case HoleType::Cut:
        // A diamond with a half-diagonal of 1.3 r reaches as far as the 1.3 r boxes that
        // FaceSymbolBoxes reserves round every hole.
        p.drawPolygon(QPolygonF({at + QPointF(0, -r * 1.3), at + QPointF(r * 1.3, 0),
                                 at + QPointF(0, r * 1.3), at + QPointF(-r * 1.3, 0)}));
        break;
    case HoleType::Auxiliary:
        p.drawEllipse(at, r, r);
        break;
    case HoleType::Perimeter:
        p.drawRect(QRectF(at - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        break;
    case HoleType::Floor:
        p.drawPolygon(
            QPolygonF({at + QPointF(0, -r * 1.2), at + QPointF(r * 1.2, r), at + QPointF(-r * 1.2, r)}));
        break;
    }
}

// An unfilled black ring of 1.4 r, so an empty hole encloses the space a charged hole's symbol
// would take.
void EmptySymbol(QPainter& p, QPointF at, double r) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, r * 1.4, r * 1.4);
}

// Always three decimals, e.g. 4.5 becomes "4.500 m".
QString Metres(double value) {
    return QString::number(value, 'f', 3) + QStringLiteral(" m");
}

// Where a dimension's text stands: beside the middle of the line, below a horizontal one, right of a
// vertical one (left of it, `before`).
QRectF DimensionTextBox(QPointF a, QPointF b, bool vertical, bool before = false) {
    const QPointF middle = (a + b) / 2;
    // Horizontal: 160 px wide, centred, starting 4 px below the line, since pixel y grows
    // downward. Vertical: 120 px starting 6 px to the right, or 124 px ending 6 px to the left.
    if (!vertical) return {middle.x() - 80, middle.y() + 4, 160, 20};
    return before ? QRectF(middle.x() - 130, middle.y() - 10, 124, 20)
                  : QRectF(middle.x() + 6, middle.y() - 10, 120, 20);
}

// A dimension line between two points with end ticks and its text beside the middle.
void Dimension(QPainter& p, QPointF a, QPointF b, const QString& text, bool vertical, bool before = false) {
    p.setPen(QPen(QColor(0, 120, 140), 1));
    p.drawLine(a, b);
    // The ticks stand across the line: horizontal ticks for a vertical dimension, vertical ticks
    // for a horizontal one.
    const QPointF tick = vertical ? QPointF(5, 0) : QPointF(0, 5);
    p.drawLine(a - tick, a + tick);
    p.drawLine(b - tick, b + tick);
    p.drawText(DimensionTextBox(a, b, vertical, before),
               (vertical ? (before ? Qt::AlignRight : Qt::AlignLeft) : Qt::AlignHCenter) | Qt::AlignVCenter,
               text);
}

// The face's main dimensions: the floor's width B, the height H and the walls' height h.
struct FaceDimension {
    QPointF a, b;
    QString text;
    bool vertical = false;
    bool before = false;
};

// Placed in metres. B runs 0.75 m below the floor, inside the kMargin room. H runs from the floor
// (y = 0) to the crown, kSide − 0.1 m beyond the right wall. h runs 0.5 m beyond the left wall and
// appears only for a positive wall height.
std::vector<FaceDimension> FaceDimensions(const Profile& p, const QTransform& t) {
    const double half = p.floorWidth / 2;
    std::vector<FaceDimension> dimensions = {{t.map(QPointF(-half, -0.75)), t.map(QPointF(half, -0.75)),
                                              QStringLiteral("B = ") + Metres(p.floorWidth)},
                                             {t.map(QPointF(half + kSide - 0.1, 0)),
                                              t.map(QPointF(half + kSide - 0.1, p.height)),
                                              QStringLiteral("H = ") + Metres(p.height), true}};
    if (p.wallHeight > 0)
        dimensions.push_back({t.map(QPointF(-half - 0.5, 0)), t.map(QPointF(-half - 0.5, p.wallHeight)),
                              QStringLiteral("h = ") + Metres(p.wallHeight), true, true});
    return dimensions;
}

// What the legend says under the hole types: what the numbers are, and where the cut is enlarged.
QStringList LegendNotes(const Layout& layout, const FaceView& view) {
    // The first note names what the hole numbers are, which depends on view.times, the same switch
    // the caller uses to fill view.firing.
    QStringList notes{view.times ? QStringLiteral("数字：起爆时间（ms）") : QStringLiteral("数字：雷管段别")};
    notes.push_back(QStringLiteral("炮眼密处同段只标部分"));
    const bool cut = std::any_of(layout.holes.begin(), layout.holes.end(),
                                 [](const Hole& h) { return h.type == HoleType::Cut; });
    // The pointer to the enlarged cut appears only in print, only when there are cut holes, and
    // only at zoom exactly 1, i.e. on the full face, not on the enlargement itself.
    if (view.print && cut && view.zoom == 1) notes.push_back(QStringLiteral("掏槽区放大见掏槽区大样图"));
    return notes;
}

constexpr double kLegendLine = 20;
constexpr QPointF kLegendAt(10, 10);

// In print the legend is two rows at the foot, under the drawing, so that it covers no hole of a face
// that fills the picture; on screen it sits in the top corners, where the user can pan the face away.
double FootRoom(const FaceView& view) {
    // E.g. in print 30 + 2 × 20 + 4 = 74 px are kept free at the foot.
    return view.print ? kFootRoom + 2 * kLegendLine + 4 : kFootRoom;
}

// The hole types at the top left (in print: the first row at the foot).
QRectF LegendBox(const Layout& layout, const FaceView& view, const QRectF& area) {
    if (view.print)
        return {area.left() + 10, area.bottom() - FootRoom(view) + 4, area.width() - 20, kLegendLine};
    // One 20 px row per hole type, plus one for empty holes when there are any; this must match
    // the rows Legend draws.
    const double lines = 4 + (layout.emptyHoles.empty() ? 0 : 1);
    return {area.topLeft() + kLegendAt, QSizeF(180, lines * kLegendLine)};
}

// What the numbers are at the top right (in print: the second row at the foot, right of the scale bar).
QRectF NotesBox(const Layout& layout, const FaceView& view, const QRectF& area) {
    // Measured with UiFont(12), the font PaintFaceLayout sets before Legend. FaceLabels treats
    // this box as taken, so it has to cover the text actually drawn.
    const QStringList notes = LegendNotes(layout, view);
    const QFontMetricsF metrics(UiFont(12));
    if (view.print) {
        const QRectF types = LegendBox(layout, view, area);
        // The notes join into one line just under the types row, as wide as that joined text.
        return {types.left(), types.bottom(), metrics.horizontalAdvance(notes.join(QStringLiteral("；"))),
                kLegendLine};
    }
    double width = 0;
    for (const QString& note : notes)
        width = std::max(width, metrics.horizontalAdvance(note));
    // Right-aligned with a 10 px margin, as wide as the widest note, one row per note.
    return {area.right() - 10 - width, area.top() + kLegendAt.y(), width,
            kLegendLine * static_cast<double>(notes.size())};
}

void Legend(QPainter& p, const Layout& layout, const FaceView& view, const QRectF& area) {
    // Holes per type, indexed like kHoleColours.
    std::array<int, 4> counts{};
    for (const Hole& h : layout.holes)
        ++counts[static_cast<int>(h.type)];
    // Each entry pairs a symbol-drawing function with its text, so the empty-hole entry joins the
    // four types without a special case in the drawing loop.
    std::vector<std::pair<std::function<void(QPointF)>, QString>> items;
    for (int type = 0; type < 4; ++type)
        items.emplace_back(
            [&p, type](QPointF at) { Symbol(p, static_cast<HoleType>(type), at, kHoleRadius); },
            ToQString(TypeName(static_cast<HoleType>(type))) + QStringLiteral("  %1个").arg(counts[type]));
    if (!layout.emptyHoles.empty())
        items.emplace_back([&p](QPointF at) { EmptySymbol(p, at, kHoleRadius); },
                           QStringLiteral("空孔（不装药）  %1个").arg(layout.emptyHoles.size()));
    const QRectF types = LegendBox(layout, view, area), notes = NotesBox(layout, view, area);
    // On white on screen: a zoomed view has holes behind.
    if (!view.print)
        for (const QRectF& box : {types, notes})
            p.fillRect(box.adjusted(-4, -2, 4, 2), QColor(255, 255, 255, 230));
    const QFontMetricsF metrics(p.font());
    QPointF at = types.topLeft();
    for (const auto& [symbol, text] : items) {
        symbol(at + QPointF(8, 9));
        p.setPen(Qt::black);
        p.drawText(QRectF(at.x() + 22, at.y(), 180, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Print lays the items out in one row, each advancing by symbol, text width and an 18 px
        // gap. The screen stacks them one 20 px row apart.
        at += view.print ? QPointF(22 + metrics.horizontalAdvance(text) + 18, 0) : QPointF(0, kLegendLine);
    }
    p.setPen(Qt::black);
    if (view.print) {
        p.drawText(notes, Qt::AlignLeft | Qt::AlignVCenter,
                   LegendNotes(layout, view).join(QStringLiteral("；")));
        return;
    }
    QRectF line = notes;
    for (const QString& note : LegendNotes(layout, view)) {
        p.drawText(QRectF(line.topLeft(), QSizeF(line.width(), 18)), Qt::AlignRight | Qt::AlignVCenter, note);
        line.translate(0, kLegendLine);
    }
}

// On screen the symbol follows a 0.02 m radius once that exceeds 4.5 px, e.g. 500 px per metre
// gives 10 px. In print the size is fixed.
constexpr double kPrintHoleRadius = 3; // pixels at 96 per inch: 1.6 mm across on paper
double SymbolRadius(const FaceView& view, double scale) {
    return view.print ? kPrintHoleRadius : std::max(kHoleRadius, 0.02 * scale);
}

QFont LabelFont(const FaceView& view) {
    return UiFont(view.print ? 9 : 10);
}

// A square of side 2 × halfSize centred on `at`.
QRectF SymbolBox(QPointF at, double halfSize) {
    return {at - QPointF(halfSize, halfSize), QSizeF(2 * halfSize, 2 * halfSize)};
}

// Every drawing: saved state (restored at its end), smooth, on white, within its area.
void Begin(QPainter& painter, const QRectF& area) {
    // Unbalanced save: each caller must call restore on every return path, as PaintFaceLayout does
    // on its error path too.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);
}

// A bar of 1, 2 or 5 times a power of ten metres, about a tenth of the picture wide.
void ScaleBar(QPainter& p, double pixelsPerMetre, QPointF at, double width) {
    // Worked example: width 1000 px at 50 px per metre gives wanted = 2.5 m. The power of ten is
    // 1. Then 2 ≤ 2.5 but 5 > 2.5, so the bar is 2 m, i.e. 100 px: a black half and a white half.
    const double wanted = width / 8 / pixelsPerMetre;
    const double power = std::pow(10, std::floor(std::log10(wanted)));
    double metres = power;
    for (const double step : {2.0, 5.0})
        if (power * step <= wanted) metres = power * step;
    const double length = metres * pixelsPerMetre;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(at.x(), at.y() - 4, length / 2, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(at.x() + length / 2, at.y() - 4, length / 2, 4));
    p.drawText(QRectF(at.x() - 20, at.y() + 2, 40, 16), Qt::AlignCenter, QStringLiteral("0"));
    p.drawText(QRectF(at.x() + length - 40, at.y() + 2, 80, 16), Qt::AlignCenter,
               QString::number(metres) + QStringLiteral(" m"));
}

} // namespace

QTransform FaceTransform(const Layout& layout, const QRectF& area, const FaceView& view) {
    const Profile& p = layout.profile;
    const double side = view.print ? kPrintSideRoom : kSideRoom;
    // The side room holds the dimension texts, and the foot holds the scale bar (and the legend in
    // print).
    const QRectF room = area.adjusted(side, 10, -side, -FootRoom(view));
    // The face's extent in metres: the floor plus kSide on each side, and the height plus kMargin
    // below and kTop above.
    const double width = p.floorWidth + 2 * kSide;
    const double height = p.height + kMargin + kTop;
    // The tighter of the two fits, floored at 1e-9 so the scale is never zero, then multiplied by
    // the zoom.
    const double scale = std::max(std::min(room.width() / width, room.height() / height), 1e-9) * view.zoom;
    const QPointF middle = room.center() + view.pan;
    QTransform t;
    t.translate(middle.x(), middle.y());
    // The negative y scale turns metres' upward y into pixels' downward y. Because the translation
    // comes first, m11() of the result is exactly `scale`.
    t.scale(scale, -scale);
    // Centres the vertical span from −kMargin to height + kTop. E.g. height 4 m: (4 + 0.5 − 1) / 2
    // = 1.75 m lands on the room's centre.
    t.translate(0, -(p.height + kTop - kMargin) / 2);
    return t;
}

void PaintFaceLayout(QPainter& painter, const Layout& layout, const QRectF& area, const FaceView& view) {
    Begin(painter, area);
    painter.setFont(UiFont(12));
    // An undrawable layout shows only its error text, and the painter state is restored before the
    // early return.
    if (!layout.drawable()) {
        painter.setPen(Qt::darkRed);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, ToQString(layout.error));
        painter.restore();
        return;
    }
    const QTransform t = FaceTransform(layout, area, view);
    const double scale = t.m11();
    const Profile& p = layout.profile;
    // In print a zoomed face stops above the legend rather than running on under it.
    if (view.print) painter.setClipRect(area.adjusted(0, 0, 0, -FootRoom(view)));

    // The outline with its exact arcs: in pixels the y axis turns, which keeps counter-clockwise angles.
    QPainterPath outline;
    // The path starts at the first segment's start, and each segment continues from where the
    // previous one ended.
    outline.moveTo(t.map(QPointF(p.outline.front().start.x, p.outline.front().start.y)));
    for (const Segment& s : p.outline) {
        if (!s.arc) {
            outline.lineTo(t.map(QPointF(s.end.x, s.end.y)));
            continue;
        }
        const QPointF centre = t.map(QPointF(s.centre.x, s.centre.y));
        const double r = s.radius * scale;
        // Segment angles are in radians, while arcTo takes degrees.
        outline.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r),
                      s.startAngle * 180 / std::numbers::pi, s.sweep * 180 / std::numbers::pi);
    }
    outline.closeSubpath(); // the floor
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(250, 248, 240));
    painter.drawPath(outline);

    // A zero-width or inverted cut zone draws nothing. Mapping the (left, top) and (right, bottom)
    // corners gives a top-left and bottom-right in pixels, because y flips.
    if (layout.cutZone.right > layout.cutZone.left) {
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(t.map(QPointF(layout.cutZone.left, layout.cutZone.top)),
                                t.map(QPointF(layout.cutZone.right, layout.cutZone.bottom))));
    }

    const double r = SymbolRadius(view, scale);
    for (const Hole& h : layout.holes)
        Symbol(painter, h.type, t.map(QPointF(h.at.x, h.at.y)), r);
    // EmptySymbol multiplies the radius by 1.4, so dividing by 1.4 here makes the ring's drawn
    // radius max(1.4 r, the diameter's half at scale).
    for (const Point e : layout.emptyHoles)
        EmptySymbol(painter, t.map(QPointF(e.x, e.y)),
                    std::max(r, layout.emptyHoleDiameter / 2 * scale / 1.4)); // at its own size when larger
    painter.setFont(LabelFont(view));
    painter.setPen(QColor(40, 40, 40));
    // The same labels FaceLabels returns for these arguments, so they avoid the symbols,
    // dimensions and legend drawn here.
    for (const FaceLabel& label : FaceLabels(layout, area, view)) {
        if (label.leader) {
            // From the symbol's edge to the label's.
            const QPointF towards = label.box.center() - *label.leader;
            const double length = std::hypot(towards.x(), towards.y());
            // 1.3 r matches the symbol boxes. `length` is never zero, because leader labels are
            // placed at least 2 s + height from their hole.
            const QPointF from = *label.leader + towards * (1.3 * r / length);
            const QPointF to = label.box.center() - towards * (label.box.height() / 2 / length);
            painter.setPen(QPen(QColor(90, 90, 90), 0.6));
            painter.drawLine(from, to);
            painter.setPen(QColor(40, 40, 40));
        }
        painter.drawText(label.box, Qt::AlignCenter, label.text);
    }

    painter.setFont(UiFont(12));
    for (const FaceDimension& d : FaceDimensions(p, t))
        Dimension(painter, d.a, d.b, d.text, d.vertical, d.before);

    // Where the sections are taken, numbered at both ends as the sections' titles are.
    painter.setFont(UiFont(12, true));
    // Traces are drawn only when view.traces is set; otherwise the loop runs over an empty list.
    for (const FaceSection::View& v :
         view.traces ? FaceSection::Make(layout, 0) : std::vector<FaceSection::View>{}) {
        const QPointF from = t.map(QPointF(v.traceFrom.x, v.traceFrom.y)),
                      to = t.map(QPointF(v.traceTo.x, v.traceTo.y));
        painter.setPen(QPen(QColor(60, 60, 60), 1.2, Qt::DashDotLine));
        painter.drawLine(from, to);
        painter.setPen(Qt::black);
        // Beyond each end, away from the holes.
        const QPointF out = v.horizontal ? QPointF(12, 0) : QPointF(0, 12);
        // 18 × 18 boxes centred 12 px past the ends: left of `from` and right of `to` for a
        // horizontal trace, below `from` and above `to` for a vertical one.
        painter.drawText(QRectF(from - QPointF(out.x(), -out.y()) - QPointF(9, 9), QSizeF(18, 18)),
                         Qt::AlignCenter, ToQString(v.trace));
        painter.drawText(QRectF(to + QPointF(out.x(), -out.y()) - QPointF(9, 9), QSizeF(18, 18)),
                         Qt::AlignCenter, ToQString(v.trace));
    }

    painter.setFont(UiFont(12));
    // Widens the clip back to the whole area, which the print clip narrowed, so the legend at the
    // foot is drawn.
    painter.setClipRect(area);
    Legend(painter, layout, view, area);
    // This 20 px in and 24 px up position lies within the 140 × 30 corner that FaceLabels
    // reserves.
    ScaleBar(painter, scale, area.bottomLeft() + QPointF(20, -24), area.width());
    painter.restore();
}

std::vector<QRectF> FaceSymbolBoxes(const Layout& layout, const QRectF& area, const FaceView& view) {
    std::vector<QRectF> boxes;
    if (!layout.drawable()) return boxes;
    const QTransform t = FaceTransform(layout, area, view);
    const double r = SymbolRadius(view, t.m11());
    for (const Hole& h : layout.holes)
        boxes.push_back(SymbolBox(t.map(QPointF(h.at.x, h.at.y)), 1.3 * r));
    return boxes;
}

std::vector<FaceLabel> FaceLabels(const Layout& layout, const QRectF& area, const FaceView& view) {
    std::vector<FaceLabel> labels;
    if (!layout.drawable()) return labels;
    const QTransform t = FaceTransform(layout, area, view);
    const double r = SymbolRadius(view, t.m11());
    // Clear of the symbols, the empty holes, the legend and the picture's edge.
    std::vector<QRectF> taken = FaceSymbolBoxes(layout, area, view);
    for (const Point e : layout.emptyHoles)
        taken.push_back(
            SymbolBox(t.map(QPointF(e.x, e.y)), std::max(1.4 * r, layout.emptyHoleDiameter / 2 * t.m11())));
    taken.push_back(LegendBox(layout, view, area));
    taken.push_back(NotesBox(layout, view, area));
    taken.push_back(QRectF(area.left(), area.bottom() - kFootRoom, 140, kFootRoom)); // the scale bar
    // In print nothing goes below the drawing's room: the legend is there.
    if (view.print)
        taken.push_back(QRectF(area.left(), area.bottom() - FootRoom(view), area.width(), FootRoom(view)));
    for (const FaceDimension& d : FaceDimensions(layout.profile, t)) {
        // The text itself, not the box it is aligned in.
        const QRectF box = DimensionTextBox(d.a, d.b, d.vertical, d.before);
        // The text's own width in UiFont(12), the font PaintFaceLayout draws dimensions with, so
        // labels may sit in the unused part of the alignment box.
        const double width = QFontMetricsF(UiFont(12)).horizontalAdvance(d.text);
        taken.push_back(
            d.vertical ? QRectF(d.before ? box.right() - width : box.left(), box.top(), width, box.height())
                       : QRectF(box.center().x() - width / 2, box.top(), width, box.height()));
    }
    const QFontMetricsF metrics(LabelFont(view));
    // s is the clearance from a hole's centre, one pixel past its symbol box.
    const double height = LabelFont(view).pixelSize() + 2, s = 1.3 * r + 1;
    // view.firing is used only when it has exactly one entry per hole; otherwise each hole shows
    // its own delay.
    const bool designed = view.firing.size() == layout.holes.size();
    const auto textOf = [&](std::size_t i) {
        return QString::number(designed ? view.firing[i] : layout.holes[i].delay);
    };
    const auto place = [&](std::size_t i, const QRectF& box, std::optional<QPointF> leader) {
        // A box that is not wholly inside the area, or that touches any taken box, is refused.
        // Earlier holes therefore win the free places.
        if (!area.contains(box) ||
            std::any_of(taken.begin(), taken.end(), [&box](const QRectF& b) { return b.intersects(box); }))
            return false;
        taken.push_back(box);
        labels.push_back({box, textOf(i), i, leader});
        return true;
    };
    for (std::size_t i = 0; i < layout.holes.size(); ++i) {
        const QPointF at = t.map(QPointF(layout.holes[i].at.x, layout.holes[i].at.y));
        const double width = metrics.horizontalAdvance(textOf(i)) + 2;
        // Right, above right, above, left, …: the first place that is free.
        const std::array<QPointF, 8> corners = {QPointF(at.x() + s, at.y() - height / 2),
                                                QPointF(at.x() + s, at.y() - s - height),
                                                QPointF(at.x() - width / 2, at.y() - s - height),
                                                QPointF(at.x() - s - width, at.y() - s - height),
                                                QPointF(at.x() - s - width, at.y() - height / 2),
                                                QPointF(at.x() - s - width, at.y() + s),
                                                QPointF(at.x() - width / 2, at.y() + s),
                                                QPointF(at.x() + s, at.y() + s)};
        // The first free candidate is kept. A hole with all eight taken gets no label in this
        // pass.
        for (const QPointF corner : corners)
            if (place(i, QRectF(corner, QSizeF(width, height)), std::nullopt)) break;
    }
    // Where the holes stand too close for their own labels, each number fired still shows once: on a leader
    // from one of its holes to the nearest free place.
    std::vector<QString> shown;
    for (const FaceLabel& l : labels)
        shown.push_back(l.text);
    for (std::size_t i = 0; i < layout.holes.size(); ++i) {
        if (std::find(shown.begin(), shown.end(), textOf(i)) != shown.end()) continue;
        const QPointF at = t.map(QPointF(layout.holes[i].at.x, layout.holes[i].at.y));
        const QSizeF size(metrics.horizontalAdvance(textOf(i)) + 2, height);
        bool placed = false;
        // Rings grow from 2 s + height in half-height steps, up to 8(s + height), with 16
        // directions 22.5° apart. −sin turns k = 4 straight up in pixels. E.g. s = 5, height = 12:
        // reach from 22 to 133, 19 rings, 304 tries.
        for (double reach = 2 * s + height; reach < 8 * (s + height) && !placed; reach += height / 2)
            for (int k = 0; k < 16 && !placed; ++k) {
                const double turn = k * std::numbers::pi / 8;
                const QPointF centre = at + reach * QPointF(std::cos(turn), -std::sin(turn));
                placed = place(i, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), at);
            }
        // Recorded only once placed, so a later hole with the same number can still try.
        if (placed) shown.push_back(textOf(i));
    }
    return labels;
}

// Without a drawable layout, or without cut or empty holes, the view is returned with only print
// set.
FaceView CutDetailView(const Layout& layout, const QRectF& area, bool print) {
    FaceView view;
    view.print = print;
    if (!layout.drawable()) return view;
    // The cut holes and the empty holes with about a ring of auxiliary holes round them, beside the legend.
    Rect cut{1e9, 1e9, -1e9, -1e9};
    const auto include = [&cut](Point p) {
        cut = {std::min(cut.left, p.x), std::min(cut.bottom, p.y), std::max(cut.right, p.x),
               std::max(cut.top, p.y)};
    };
    for (const Hole& h : layout.holes)
        if (h.type == HoleType::Cut) include(h.at);
    for (const Point e : layout.emptyHoles)
        include(e);
    if (cut.right < cut.left) return view;
    // At least 0.3 m; e.g. an auxiliary spacing of 0.6 m gives 0.48 m.
    const double margin = std::max(0.3, 0.8 * layout.auxiliarySpacing);
    const double width = cut.right - cut.left + 2 * margin, height = cut.top - cut.bottom + 2 * margin;
    // On screen the picture starts right of the type legend and below the notes, so the enlarged
    // cut stays clear of both. In print it starts 10 px into the area's corner, since the legend
    // is at the foot.
    const QRectF room = print ? QRectF(area.left() + 10, area.top() + 10, 0, 0)
                              : QRectF(LegendBox(layout, view, area).right() + 10,
                                       NotesBox(layout, view, area).bottom() + 5, 0, 0);
    const QRectF fit = QRectF(room.topLeft(), area.bottomRight() - QPointF(10, FootRoom(view)));
    const double wanted = std::min(fit.width() / width, fit.height() / height);
    // This transform still has the view's default zoom and pan, so the ratio is the enlargement
    // needed. E.g. 50 px per metre unzoomed and 400 wanted gives zoom 8, within the clamp of 1 to
    // 40.
    view.zoom = std::clamp(wanted / FaceTransform(layout, area, view).m11(), 1.0, 40.0);
    const QPointF middle = FaceTransform(layout, area, view)
                               .map(QPointF((cut.left + cut.right) / 2, (cut.top + cut.bottom) / 2));
    // FaceTransform adds the pan after scaling, so shifting by this pixel difference puts the
    // cut's centre on the centre of the fit.
    view.pan = fit.center() - middle;
    return view;
}

namespace {

constexpr double kBehind = 0.6; // metres of the driven tunnel drawn behind the face

// Section coordinates: x runs along the holes from the face (0) into the rock, and y runs across
// them between view.low and view.high.
void PaintSection(QPainter& painter, const FaceSection::View& source, const QRectF& area) {
    painter.setPen(Qt::black);
    painter.setFont(UiFont(13, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 24), Qt::AlignHCenter | Qt::AlignVCenter,
                     ToQString(source.title));
    // Room: the title above, the round's dimension and the scale bar below, the labels to the right as wide
    // as the widest.
    double labelRoom = 0;
    for (const FaceSection::Label& l : source.labels)
        labelRoom = std::max(labelRoom, QFontMetricsF(UiFont(11)).horizontalAdvance(ToQString(l.text)) + 15);
    const QRectF room = area.adjusted(20, 40, -labelRoom, -70);
    // Along the holes: kBehind before the face to 0.3 m past the deepest point. Across: 0.3 m
    // beyond both low and high.
    const double along = source.deepest + kBehind + 0.3, across = source.high - source.low + 0.6;
    const double scale = std::max(std::min(room.width() / along, room.height() / across), 1e-9);
    // The face sits kBehind metres in from the room's left, and the middle of low to high sits on
    // the room's vertical centre.
    const QPointF origin(room.left() + kBehind * scale,
                         room.center().y() + (source.high + source.low) / 2 * scale); // x = 0, y = 0
    const auto at = [&](Point p) { return QPointF(origin.x() + p.x * scale, origin.y() - p.y * scale); };
    FaceSection::View view = source;
    // A copy, since source is const. The 18 px text rows are converted to metres for SpreadLabels.
    FaceSection::SpreadLabels(view, 18 / scale);

    // The rock of the round and beyond, the contour along the axis, the face and the next face.
    const double end = view.deepest + 0.3;
    painter.fillRect(QRectF(at({0, view.high}), at({end, view.low})), QColor(245, 240, 228));
    painter.setPen(QPen(QColor(120, 120, 120), 1.5));
    for (const double y : {view.low, view.high})
        painter.drawLine(at({-kBehind, y}), at({end, y}));
    painter.setPen(QPen(Qt::black, 2.5));
    painter.drawLine(at({0, view.low}), at({0, view.high}));
    painter.setPen(QPen(Qt::black, 1.2, Qt::DashLine));
    // The dashed line at the round's depth.
    painter.drawLine(at({view.round, view.low}), at({view.round, view.high}));
    painter.setFont(UiFont(11));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(at({0, view.high}) - QPointF(60, 22), QSizeF(60, 18)),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("掌子面"));

    for (const FaceSection::EmptyHole& e : view.empty) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        // At least 1.5 px half-height, so a narrow empty hole still shows.
        const double half = std::max(e.diameter / 2, 1.5 / scale);
        painter.drawRect(QRectF(at({0, e.y + half}), at({e.depth, e.y - half})));
    }
    for (const FaceSection::Hole& h : view.holes) {
        painter.setPen(QPen(kHoleColours[static_cast<int>(h.type)], 2));
        painter.drawLine(at(h.collar), at(h.bottom));
    }
    painter.setFont(UiFont(11));
    for (const FaceSection::Label& l : view.labels) {
        const QPointF text = at(l.at);
        painter.setPen(QPen(QColor(90, 90, 90), 0.8));
        painter.drawLine(at(l.anchor), text);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(text.x() + 3, text.y() - 9, labelRoom - 5, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, ToQString(l.text));
    }
    painter.setFont(UiFont(12));
    Dimension(painter, at({0, view.low}) + QPointF(0, 18), at({view.round, view.low}) + QPointF(0, 18),
              QStringLiteral("进尺 L = ") + Metres(view.round), false);
    // Twice the width makes the bar aim at about a quarter of the section's width, given
    // ScaleBar's division by 8.
    ScaleBar(painter, scale, QPointF(area.left() + 20, area.bottom() - 16), area.width() * 2);
}

} // namespace

void PaintFaceSections(QPainter& painter, const std::vector<FaceSection::View>& views, const QRectF& area) {
    Begin(painter, area);
    // Equal columns, one per view; with no views nothing is painted.
    const double width = views.empty() ? 0 : area.width() / static_cast<double>(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        PaintSection(painter, views[i],
                     QRectF(area.left() + width * static_cast<double>(i), area.top(), width, area.height()));
    painter.restore();
}

// One row per charge, all at the same scale along the holes, so lengths compare across rows.
// Diameters are not to scale.
void PaintCharging(QPainter& painter, const std::vector<FaceCharging::Charge>& charges, const QRectF& area) {
    Begin(painter, area);
    const QColor explosive(250, 190, 60), stemming(190, 150, 110), rock(235, 230, 220);
    constexpr double kHole = 26; // pixels across a hole, whatever its diameter

    double longest = 0;
    for (const FaceCharging::Charge& c : charges)
        longest = std::max({longest, c.holeLength, c.chargeLength});
    // 70 px on the left for the detonator leads, 150 px on the right for the text.
    const double left = area.left() + 70, width = area.width() - 70 - 150;
    const double scale = longest > 0 ? width / longest : 0;
    // At most 130 px a row. The height less 70 px, left for the colour legend, is shared among at
    // least one row.
    const double rowHeight = std::min(130.0, (area.height() - 70) / std::max<double>(charges.size(), 1));
    double top = area.top() + 10;
    for (const FaceCharging::Charge& c : charges) {
        painter.setPen(Qt::black);
        painter.setFont(UiFont(13, true));
        const QString kind =
            c.decoupled
                ? QStringLiteral("不耦合装药，不耦合系数 %1").arg(ToQString(ToText(Round(c.decoupling, 2))))
                : QStringLiteral("连续装药");
        painter.drawText(QRectF(area.left() + 10, top, area.width() - 20, 20),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         ToQString(c.name) + QStringLiteral("（") + kind + QStringLiteral("）"));
        // Below the 20 px title and an 8 px gap.
        const double mid = top + 20 + 8 + kHole / 2;
        const double collar = left, bottom = left + c.holeLength * scale;
        // The rock round the hole, the hole, the stemming from the collar, the cartridges back from the
        // bottom.
        painter.fillRect(QRectF(collar, mid - kHole / 2 - 6,
                                std::max(bottom, left + c.chargeLength * scale) - collar + 12, kHole + 12),
                         rock);
        painter.setPen(QPen(Qt::black, 1.2));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(collar, mid - kHole / 2, bottom - collar, kHole));
        if (c.stemming > 0) {
            painter.setBrush(QBrush(stemming, Qt::Dense4Pattern));
            painter.setPen(QPen(stemming.darker(140), 1));
            painter.drawRect(QRectF(collar, mid - kHole / 2, c.stemming * scale, kHole));
        }
        // Cartridges are drawn narrower by the decoupling ratio, e.g. 1.25 gives 26 / 1.25 = 20.8
        // px.
        const double across = kHole / c.decoupling;
        painter.setPen(QPen(explosive.darker(160), 1));
        painter.setBrush(explosive);
        for (int k = 0; k < c.cartridges; ++k) {
            // Cartridges are laid end to end from the hole's bottom toward the collar.
            const double end = bottom - k * c.cartridgeLength * scale;
            painter.drawRect(
                QRectF(end - c.cartridgeLength * scale, mid - across / 2, c.cartridgeLength * scale, across));
        }
        // The detonator in the bottom cartridge, its leads out of the collar.
        if (c.cartridges > 0) {
            // The cap spans from 0.6 to 0.25 of a cartridge length back from the bottom. Its lead
            // runs to 25 px before the collar.
            const QRectF cap(bottom - c.cartridgeLength * scale * 0.6, mid - 3,
                             c.cartridgeLength * scale * 0.35, 6);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(QPointF(cap.left(), mid), QPointF(collar - 25, mid));
            painter.setBrush(Qt::black);
            painter.drawRect(cap);
        }
        // Lengths below: the stemming and the charge.
        painter.setFont(UiFont(11));
        const double below = mid + kHole / 2 + 14;
        if (c.stemming > 0)
            Dimension(painter, QPointF(collar, below), QPointF(collar + c.stemming * scale, below),
                      QStringLiteral("堵塞 ") + Metres(c.stemming), false);
        // The charge dimension spans chargeLength back from the bottom.
        Dimension(
            painter, QPointF(bottom - c.chargeLength * scale, below), QPointF(bottom, below),
            QStringLiteral("装药 %1卷 × %2 m").arg(c.cartridges).arg(ToQString(ToText(c.cartridgeLength))),
            false);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(bottom + 10, mid - 30, 150, 60), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("眼长 %1\n孔径 %2 mm")
                                 .arg(Metres(c.holeLength))
                                 .arg(ToQString(ToText(Round(c.holeDiameter * 1000, 1)))) +
                             (c.decoupled ? QStringLiteral("\n药卷径 %1 mm")
                                                .arg(ToQString(ToText(Round(c.cartridgeDiameter * 1000, 0))))
                                          : QString()));
        // Negative stemming adds a red warning under the row.
        if (c.stemming < 0) {
            painter.setPen(QColor(200, 0, 0));
            painter.drawText(QRectF(area.left() + 10, below + 8, area.width() - 20, 18),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("药卷长度超过炮眼长度，请调整药卷规格或单孔装药量"));
        }
        top += rowHeight;
    }
    // What the colours are, and that the holes are drawn wider than they are.
    painter.setFont(UiFont(11));
    double x = area.left() + 10;
    const double y = area.bottom() - 28;
    for (const auto& [colour, text] : {std::pair{explosive, QStringLiteral("炸药")},
                                       {stemming, QStringLiteral("炮泥堵塞")},
                                       {QColor(Qt::black), QStringLiteral("雷管（反向起爆）")}}) {
        painter.setPen(Qt::black);
        painter.setBrush(colour);
        painter.drawRect(QRectF(x, y + 4, 22, 10));
        painter.drawText(QRectF(x + 28, y, 160, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Each swatch advances by its text's width so the items sit in one row.
        x += 28 + QFontMetricsF(painter.font()).horizontalAdvance(text) + 24;
    }
    // Explains that lengths along the hole are to scale while widths are enlarged.
    painter.drawText(QRectF(x, y, area.right() - x - 10, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("沿炮眼方向按比例，径向放大"));
    painter.restore();
}

QImage FaceLayoutImage(const Layout& layout, QSize size, const FaceView& view) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintFaceLayout(painter, layout, QRectF(QPointF(0, 0), size), view);
    return image;
}

QByteArray FaceLayoutPng(const Layout& layout, QSize size, const FaceView& view) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as PNG into the byte array through the buffer.
    FaceLayoutImage(layout, size, view).save(&buffer, "PNG");
    return bytes;
}

QByteArray FaceLayoutSvg(const Layout& layout, QSize size, const FaceView& view) {
    SvgDevice svg(size);
    {
        // Kept in its own scope so the painter is destroyed, ending painting, before svg() is
        // read.
        QPainter painter(&svg);
        PaintFaceLayout(painter, layout, QRectF(QPointF(0, 0), size), view);
    }
    return svg.svg();
}
