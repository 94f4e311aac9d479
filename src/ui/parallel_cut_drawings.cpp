/*
 * Paints the reference drawings of cut patterns: five small-diameter patterns, each a closure made
 * by SmallCut that holds its own title, description and holes, and two patterns around large empty
 * holes, painted by FourSectionCut and TwinHoleCut through LargeCut. Each drawing lays out the
 * kit's paper in its box, crosses two centre lines at the pattern's centre, draws the holes about
 * it and puts the text and the hole legend to its right. Small patterns give hole positions in
 * units of their spacing, scaled by a per-pattern pixel unit; the large ones give them in pixels.
 * Both lists are built on their first call and then returned by reference.
 */
#include "ui/drawing_kit.h"
#include "ui/reference_drawings.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace drawings {
namespace {

// A hole of a pattern, in units of the pattern's spacing from its centre; order 0 marks an empty hole.
struct Hole {
    // Offsets from the pattern's centre; Qt's y axis points down, so a positive y lies below the
    // centre.
    double x;
    double y;
    int order = 0;
};

// Each hole lands at the centre plus its offset times unit: with unit 21, {-2, 0, 3} is drawn 42
// px left of the centre as a charged hole labelled 3, and {-1, 0} becomes an empty hole 21 px
// left.
void Holes(QPainter& painter, QPointF centre, double unit, const std::vector<Hole>& holes) {
    for (const Hole& hole : holes) {
        const QPointF at = centre + QPointF(hole.x, hole.y) * unit;
        if (hole.order == 0)
            kit::EmptyHole(painter, at);
        else
            kit::ChargedHole(painter, at, 5.0, QString::number(hole.order));
    }
}

// A dashed outline through the holes of one firing stage, in the given order.
void Outline(QPainter& painter, QPointF centre, double unit, const std::vector<QPointF>& corners) {
    QPainterPath path;
    // corners must hold at least one point, as front() is read; the loop then adds a zero-length
    // segment back to that first point, and closeSubpath joins the last corner to it.
    path.moveTo(centre + corners.front() * unit);
    for (const QPointF& corner : corners)
        path.lineTo(centre + corner * unit);
    path.closeSubpath();
    // Saving and restoring keeps the dashed pen and the empty brush from reaching the holes drawn
    // afterwards.
    painter.save();
    painter.setPen(QPen(kit::kRock, 0.9, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// A large empty hole with its diameter's symbol inside.
void LargeEmptyHole(QPainter& painter, QPointF centre, double radius) {
    kit::EmptyHole(painter, centre, radius);
    kit::Text(painter, centre, QStringLiteral("D"), 12, kit::kDimension);
}

// One small-diameter pattern: the holes on the left, title, description and legend on the right.
Drawing SmallCut(QString title, QString description, std::vector<Hole> holes, double unit) {
    // The lambda moves title, description and holes into itself, so the Drawing carries its own
    // data and can be painted long after SmallCut has returned.
    return [title = std::move(title), description = std::move(description), holes = std::move(holes),
            unit](QPainter& painter, const QRectF& box) {
        const QRectF area = kit::Paper(painter, box);
        // The pattern sits 92 px in from the paper area's left edge, halfway down; its centre
        // lines reach 78 px to each side and 54 px up and down.
        const QPointF centre(area.left() + 92, area.center().y());
        kit::CentreLine(painter, centre - QPointF(78, 0), centre + QPointF(78, 0));
        kit::CentreLine(painter, centre - QPointF(0, 54), centre + QPointF(0, 54));
        Holes(painter, centre, unit, holes);
        // The text column starts 196 px in from the area's left edge and, with a width of the
        // area's width less 200, ends 4 px short of its right edge.
        const QRectF text(area.left() + 196, area.top() + 2, area.right() - area.left() - 200, area.height());
        kit::Text(painter, QPointF(text.left() + 60, text.top() + 9), title, 13, kit::kInk, true);
        const QString paragraphs[] = {description};
        // The description starts 22 px below the column's top and stops 20 px above its bottom,
        // clear of the legend placed 16 px above the area's bottom.
        kit::Paragraphs(painter, text.adjusted(0, 22, 0, -20), paragraphs);
        kit::HoleLegend(painter, QPointF(text.left(), area.bottom() - 16));
    };
}

// A pattern around large empty holes, drawn by pattern about its centre in pixels, with its notes and the
// legend beside it. The paper leaves the right edge of the box free for the frame of the group around it.
void LargeCut(QPainter& painter, const QRectF& box, const QString& caption, std::span<const QString> notes,
              const std::function<void(QPointF)>& pattern) {
    // Narrower than the box by 16 px, with the same top and height.
    const QRectF paper(box.left(), box.top(), box.width() - 16, box.height());
    const QRectF area = kit::Paper(painter, paper, caption);
    const QPointF centre(area.left() + 128, area.top() + 118);
    kit::CentreLine(painter, centre - QPointF(118, 0), centre + QPointF(118, 0));
    kit::CentreLine(painter, centre - QPointF(0, 112), centre + QPointF(0, 112));
    // The pattern is drawn after the centre lines, so its outlines and holes cover them.
    pattern(centre);
    // The notes start 122 px right of the centre; with a width of area.right() − centre.x() − 124,
    // they end 2 px short of the area's right edge.
    const QRectF text(centre.x() + 122, area.top() + 8, area.right() - centre.x() - 124, area.height() - 30);
    kit::Paragraphs(painter, text, notes);
    kit::HoleLegend(painter, QPointF(text.left(), area.bottom() - 16));
}

// Four sections around one large empty hole: they alternate between holes on the axes and holes on the
// diagonals, each farther out than the one before.
void FourSectionCut(QPainter& painter, const QRectF& box) {
    const QString notes[] = {
        QStringLiteral("中心为一个大直径空眼，直径 D 一般为 75～150 mm，为第一段装药眼提供足够的补偿空间。"),
        QStringLiteral("第一段装药眼至空眼中心的距离 a1 约为 1.5D；其后每段以前段爆出的方形槽腔为自由面，"
                       "装药眼依次布置在轴线和对角线上，距离逐段增大。"),
        QStringLiteral("共四段十六个装药眼，按 1～16 的顺序分段起爆，槽腔规整，适用于中深孔和深孔掏槽。"),
    };
    LargeCut(painter, box, QStringLiteral("（a）单个大直径空眼四方形掏槽"), notes,
             [&painter](QPointF centre) {
                 // Each section's distance from the centre; the outlines and holes use unit 1.0,
                 // so these are pixels.
                 const double distances[] = {34, 58, 82, 108};
                 std::vector<Hole> holes;
                 int order = 1;
                 for (int section = 0; section < 4; ++section) {
                     std::vector<QPointF> corners;
                     for (int k = 0; k < 4; ++k) {
                         // Even sections sit on the axes (0°, 90°, 180°, 270°), odd ones on the
                         // diagonals: section 1 with k = 0 gives 45°, and 58 × (cos 45°, sin 45°)
                         // ≈ (41.0, 41.0), below and to the right on screen.
                         const double angle = ((section % 2 == 0 ? 0.0 : 45.0) + 90.0 * k) * M_PI / 180.0;
                         const QPointF at = QPointF(std::cos(angle), std::sin(angle)) * distances[section];
                         corners.push_back(at);
                         // order keeps counting across sections, so the holes are numbered 1 to
                         // 16, four per section.
                         holes.push_back({at.x(), at.y(), order++});
                     }
                     // The outlines are drawn first and the empty and charged holes last, so the
                     // holes cover the dashed lines.
                     Outline(painter, centre, 1.0, corners);
                 }
                 LargeEmptyHole(painter, centre, 15);
                 Holes(painter, centre, 1.0, holes);
             });
}

void TwinHoleCut(QPainter& painter, const QRectF& box) {
    const QString notes[] = {
        QStringLiteral("两个大直径空眼并排布置，空眼中心距约为 1.0～1.5D，补偿空间大，第一段装药眼"
                       "不易\"冻结\"，掏槽可靠。"),
        QStringLiteral("装药眼围绕空眼由内向外分段布置，按 1～12 的顺序起爆，逐段扩大槽腔。"),
        QStringLiteral("适用于坚硬、整体性好的岩层及循环进尺较大的深孔掏槽。"),
    };
    LargeCut(painter, box, QStringLiteral("（b）双大直径空眼掏槽"), notes, [&painter](QPointF centre) {
        // Three stages: an inner diamond through holes 1 to 4, a square through 5 to 8 and an
        // outer diamond through 9 to 12; each outline's corners repeat its holes' offsets below.
        Outline(painter, centre, 1.0, {{0, -30}, {62, 0}, {0, 30}, {-62, 0}});
        Outline(painter, centre, 1.0, {{-56, -58}, {56, -58}, {56, 58}, {-56, 58}});
        Outline(painter, centre, 1.0, {{0, -98}, {100, 0}, {0, 98}, {-100, 0}});
        // The two large empty holes sit 19 px to either side of the centre, between holes 1 and 2.
        LargeEmptyHole(painter, centre - QPointF(19, 0), 13);
        LargeEmptyHole(painter, centre + QPointF(19, 0), 13);
        Holes(painter, centre, 1.0,
              {{0, -30, 1},
               {0, 30, 2},
               {-62, 0, 3},
               {62, 0, 4},
               {-56, -58, 5},
               {56, -58, 6},
               {56, 58, 7},
               {-56, 58, 8},
               {0, -98, 9},
               {100, 0, 10},
               {0, 98, 11},
               {-100, 0, 12}});
    });
}

} // namespace

const std::array<Drawing, 5>& SmallEmptyHoleCuts() {
    // A function-local static, initialised once on the first call, so the returned reference stays
    // valid. Units differ per pattern: in ② the inner triangle lies 1.2 units out ((1.04, 0.6) has
    // length ≈ 1.20), the outer one 2.3 ((1.99, 1.15) ≈ 2.30), which is 24 and 46 px at unit 20;
    // in ⑤ the spiral's 1.0, 1.5, 2.0 and 2.6 units become 18, 27, 36 and 46.8 px at unit 18.
    static const std::array<Drawing, 5> cuts = {
        SmallCut(QStringLiteral("① 直线形掏槽"),
                 QStringLiteral("装药眼与空眼相间排成一条直线，空眼为装药眼提供自由面和补偿空间，由中间向两侧"
                                "依次起爆。适用于整体性好的中硬岩层。"),
                 {{-3, 0}, {-2, 0, 3}, {-1, 0}, {0, 0, 1}, {1, 0}, {2, 0, 2}, {3, 0}}, 21),
        SmallCut(QStringLiteral("② 三角柱形掏槽"),
                 QStringLiteral("以中心空眼为自由面，装药眼按内外两个三角形布置，内圈先爆、外圈后爆，逐步扩大"
                                "槽腔。布眼简单，适用于中硬岩层。"),
                 {{0, 0},
                  {0, -1.2, 1},
                  {-1.04, 0.6, 2},
                  {1.04, 0.6, 3},
                  {0, 2.3, 4},
                  {-1.99, -1.15, 5},
                  {1.99, -1.15, 6}},
                 20),
        SmallCut(QStringLiteral("③ 菱形掏槽"),
                 QStringLiteral("中心为空眼，两侧近眼先爆，上下远眼后爆，槽腔呈菱形。眼数少、效果稳定，适用于"
                                "中硬以上岩层。"),
                 {{0, 0}, {-1.2, 0, 1}, {1.2, 0, 2}, {0, -2.2, 3}, {0, 2.2, 4}}, 21),
        SmallCut(QStringLiteral("④ 梅花形掏槽"),
                 QStringLiteral("四个空眼呈方形布置，中心装药眼先爆，外侧四个装药眼依次起爆。空眼多、自由面"
                                "充分，适用于坚硬岩层。"),
                 {{-1, -1},
                  {1, -1},
                  {1, 1},
                  {-1, 1},
                  {0, 0, 1},
                  {2.1, 0, 2},
                  {-2.1, 0, 3},
                  {0, 2.1, 4},
                  {0, -2.1, 5}},
                 21),
        SmallCut(QStringLiteral("⑤ 螺旋形掏槽"),
                 QStringLiteral("装药眼至中心空眼的距离按起爆顺序逐个增大，沿螺旋线布置，每个眼都以前一眼爆出"
                                "的槽腔为自由面。槽腔大、抛渣好，适用于各类岩层。"),
                 {{0, 0}, {1.0, 0, 1}, {0, 1.5, 2}, {-2.0, 0, 3}, {0, -2.6, 4}}, 18),
    };
    return cuts;
}

const std::array<Drawing, 2>& LargeEmptyHoleCuts() {
    // FourSectionCut and TwinHoleCut have the Drawing's signature, so each function converts to a
    // Drawing as it stands.
    static const std::array<Drawing, 2> cuts = {FourSectionCut, TwinHoleCut};
    return cuts;
}

} // namespace drawings
