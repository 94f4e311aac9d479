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
#include <numbers>

using namespace FaceLayout;

namespace {

constexpr double kMargin = 1.0; // metres below the floor for the section's number and the floor's dimension
constexpr double kTop = 0.5;    // metres above the crown for the number of the section along the centre line
constexpr double kSide = 0.8;   // metres beside the walls for the section's numbers and the height
// Pixels beside the face for the dimension texts, and at the foot for the scale bar.
constexpr double kSideRoom = 115;
constexpr double kFootRoom = 30;
constexpr double kHoleRadius = 4.5; // pixels: holes stay readable however far the view zooms out

const std::array<QColor, 4> kHoleColours = {QColor(210, 0, 0), QColor(0, 140, 0), QColor(0, 70, 200),
                                            QColor(170, 0, 170)};

// One shape per hole type, so that the pattern reads in black and white too.
void Symbol(QPainter& p, HoleType type, QPointF at, double r) {
    p.setPen(QPen(kHoleColours[static_cast<int>(type)].darker(130), 1));
    p.setBrush(kHoleColours[static_cast<int>(type)]);
    switch (type) {
    case HoleType::Cut:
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

void EmptySymbol(QPainter& p, QPointF at, double r) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, r * 1.4, r * 1.4);
}

QString Metres(double value) {
    return QString::number(value, 'f', 3) + QStringLiteral(" m");
}

// A dimension line between two points with end ticks and its text beside the middle.
void Dimension(QPainter& p, QPointF a, QPointF b, const QString& text, bool vertical) {
    p.setPen(QPen(QColor(0, 120, 140), 1));
    p.drawLine(a, b);
    const QPointF tick = vertical ? QPointF(5, 0) : QPointF(0, 5);
    p.drawLine(a - tick, a + tick);
    p.drawLine(b - tick, b + tick);
    const QPointF middle = (a + b) / 2;
    const QRectF box = vertical ? QRectF(middle.x() + 6, middle.y() - 10, 120, 20)
                                : QRectF(middle.x() - 80, middle.y() + 4, 160, 20);
    p.drawText(box, (vertical ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, text);
}

void Legend(QPainter& p, const Layout& layout, QPointF topLeft) {
    std::array<int, 4> counts{};
    for (const Hole& h : layout.holes)
        ++counts[static_cast<int>(h.type)];
    double y = topLeft.y();
    for (int type = 0; type < 4; ++type) {
        Symbol(p, static_cast<HoleType>(type), QPointF(topLeft.x() + 8, y + 9), kHoleRadius);
        p.setPen(Qt::black);
        p.drawText(QRectF(topLeft.x() + 22, y, 160, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   ToQString(TypeName(static_cast<HoleType>(type))) +
                       QStringLiteral("  %1个").arg(counts[type]));
        y += 20;
    }
    if (!layout.emptyHoles.empty()) {
        EmptySymbol(p, QPointF(topLeft.x() + 8, y + 9), kHoleRadius);
        p.setPen(Qt::black);
        p.drawText(QRectF(topLeft.x() + 22, y, 160, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("空孔（不装药）  %1个").arg(layout.emptyHoles.size()));
    }
}

// Every drawing: saved state (restored at its end), smooth, on white, within its area.
void Begin(QPainter& painter, const QRectF& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);
}

// A bar of 1, 2 or 5 times a power of ten metres, about a tenth of the picture wide.
void ScaleBar(QPainter& p, double pixelsPerMetre, QPointF at, double width) {
    const double wanted = width / 8 / pixelsPerMetre;
    double metres = std::pow(10, std::floor(std::log10(wanted)));
    for (const double step : {2.0, 5.0, 10.0})
        if (metres * step <= wanted) metres = std::pow(10, std::floor(std::log10(wanted))) * step;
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
    const QRectF room = area.adjusted(kSideRoom, 10, -kSideRoom, -kFootRoom);
    const double width = p.floorWidth + 2 * kSide;
    const double height = p.height + kMargin + kTop;
    const double scale = std::max(std::min(room.width() / width, room.height() / height), 1e-9) * view.zoom;
    const QPointF middle = room.center() + view.pan;
    QTransform t;
    t.translate(middle.x(), middle.y());
    t.scale(scale, -scale);
    t.translate(0, -(p.height + kTop - kMargin) / 2);
    return t;
}

void PaintFaceLayout(QPainter& painter, const Layout& layout, const QRectF& area, const FaceView& view) {
    Begin(painter, area);
    painter.setFont(UiFont(12));
    if (!layout.drawable()) {
        painter.setPen(Qt::darkRed);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, ToQString(layout.error));
        painter.restore();
        return;
    }
    const QTransform t = FaceTransform(layout, area, view);
    const double scale = t.m11();
    const Profile& p = layout.profile;

    // The outline with its exact arcs: in pixels the y axis turns, which keeps counter-clockwise angles.
    QPainterPath outline;
    outline.moveTo(t.map(QPointF(p.outline.front().start.x, p.outline.front().start.y)));
    for (const Segment& s : p.outline) {
        if (!s.arc) {
            outline.lineTo(t.map(QPointF(s.end.x, s.end.y)));
            continue;
        }
        const QPointF centre = t.map(QPointF(s.centre.x, s.centre.y));
        const double r = s.radius * scale;
        outline.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r),
                      s.startAngle * 180 / std::numbers::pi, s.sweep * 180 / std::numbers::pi);
    }
    outline.closeSubpath(); // the floor
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(250, 248, 240));
    painter.drawPath(outline);

    if (layout.cutZone.right > layout.cutZone.left) {
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(t.map(QPointF(layout.cutZone.left, layout.cutZone.top)),
                                t.map(QPointF(layout.cutZone.right, layout.cutZone.bottom))));
    }

    const double r = std::max(kHoleRadius, 0.02 * scale);
    painter.setFont(UiFont(10));
    const bool designed = view.firing.size() == layout.holes.size();
    const QFontMetricsF metrics(painter.font());
    std::vector<QRectF> labels;
    for (std::size_t i = 0; i < layout.holes.size(); ++i) {
        const Hole& h = layout.holes[i];
        const QPointF at = t.map(QPointF(h.at.x, h.at.y));
        Symbol(painter, h.type, at, r);
        const QString text = QString::number(designed ? view.firing[i] : h.delay);
        const QRectF box(at.x() + r, at.y() - r - 13, std::max(30.0, metrics.horizontalAdvance(text) + 2),
                         14);
        if (view.times && std::any_of(labels.begin(), labels.end(),
                                      [&box](const QRectF& drawn) { return drawn.intersects(box); }))
            continue;
        labels.push_back(box);
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
    }
    for (const Point e : layout.emptyHoles)
        EmptySymbol(painter, t.map(QPointF(e.x, e.y)), r);

    painter.setFont(UiFont(12));
    const double half = p.floorWidth / 2;
    Dimension(painter, t.map(QPointF(-half, -0.75)), t.map(QPointF(half, -0.75)),
              QStringLiteral("B = ") + Metres(p.floorWidth), false);
    Dimension(painter, t.map(QPointF(half + kSide - 0.1, 0)), t.map(QPointF(half + kSide - 0.1, p.height)),
              QStringLiteral("H = ") + Metres(p.height), true);
    if (p.wallHeight > 0) {
        const QPointF a = t.map(QPointF(-half - 0.5, 0)), b = t.map(QPointF(-half - 0.5, p.wallHeight));
        painter.setPen(QPen(QColor(0, 120, 140), 1));
        painter.drawLine(a, b);
        painter.drawLine(a - QPointF(5, 0), a + QPointF(5, 0));
        painter.drawLine(b - QPointF(5, 0), b + QPointF(5, 0));
        painter.drawText(QRectF(a.x() - 130, (a.y() + b.y()) / 2 - 10, 124, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("h = ") + Metres(p.wallHeight));
    }

    // Where the sections are taken, numbered at both ends as the sections' titles are.
    painter.setFont(UiFont(12, true));
    for (const FaceSection::View& v :
         view.traces ? FaceSection::Make(layout, 0) : std::vector<FaceSection::View>{}) {
        const QPointF from = t.map(QPointF(v.traceFrom.x, v.traceFrom.y)),
                      to = t.map(QPointF(v.traceTo.x, v.traceTo.y));
        painter.setPen(QPen(QColor(60, 60, 60), 1.2, Qt::DashDotLine));
        painter.drawLine(from, to);
        painter.setPen(Qt::black);
        // Beyond each end, away from the holes.
        const QPointF out = v.horizontal ? QPointF(12, 0) : QPointF(0, 12);
        painter.drawText(QRectF(from - QPointF(out.x(), -out.y()) - QPointF(9, 9), QSizeF(18, 18)),
                         Qt::AlignCenter, ToQString(v.trace));
        painter.drawText(QRectF(to + QPointF(out.x(), -out.y()) - QPointF(9, 9), QSizeF(18, 18)),
                         Qt::AlignCenter, ToQString(v.trace));
    }

    painter.setFont(UiFont(12));
    Legend(painter, layout, area.topLeft() + QPointF(10, 10));
    ScaleBar(painter, scale, area.bottomLeft() + QPointF(20, -24), area.width());
    painter.restore();
}

namespace {

constexpr double kLabelRoom = 210; // pixels right of a section for its labels
constexpr double kBehind = 0.6;    // metres of the driven tunnel drawn behind the face

void PaintSection(QPainter& painter, const FaceSection::View& source, const QRectF& area) {
    painter.setPen(Qt::black);
    painter.setFont(UiFont(13, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 24), Qt::AlignHCenter | Qt::AlignVCenter,
                     ToQString(source.title));
    // Room: the title above, the round's dimension and the scale bar below, the labels to the right.
    const QRectF room = area.adjusted(20, 40, -kLabelRoom, -70);
    const double along = source.deepest + kBehind + 0.3, across = source.high - source.low + 0.6;
    const double scale = std::max(std::min(room.width() / along, room.height() / across), 1e-9);
    const QPointF origin(room.left() + kBehind * scale,
                         room.center().y() + (source.high + source.low) / 2 * scale); // x = 0, y = 0
    const auto at = [&](Point p) { return QPointF(origin.x() + p.x * scale, origin.y() - p.y * scale); };
    FaceSection::View view = source;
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
    painter.drawLine(at({view.round, view.low}), at({view.round, view.high}));
    painter.setFont(UiFont(11));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(at({0, view.high}) - QPointF(60, 22), QSizeF(60, 18)),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("掌子面"));

    for (const FaceSection::EmptyHole& e : view.empty) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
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
        painter.drawText(QRectF(text.x() + 3, text.y() - 9, kLabelRoom - 5, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, ToQString(l.text));
    }
    painter.setFont(UiFont(12));
    Dimension(painter, at({0, view.low}) + QPointF(0, 18), at({view.round, view.low}) + QPointF(0, 18),
              QStringLiteral("进尺 L = ") + Metres(view.round), false);
    ScaleBar(painter, scale, QPointF(area.left() + 20, area.bottom() - 16), area.width() * 2);
}

} // namespace

void PaintFaceSections(QPainter& painter, const std::vector<FaceSection::View>& views, const QRectF& area) {
    Begin(painter, area);
    const double width = views.empty() ? 0 : area.width() / static_cast<double>(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        PaintSection(painter, views[i],
                     QRectF(area.left() + width * static_cast<double>(i), area.top(), width, area.height()));
    painter.restore();
}

void PaintCharging(QPainter& painter, const std::vector<FaceCharging::Charge>& charges, const QRectF& area) {
    Begin(painter, area);
    const QColor explosive(250, 190, 60), stemming(190, 150, 110), rock(235, 230, 220);
    constexpr double kHole = 26; // pixels across a hole, whatever its diameter

    double longest = 0;
    for (const FaceCharging::Charge& c : charges)
        longest = std::max({longest, c.holeLength, c.chargeLength});
    const double left = area.left() + 70, width = area.width() - 70 - 150;
    const double scale = longest > 0 ? width / longest : 0;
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
        const double across = kHole / c.decoupling;
        painter.setPen(QPen(explosive.darker(160), 1));
        painter.setBrush(explosive);
        for (int k = 0; k < c.cartridges; ++k) {
            const double end = bottom - k * c.cartridgeLength * scale;
            painter.drawRect(
                QRectF(end - c.cartridgeLength * scale, mid - across / 2, c.cartridgeLength * scale, across));
        }
        // The detonator in the bottom cartridge, its leads out of the collar.
        if (c.cartridges > 0) {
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
        x += 28 + QFontMetricsF(painter.font()).horizontalAdvance(text) + 24;
    }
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
    FaceLayoutImage(layout, size, view).save(&buffer, "PNG");
    return bytes;
}

QByteArray FaceLayoutSvg(const Layout& layout, QSize size, const FaceView& view) {
    SvgDevice svg(size);
    {
        QPainter painter(&svg);
        PaintFaceLayout(painter, layout, QRectF(QPointF(0, 0), size), view);
    }
    return svg.svg();
}
