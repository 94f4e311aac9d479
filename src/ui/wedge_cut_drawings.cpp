/*
 * Draws four reference figures of the wedge cut with QPainter through the kit helpers: a
 * single-stage plan, a two-stage plan, a front view of the cut holes and a parameter table. Each
 * plan view frames a paper area with kit::Paper, draws the face with Face, then draws the hole
 * pairs with HolePair. HolePair returns the hole angle, which is passed on to kit::Angle so the
 * marked angle matches the drawn geometry. All positions are fixed pixel offsets from the framed
 * area's corner.
 */
#include "ui/drawing_kit.h"
#include "ui/reference_drawings.h"

#include <QPainter>

#include <cmath>

namespace drawings {
namespace {

// Turns the radians from std::atan2 into the degrees that kit::Angle is given.
constexpr double kDegrees = 180.0 / M_PI;

// The face of the plan views, hatched on the rock side except where the holes start, and named.
void Face(QPainter& painter, double left, double right, double y, double gapLeft, double gapRight) {
    // The hatching runs from each gap edge outward, so the span between gapLeft and gapRight,
    // where the collars sit, stays bare.
    kit::RockFace(painter, QPointF(gapLeft, y), QPointF(left, y));
    kit::RockFace(painter, QPointF(right, y), QPointF(gapRight, y));
    // save and restore keep the thicker pen from reaching later kit calls.
    painter.save();
    painter.setPen(QPen(kit::kInk, 1.6));
    painter.drawLine(QPointF(gapLeft, y), QPointF(gapRight, y));
    painter.restore();
    kit::Text(painter, QPointF(left + 22, y - 11), QStringLiteral("掌子面"), 12);
}

// A symmetric pair of holes from collars at centre ± collar to bottoms at centre ± bottom, depth below the
// face; returns the angle between hole and face in degrees.
double HolePair(QPainter& painter, double centre, double face, double collar, double bottom, double depth) {
    for (const double side : {-1.0, 1.0})
        kit::HoleSide(painter, QPointF(centre + side * collar, face),
                      QPointF(centre + side * bottom, face + depth));
    // The horizontal run of one hole is collar − bottom. In the single-stage view, collar 54,
    // bottom 9 and depth 116 give atan2(116, 45) ≈ 68.8°.
    return std::atan2(depth, collar - bottom) * kDegrees;
}

} // namespace

void WedgeSingleStage(QPainter& painter, const QRectF& box) {
    const QRectF area = kit::Paper(painter, box, QStringLiteral("（a）单级楔形掏槽（平面图）"));
    const double face = area.top() + 32;
    const double cx = area.left() + 84;
    const double collar = 54;
    const double bottom = 9;
    const double depth = 116;
    // The face's gap reaches 8 px past each collar so the hatching stops short of the holes. The
    // face's right end lies 30 px past the right collar, beyond the L dimension.
    Face(painter, area.left() + 4, cx + collar + 30, face, cx - collar - 8, cx + collar + 8);
    kit::CentreLine(painter, QPointF(cx, face - 16), QPointF(cx, face + depth + 12));
    const double alpha = HolePair(painter, cx, face, collar, bottom, depth);

    // a spans the collars on the face and b spans the bottoms. b takes a negative offset, so it
    // appears to sit on the other side of its line from a.
    kit::Dimension(painter, QPointF(cx - collar, face), QPointF(cx + collar, face), QStringLiteral("a"), 12);
    kit::Dimension(painter, QPointF(cx - bottom, face + depth), QPointF(cx + bottom, face + depth),
                   QStringLiteral("b"), -10);
    kit::Dimension(painter, QPointF(cx + collar + 18, face), QPointF(cx + collar + 18, face + depth),
                   QStringLiteral("L"));
    // Uses the alpha that HolePair computed, so the arc always agrees with the drawn hole.
    kit::Angle(painter, QPointF(cx + collar, face), 24, 180, alpha, QStringLiteral("α"));

    const QString notes[] = {
        QStringLiteral("α：掏槽眼与工作面的夹角，一般为 60°～75°，岩石越硬取值越小；"),
        QStringLiteral("a：两掏槽眼孔口间距；"),
        QStringLiteral("b：眼底间距 0.1～0.2 m；"),
        QStringLiteral("L：掏槽眼深度，比辅助眼深 0.15～0.2 m。"),
    };
    // Starts the notes 44 px right of the right collar, clear of the L dimension at +18.
    const double notesLeft = cx + collar + 44;
    kit::Paragraphs(painter, QRectF(notesLeft, area.top() + 6, area.right() - notesLeft - 2, area.height()),
                    notes);
}

void WedgeMultiStage(QPainter& painter, const QRectF& box) {
    const QRectF area = kit::Paper(painter, box, QStringLiteral("（b）多级复式楔形掏槽（平面图）"));
    const double face = area.top() + 30;
    const double cx = area.left() + 125;
    // A gap of ±108 covers the second stage's collars at ±100.
    Face(painter, area.left() + 4, cx + 118, face, cx - 108, cx + 108);
    kit::CentreLine(painter, QPointF(cx, face - 14), QPointF(cx, face + 160));

    // dimensionX is the x offset from cx of a stage's depth dimension. Its values, 128 and 150,
    // put both dimensions right of the outer collars at +100 without overlapping.
    struct Stage {
        double collar, bottom, depth, arc;
        QString angle, length, name;
        double dimensionX;
    };
    const Stage stages[] = {
        {36, 7, 72, 20, QStringLiteral("α1"), QStringLiteral("L1"), QStringLiteral("一级掏槽眼"), 128},
        {100, 9, 150, 30, QStringLiteral("α2"), QStringLiteral("L2"), QStringLiteral("二级掏槽眼"), 150},
    };
    for (const Stage& stage : stages) {
        // The angles come out near 68.0° for the first stage (atan2(72, 29)) and near 58.8° for
        // the second (atan2(150, 91)). The shallower stage is the steeper one.
        const double alpha = HolePair(painter, cx, face, stage.collar, stage.bottom, stage.depth);
        kit::Angle(painter, QPointF(cx + stage.collar, face), stage.arc, 180, alpha, stage.angle);
        kit::Dimension(painter, QPointF(cx + stage.dimensionX, face),
                       QPointF(cx + stage.dimensionX, face + stage.depth), stage.length);
    }
    // The names are placed by hand because each needs its own position beside its holes.
    kit::Text(painter, QPointF(cx, face + 92), stages[0].name, 12);
    kit::Text(painter, QPointF(cx - 78, face + 140), stages[1].name, 12);

    const QString notes[] = {
        QStringLiteral("一级掏槽眼浅而陡，先起爆形成初始槽腔；二级掏槽眼深而缓，随后起爆扩大、加深槽腔。"
                       "α1、α2 为夹角，L1、L2 为深度。"),
    };
    // The notes start at face + 168, below the deepest hole at face + 150 and the centre line's
    // end at face + 160.
    kit::Paragraphs(
        painter, QRectF(area.left() + 6, face + 168, area.width() - 12, area.bottom() - face - 168), notes);
}

void WedgeFrontView(QPainter& painter, const QRectF& box) {
    const QRectF area = kit::Paper(painter, box, QStringLiteral("（c）垂直楔形掏槽正面图"));
    // Sets the front view's centre 10 px left of the area's middle, which leaves room for the
    // dimensions on the right.
    const QPointF centre(area.center().x() - 10, area.top() + 96);
    const double half = 40; // half the collar spacing of a pair
    const double row = 48;
    kit::CentreLine(painter, QPointF(centre.x(), area.top() + 12), QPointF(centre.x(), area.top() + 184));
    kit::CentreLine(painter, QPointF(area.left() + 14, centre.y()), QPointF(area.right() - 44, centre.y()));
    painter.save();
    painter.setPen(QPen(kit::kRock, 1.0, Qt::DashLine));
    // The dashed frame is 2·40 + 32 = 112 px wide and 2·48 + 36 = 132 px high, with 16 px to spare
    // beside the columns and 18 px beyond the outer rows.
    painter.drawRect(QRectF(centre.x() - half - 16, centre.y() - row - 18, 2 * half + 32, 2 * row + 36));
    painter.restore();
    // Draws six holes: two columns at ±half times three rows at −row, 0 and +row.
    for (const double side : {-1.0, 1.0})
        for (const double level : {-1.0, 0.0, 1.0}) {
            const QPointF hole(centre.x() + side * half, centre.y() + level * row);
            // The arrow shows where the hole runs: inward, towards the centre plane of the wedge.
            painter.save();
            painter.setPen(QPen(kit::kCharge, 1.4));
            // Subtracting side·22 moves the tip toward the centre line in either column: right for
            // the left column (side −1), left for the right one.
            const QPointF tip = hole - QPointF(side * 22, 0);
            painter.drawLine(hole, tip);
            // The two barbs lean back outward by 5 px, so the head points at the centre plane.
            painter.drawLine(tip, tip + QPointF(side * 5, -3.5));
            painter.drawLine(tip, tip + QPointF(side * 5, 3.5));
            painter.restore();
            kit::ChargedHole(painter, hole, 5.5);
        }
    kit::Dimension(painter, QPointF(centre.x() - half, centre.y() - row),
                   QPointF(centre.x() + half, centre.y() - row), QStringLiteral("a"), 30);
    // Both c dimensions sit on the right column: one from the middle row down and one from the top
    // row to the middle.
    kit::Dimension(painter, QPointF(centre.x() + half, centre.y()),
                   QPointF(centre.x() + half, centre.y() + row), QStringLiteral("c"), 30);
    kit::Dimension(painter, QPointF(centre.x() + half, centre.y() - row),
                   QPointF(centre.x() + half, centre.y()), QStringLiteral("c"), 30);
    kit::Text(painter, QPointF(centre.x(), area.bottom() - 8),
              QStringLiteral("c — 掏槽眼排距，一般为 0.4～0.6 m"), 11);
}

void WedgeParameters(QPainter& painter, const QRectF& box) {
    // This view has no kit::Paper frame, so the background is filled white here.
    painter.fillRect(box, Qt::white);
    // Seven weighted columns (a wide header column and six data columns) and four equal rows.
    const double columns[] = {2.7, 1, 1, 1, 1, 1, 1};
    const double rows[] = {1, 1, 1, 1};
    const QString hardness[] = {QStringLiteral("2～6"),   QStringLiteral("6～8"),   QStringLiteral("8～10"),
                                QStringLiteral("10～13"), QStringLiteral("13～16"), QStringLiteral("16～20")};
    const QString angle[] = {QStringLiteral("75～70"), QStringLiteral("70～65"), QStringLiteral("65～63"),
                             QStringLiteral("63～60"), QStringLiteral("60～58"), QStringLiteral("58～55")};
    const QString spacing[] = {QStringLiteral("0.6～0.5"),  QStringLiteral("0.5～0.4"),
                               QStringLiteral("0.4～0.35"), QStringLiteral("0.35～0.3"),
                               QStringLiteral("0.3～0.2"),  QStringLiteral("0.2")};
    const QString count[] = {QStringLiteral("4"), QStringLiteral("4～6"), QStringLiteral("6"),
                             QStringLiteral("6"), QStringLiteral("6"),    QStringLiteral("6～8")};
    // The first Cell field is the row (0–3) and the second the column (0–6). The header column and
    // the hardness row get the extra flags; the other cells take the defaults.
    std::vector<kit::Cell> cells = {
        {0, 0, QStringLiteral("岩石坚固性系数 f"), 1, 1, true},
        {1, 0, QStringLiteral("掏槽眼与工作面夹角 α（°）"), 1, 1, true},
        {2, 0, QStringLiteral("两排掏槽眼孔口间距 a（m）"), 1, 1, true},
        {3, 0, QStringLiteral("掏槽眼数量（个）"), 1, 1, true},
    };
    // Fills columns 1 to 6, one column for each index of the four parallel six-entry arrays.
    for (int i = 0; i < 6; ++i) {
        cells.push_back({0, i + 1, hardness[i], 1, 1, true});
        cells.push_back({1, i + 1, angle[i]});
        cells.push_back({2, i + 1, spacing[i]});
        cells.push_back({3, i + 1, count[i]});
    }
    // Insets the table by 2 px at the top left and 3 px at the bottom right, inside the filled
    // box.
    kit::Table(painter, box.adjusted(2, 2, -3, -3), columns, rows, cells);
}

} // namespace drawings
