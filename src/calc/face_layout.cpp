/*
 * Builds a blast-hole layout for a tunnel face. Build checks the inputs and takes or makes the
 * profile. It then places the cut in a zone on the axis, puts the perimeter and floor holes on the
 * outline, and fills the space between with auxiliary holes. After that it numbers the delays per
 * group, sums the charge per delay and hands over to FaceDepth::Set. Every step writes into the
 * one Layout, so the order matters: delays need every hole, and the sums need the groups. Segment
 * geometry, clearance to the profile and the parsing of delay overrides serve these steps.
 */
#include "calc/face_layout.h"

#include "calc/blasting_calculator.h"
#include "calc/face/cut.h"
#include "calc/face/depth.h"
#include "calc/face/fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace FaceLayout {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEpsilon = 1e-9;

// Read through DelayTime by delay number less one; its size is kMaxDelay, so delay numbers run
// from 1 to kMaxDelay.
constexpr std::array<int, kMaxDelay> kDelayTimes = {0,   25,  50,  75,  110, 150,  200,  250,  310,  380,
                                                    460, 550, 650, 760, 880, 1020, 1200, 1400, 1700, 2000};

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The point `distance` along a chain of segments, measured from the first start; a distance past
// the end gives the last segment's end.
Point PathAt(const std::vector<Segment>& path, double distance) {
    for (const Segment& s : path) {
        if (distance <= s.length()) return s.at(distance);
        distance -= s.length();
    }
    return path.back().end;
}

// Always one decimal: 12 shows as 12.0 and 12.34 as 12.3.
std::string Percent(double value) {
    const std::string text = ToText(Round(value, 1));
    return text.find('.') == std::string::npos ? text + ".0" : text;
}

// The widest a horizontal line at height y reaches with `margin` left to the contour.
double HalfFace(const Profile& p, double y, double margin) {
    // Bisection over [0, HalfWidth]: 60 halvings leave the interval far below any drawing scale;
    // the result is the last x that still kept `margin`, and 0 when even the axis does not.
    double low = 0, high = HalfWidth(p);
    for (int i = 0; i < 60; ++i)
        (Clearance(p, {(low + high) / 2, y}) >= margin ? low : high) = (low + high) / 2;
    return low;
}

void PlaceCut(Layout& layout, const Inputs& in, int count, double burden) {
    const Rect& z = layout.cutZone;
    const double half = (z.right - z.left) / 2;
    // The cut is centred on the axis, x = 0, at the zone's mid-height; `shift` brings every design
    // point back from the cut's own frame.
    const Point c{0, (z.bottom + z.top) / 2};
    const auto shift = [c](Point p) { return Point{c.x + p.x, c.y + p.y}; };
    FaceCut::Design d;
    if (in.cut == CutType::Wedge) {
        // A wedge gets the round, its angle, the hole count, the zone's half width, and the face's
        // half width at the centre height with half a burden kept to the contour.
        d = FaceCut::Wedge(
            {in.round, in.wedgeAngle, count, half, HalfFace(layout.profile, c.y, burden / 2), half});
    } else {
        // A parallel cut is designed round its empty holes, whose diameter comes in mm; the empty
        // holes are drilled FaceCut::kDeeper past the round.
        d = FaceCut::Parallel({in.round, in.emptyDiameterMm / 1000, in.emptyHoles, half});
        for (const FaceCut::EmptyHole& e : d.empty)
            layout.emptyHoles.push_back(shift(e.at));
        layout.emptyHoleDiameter = in.emptyDiameterMm / 1000;
        layout.emptyHoleDepth = in.round + FaceCut::kDeeper;
    }
    // Each cut hole's step is stored as its ring, which NumberDelays reads as the step's delay;
    // the delay stays 0 until then.
    for (const FaceCut::CutHole& h : d.holes)
        layout.holes.push_back(
            {HoleType::Cut, shift(h.at), h.step, 0, in.holeCharge[0], h.depth, h.angle, shift(h.bottom)});
    layout.cutDesign = {d.equivalentDiameter, d.maxPull, d.advance, d.doubleWedge, {}};
    // The squares are copied as {burden, opening}; FaceParameters reads the first value as the cut
    // row's burden.
    for (const FaceCut::Square& q : d.squares)
        layout.cutDesign.squares.push_back({q.burden, q.opening});
    layout.warnings.insert(layout.warnings.end(), d.warnings.begin(), d.warnings.end());
    // The zone becomes the cut as drilled, half a burden round its holes: the fill reaches up to it.
    const double w = d.halfWidth + burden / 2, h = d.halfHeight + burden / 2;
    // For example, a drilled half width of 0.6 m with a 0.7 m burden gives w = 0.95 m.
    layout.cutZone = {c.x - w, c.y - h, c.x + w, c.y + h};
}

// The largest zone of at most 2 m × 2 m about its centre that keeps half a burden inside the boundary.
Rect CutZone(const Profile& p, double halfBurden) {
    // Centre height is 40% of the face, at least 1 m, but never above half the height: 5 m gives 2
    // m, 2 m gives 1 m, and 1.6 m gives 0.8 m.
    double centre = std::max(0.4 * p.height, 1.0);
    if (centre > p.height / 2) centre = p.height / 2;
    // A half size a fits when the two lower corners and the upper right one keep halfBurden to the
    // contour.
    const auto fits = [&](double a) {
        for (const Point corner : {Point{-a, centre - a}, Point{a, centre - a}, Point{a, centre + a}})
            if (Clearance(p, corner) < halfBurden) return false;
        return true;
    };
    double low = 0, high = 1.0;
    // A 1 m half size that fits is taken at once; otherwise bisection finds the largest one that
    // fits, or 0, and Build refuses any zone of 0.05 m or less.
    if (fits(high)) {
        low = high;
    } else {
        for (int i = 0; i < 60; ++i)
            (fits((low + high) / 2) ? low : high) = (low + high) / 2;
    }
    return {-low, centre - low, low, centre + low};
}

void PlaceAuxiliary(Layout& layout, const Inputs& in, int count, double burden,
                    const std::vector<Hole>& contour) {
    std::vector<Point> fixed;
    // The cut holes already placed and the contour's holes are fixed points the fill works round;
    // as_const gives both addresses the same pointer-to-const type.
    for (const std::vector<Hole>* holes : {&std::as_const(layout.holes), &contour})
        for (const Hole& h : *holes)
            fixed.push_back(h.at);
    const FaceFill::Fill fill =
        FaceFill::Design(layout.profile, layout.cutZone, burden, count, in.auxiliarySpacing, fixed);
    layout.fillArea = fill.area;
    layout.auxiliarySpacing = fill.spacing;
    // No fill holes is an error, and Build then returns only the message.
    if (fill.holes.empty()) {
        layout.error = "断面过小，无法布置辅助眼";
        return;
    }
    // The first fill.buffer holes form ring 0; the rest count rings from the clearance beyond one
    // burden, so clearance 1.9 m, burden 0.7 m and spacing 0.6 m give ring 2.
    for (std::size_t i = 0; i < fill.holes.size(); ++i) {
        // The buffer ring is ring 0; inside it, rings one spacing deep, for the firing order.
        const int ring =
            static_cast<int>(i) < fill.buffer
                ? 0
                : std::max(1, static_cast<int>(std::lround((fill.clearance[i] - burden) / fill.spacing)));
        // Auxiliary holes are drilled to the round, square to the face, with the bottom straight
        // behind the collar.
        layout.holes.push_back(
            {HoleType::Auxiliary, fill.holes[i], ring, 0, in.holeCharge[1], in.round, 90, fill.holes[i]});
    }
}

void PlacePerimeterAndFloor(Layout& layout, int perimeter, int floor, const Inputs& in) {
    const Profile& p = layout.profile;
    // On a 12 m outline, 5 holes stand at 0, 3, 6, 9 and 12 m along it.
    for (int i = 0; i < perimeter; ++i) {
        // The first and the last at the floor corners; a single hole at the crown.
        const double along = perimeter == 1 ? p.outlineLength / 2 : i * p.outlineLength / (perimeter - 1);
        layout.holes.push_back(
            {HoleType::Perimeter, PathAt(p.outline, along), 0, 0, in.holeCharge[2], 0, 90, {}});
    }
    // Floor holes stand at the middles of equal cells along the floor, so 4 holes on a 4 m floor
    // are at −1.5, −0.5, 0.5 and 1.5 m; their depth is 0 here.
    for (int i = 0; i < floor; ++i)
        layout.holes.push_back({HoleType::Floor,
                                {-p.floorWidth / 2 + (i + 0.5) * p.floorWidth / floor, 0},
                                0,
                                0,
                                in.holeCharge[3],
                                0,
                                90,
                                {}});
}

// The cut's steps on 1, 2, 3, …, rings from the inside outwards every second number after the last of them,
// then the buffer ring, the perimeter and the floor; consecutive numbers when that runs past 20.
void NumberDelays(Layout& layout, const Inputs& in) {
    // steps is the highest cut step; rings is the highest ring among the other holes, which only
    // auxiliary holes raise above 0.
    int rings = 0, steps = 0;
    for (const Hole& h : layout.holes) {
        int& most = h.type == HoleType::Cut ? steps : rings;
        most = std::max(most, h.ring);
    }
    // Later groups count on from the last step, or from 1 when there is no cut.
    const int base = std::max(steps, 1);
    // A group is added only when some hole has that type and ring, so absent kinds take no delay
    // number.
    const auto group = [&](std::string key, HoleType type, int ring, double charge) {
        Group g{std::move(key), type, ring, 0, 0, charge};
        for (const Hole& h : layout.holes)
            if (h.type == type && h.ring == ring) ++g.holes;
        if (g.holes > 0) layout.groups.push_back(g);
    };
    for (int k = 1; k <= steps; ++k)
        group(steps == 1 ? "cut" : "cut" + std::to_string(k), HoleType::Cut, k, in.holeCharge[0]);
    // Each cut step fires on its own number: step k on k.
    for (Group& g : layout.groups)
        g.delay = g.ring;
    const std::size_t cut = layout.groups.size();
    // The highest ring number, the innermost ring, goes first.
    for (int k = rings; k >= 1; --k)
        group("auxiliary" + std::to_string(k), HoleType::Auxiliary, k, in.holeCharge[1]);
    group("buffer", HoleType::Auxiliary, 0, in.holeCharge[1]);
    group("perimeter", HoleType::Perimeter, 0, in.holeCharge[2]);
    group("floor", HoleType::Floor, 0, in.holeCharge[3]);
    const int later = static_cast<int>(layout.groups.size() - cut);
    // Two apart while the last still fits, so 2 steps and 6 later groups give 4, 6, …, 14; when
    // base + 2·later passes kMaxDelay they run one apart from base + 1.
    const int step = base + 2 * later <= kMaxDelay ? 2 : 1;
    for (int i = 0; i < later; ++i)
        layout.groups[cut + i].delay = base + step * (i + 1);

    bool clamped = false;
    for (Group& g : layout.groups) {
        // "cut" and "auxiliary" set every step or ring of their group; the buffer ring has its own.
        if (const auto all = in.delays.find(TypeKey(g.type));
            all != in.delays.end() && (g.type == HoleType::Auxiliary || g.type == HoleType::Cut) &&
            g.key != "buffer")
            g.delay = all->second;
        if (const auto own = in.delays.find(g.key); own != in.delays.end()) g.delay = own->second;
        // Only a number past kMaxDelay raises the warning; the clamp also lifts anything below 1,
        // with no warning.
        clamped = clamped || g.delay > kMaxDelay;
        g.delay = std::clamp(g.delay, 1, kMaxDelay);
    }
    if (clamped) layout.warnings.push_back("段别超过20段，超出的炮眼按第20段起爆");
    // Keys that name no group are reported; cut and auxiliary are exempt because they set whole
    // types.
    for (const auto& entry : in.delays) {
        const std::string& key = entry.first; // a named variable: older compilers cannot capture a binding
        if (key != "auxiliary" && key != "cut" &&
            std::none_of(layout.groups.begin(), layout.groups.end(),
                         [&key](const Group& g) { return g.key == key; }))
            layout.warnings.push_back("本布置中没有炮眼组" + key + "，其段别未采用");
    }

    // Each hole takes the delay of the group with its type and ring; the buffer ring is auxiliary
    // ring 0.
    for (Hole& h : layout.holes)
        for (const Group& g : layout.groups)
            if (g.type == h.type && g.ring == h.ring) h.delay = g.delay;
}

void SumDelays(Layout& layout) {
    // One row per delay number in use, in ascending order, each summing holes and charge over the
    // groups on it.
    for (int d = 1; d <= kMaxDelay; ++d) {
        DelayCharge row{d, DelayTime(d), 0, 0};
        for (const Group& g : layout.groups)
            if (g.delay == d) {
                row.holes += g.holes;
                row.charge += g.holes * g.holeCharge;
            }
        if (row.holes == 0) continue;
        row.charge = Round(row.charge, 6); // to the milligram: no binary tails in tables and files
        layout.delays.push_back(row);
        // The first row sets the maximum, and later rows only raise it.
        if (layout.delays.size() == 1 || row.charge > layout.maxDelayCharge)
            layout.maxDelayCharge = row.charge;
    }
}

// Taking the holes by value lets the sort by x leave the layout's order alone; the inner loop
// stops once x alone differs by kTooCloseM, since every later hole is farther.
bool TooClose(std::vector<Hole> holes) {
    std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) { return a.at.x < b.at.x; });
    // Only a pair nearer than kTooCloseM by more than kEpsilon counts, so holes exactly kTooCloseM
    // apart pass.
    for (std::size_t i = 0; i < holes.size(); ++i)
        for (std::size_t j = i + 1; j < holes.size() && holes[j].at.x - holes[i].at.x < kTooCloseM; ++j)
            // The cut's holes stand close to each other by design.
            if (Distance(holes[i].at, holes[j].at) < kTooCloseM - kEpsilon &&
                (holes[i].type != HoleType::Cut || holes[j].type != HoleType::Cut))
                return true;
    return false;
}

// The cut's and the holes' own inputs; an empty text when they stand.
std::string CheckDesignInputs(const Inputs& in) {
    // NaN and infinities fail every range.
    const auto within = [](double value, double low, double high) {
        return std::isfinite(value) && value >= low && value <= high;
    };
    // The message of the first failing check is returned; the empty-hole checks apply only to a
    // parallel cut and the angle check only to a wedge.
    if (!within(in.round, 0.1, 10)) return "隧道进尺无效，无法设计炮眼深度";
    if (in.cut == CutType::Parallel && (in.emptyHoles < 1 || in.emptyHoles > 6)) return "空孔数量应为1～6个";
    if (in.cut == CutType::Parallel && !within(in.emptyDiameterMm, 40, 300)) return "空孔直径应为40～300 mm";
    if (in.cut == CutType::Wedge && !within(in.wedgeAngle, FaceCut::kMinWedgeAngle, FaceCut::kMaxWedgeAngle))
        return "楔形掏槽角度应为55°～75°";
    if (!within(in.auxiliarySpacing, 0, 5)) return "辅助眼间距无效";
    if (!within(in.lookout, 0, 0.5)) return "外插量应为0～0.5 m";
    if (!within(in.subDrill, 0, 0.5)) return "底板眼超深应为0～0.5 m";
    return {};
}

} // namespace

// A straight segment; only the ends are set, and the rest keeps Segment's defaults.
Segment Line(Point a, Point b) {
    Segment s;
    s.start = a;
    s.end = b;
    return s;
}

// The ends are derived from the centre, radius and angles in radians, so they lie on the arc; a
// negative sweep runs clockwise.
Segment Arc(Point centre, double radius, double startAngle, double sweep) {
    Segment s;
    s.arc = true;
    s.centre = centre;
    s.radius = radius;
    s.startAngle = startAngle;
    s.sweep = sweep;
    s.start = s.at(0);
    s.end = s.at(s.length());
    return s;
}

Segment Reversed(const Segment& s) {
    // An arc is rebuilt from its end angle with the sweep negated; the exact ends are then swapped
    // in, which is all a line needs.
    Segment r = s.arc ? Arc(s.centre, s.radius, s.startAngle + s.sweep, -s.sweep) : s;
    r.start = s.end;
    r.end = s.start;
    return r;
}

double Segment::length() const {
    return arc ? radius * std::abs(sweep) : Distance(start, end);
}

Point Segment::at(double distance) const {
    const double length = this->length();
    // t is the fraction of the way along and is not clamped; a zero-length segment gives its
    // start.
    const double t = length > 0 ? distance / length : 0;
    if (!arc) return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
    const double angle = startAngle + sweep * t;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

int DelayTime(int delay) {
    // Numbers outside 1…kMaxDelay give 0.
    return delay >= 1 && delay <= kMaxDelay ? kDelayTimes[delay - 1] : 0;
}

std::string_view TypeName(HoleType type) {
    // Indexed by the HoleType's value, Cut, Auxiliary, Perimeter, Floor, the same order as Inputs'
    // holes and holeCharge.
    static constexpr std::array<std::string_view, 4> names = {"掏槽眼", "辅助眼", "周边眼", "底板眼"};
    return names[static_cast<int>(type)];
}

std::string_view TypeKey(HoleType type) {
    // The table's row groups and the whole-type delay keys use these keys.
    static constexpr std::array<std::string_view, 4> keys = {"cut", "auxiliary", "perimeter", "floor"};
    return keys[static_cast<int>(type)];
}

std::string GroupName(const Group& g) {
    // Auxiliary ring 0 is the buffer ring and has a name of its own; the other rings are numbered,
    // and cut steps are not.
    if (g.type == HoleType::Auxiliary && g.ring == 0) return "内圈眼";
    std::string name(TypeName(g.type));
    if (g.type == HoleType::Auxiliary) name += "第" + std::to_string(g.ring) + "圈";
    return name;
}

// b is the floor width and a is the outline length from one floor corner to the other.
std::optional<Profile> MakeProfile(double b, double a, std::string* error) {
    const auto refuse = [error](std::string message) {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!std::isfinite(b) || b <= 0) return refuse("缺少开挖面底板长，无法绘制断面轮廓");
    if (!std::isfinite(a) || a <= 0) return refuse("缺少开挖面外弧长，无法绘制断面轮廓");
    if (a <= b) return refuse("开挖面外弧长应大于底板长，无法绘制断面轮廓");
    // Neither shape fills the polygon, so Clearance uses its analytic branch for these profiles.
    Profile p;
    p.floorWidth = b;
    p.outlineLength = a;
    // An outline of at least half a circle on the floor becomes walls under a semicircle: b = 4 m
    // and a = 10 m give walls of (10 − 6.283) / 2 ≈ 1.86 m and a height of ≈ 3.86 m. At equality
    // the walls have zero length and are left out.
    if (a >= kPi * b / 2) {
        p.type = ProfileType::WallsAndArch;
        p.radius = b / 2;
        p.wallHeight = (a - kPi * b / 2) / 2;
        p.centreY = p.wallHeight;
        p.height = p.wallHeight + p.radius;
        p.area = b * p.wallHeight + kPi * p.radius * p.radius / 2;
        const auto add = [&p](Segment s) {
            if (s.length() > 0) p.outline.push_back(s);
        };
        add(Line({-p.radius, 0}, {-p.radius, p.wallHeight}));
        add(Arc({0, p.centreY}, p.radius, kPi, -kPi));
        add(Line({p.radius, p.wallHeight}, {p.radius, 0}));
        return p;
    }
    // 2rθ = A and 2r·sinθ = B: sinθ/θ = B/A falls from 1 to 2/π over (0, π/2).
    double low = 0, high = kPi / 2;
    // Bisection to 1e-13 rad on sinθ/θ = b/a: b = 4 m and a = 5 m give θ ≈ 1.13, r ≈ 2.21 m, a
    // centre ≈ 0.94 m below the floor and a height ≈ 1.27 m.
    const double ratio = b / a;
    while (high - low > 1e-13) {
        const double mid = (low + high) / 2;
        (std::sin(mid) / mid > ratio ? low : high) = mid;
    }
    const double theta = (low + high) / 2;
    p.type = ProfileType::SingleArc;
    p.radius = a / (2 * theta);
    p.centreY = -p.radius * std::cos(theta);
    p.height = p.radius + p.centreY;
    p.area = p.radius * p.radius * (2 * theta - std::sin(2 * theta)) / 2;
    // One arc from the left floor corner over the crown to the right one.
    p.outline.push_back(Arc({0, p.centreY}, p.radius, kPi / 2 + theta, -2 * theta));
    return p;
}

double Clearance(const Profile& p, Point q) {
    // Profiles with a polygon are measured to it: positive inside and negative outside, by the
    // even-odd rule.
    if (!p.polygon.empty()) {
        // Distance to the nearest edge, negative when an odd number of edges cross the ray to the right.
        double nearest = INFINITY;
        bool inside = false;
        // j trails i, so the first edge is the closing one, the floor, from the last point back to
        // the first.
        for (std::size_t i = 0, j = p.polygon.size() - 1; i < p.polygon.size(); j = i++) {
            const Point a = p.polygon[j], b = p.polygon[i];
            const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
            // The nearest point of the edge, clamped to its ends; a zero-length edge is measured
            // to its point.
            const double t =
                length2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
            nearest = std::min(nearest, std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy));
            // The division by dy happens only when the edge straddles q.y, so dy is never 0 there.
            if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) / dy * dx) inside = !inside;
        }
        return inside ? nearest : -nearest;
    }
    // Without a polygon: below the wall top, the distance to the nearer wall; above it, the depth
    // inside the arch circle; never more than the height above the floor.
    const double side =
        q.y < p.wallHeight ? p.floorWidth / 2 - std::abs(q.x) : p.radius - Distance(q, {0, p.centreY});
    return std::min(q.y, side);
}

double HalfWidth(const Profile& p) {
    // At least half the floor or the radius, widened by any polygon point farther out.
    double half = std::max(p.floorWidth / 2, p.radius);
    for (const Point q : p.polygon)
        half = std::max(half, std::abs(q.x));
    return half;
}

OutlinePoint NearestOnOutline(const Profile& p, Point q) {
    // When no segment is usable, the point itself comes back with an upward normal.
    OutlinePoint best{q, {0, 1}};
    double nearest = INFINITY;
    for (const Segment& s : p.outline) {
        Point at, along; // the nearest point and the direction of travel there
        if (s.arc) {
            // The angle of q about the centre, brought into the arc's sweep, else the nearer end.
            const double from = s.startAngle, sweep = s.sweep;
            // turn is the angle from the start in the sweep's direction, in (−2π, 0] for a
            // clockwise arc and [0, 2π) otherwise; beyond the sweep, the nearer end is taken.
            double turn = std::atan2(q.y - s.centre.y, q.x - s.centre.x) - from;
            turn = std::remainder(turn, 2 * kPi);
            if (sweep < 0 && turn > 0) turn -= 2 * kPi;
            if (sweep > 0 && turn < 0) turn += 2 * kPi;
            if (std::abs(turn) > std::abs(sweep))
                turn = Distance(q, s.start) < Distance(q, s.end) ? 0 : sweep;
            const double angle = from + turn, sign = sweep < 0 ? -1 : 1;
            at = {s.centre.x + s.radius * std::cos(angle), s.centre.y + s.radius * std::sin(angle)};
            // The unit tangent in the direction of travel.
            along = {-sign * std::sin(angle), sign * std::cos(angle)};
        } else {
            const double dx = s.end.x - s.start.x, dy = s.end.y - s.start.y, length = std::hypot(dx, dy);
            // A zero-length line has no direction and is skipped.
            if (length <= 0) continue;
            const double t =
                std::clamp(((q.x - s.start.x) * dx + (q.y - s.start.y) * dy) / (length * length), 0.0, 1.0);
            at = {s.start.x + t * dx, s.start.y + t * dy};
            along = {dx / length, dy / length};
        }
        // Travelling from the left floor corner over the crown, the face lies to the right: outward is left.
        if (const double d = Distance(q, at); d < nearest - kEpsilon) {
            // Only an improvement by more than kEpsilon replaces the best, so at a shared corner
            // the earlier segment wins.
            nearest = d;
            best = {at, {-along.y, along.x}};
        }
    }
    return best;
}

std::optional<std::string> Implausible(const Plausible& range, double value) {
    const std::string what(range.what);
    const std::string unit(range.unit);
    if (!std::isfinite(value)) return what + "不是有限数值";
    // Both ends of the range are allowed.
    if (value >= range.low && value <= range.high) return std::nullopt;
    return what + ToText(value) + unit + "超出合理范围（" + ToText(range.low) + "～" + ToText(range.high) +
           unit + "）";
}

Layout Build(const Inputs& in) {
    Layout layout;
    // A profile error from the caller is passed on before anything else is checked.
    if (!in.profileError.empty()) {
        layout.error = in.profileError;
        return layout;
    }
    const auto profile =
        in.profile ? in.profile : MakeProfile(in.floorWidth, in.outlineLength, &layout.error);
    if (!profile) return layout;
    layout.profile = *profile;
    const Profile& p = layout.profile;

    // In the order of kPlausible; the profile's own area is range-checked too.
    const std::array<double, kPlausible.size()> values = {
        in.holeDiameterMm, in.area, p.area, in.holes[0], in.holes[1], in.holes[2], in.holes[3]};
    for (std::size_t i = 0; i < values.size(); ++i) {
        Plausible range = kPlausible[i];
        // With a given profile this entry is the contour's area, and the message names it so.
        if (i == kProfileAreaInput && in.profile) range.what = "轮廓面积";
        if (auto problem = Implausible(range, values[i])) {
            layout.error = *problem + "，无法绘制炮眼布置图";
            return layout;
        }
    }
    double total = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Counts must be whole, so 12.5 cut holes are refused; negative counts add 0 to the total.
        if (in.holes[i] != std::floor(in.holes[i])) {
            layout.error = std::string(kPlausible[kCutCount + i].what) + "不是整数，无法绘制炮眼布置图";
            return layout;
        }
        if (!std::isfinite(in.holeCharge[i])) {
            layout.error =
                std::string(TypeName(static_cast<HoleType>(i))) + "单孔装药量无效，无法绘制炮眼布置图";
            return layout;
        }
        total += std::max(in.holes[i], 0.0);
    }
    if (total > kMaxHoles) {
        layout.error = "炮眼总数超过" + std::to_string(kMaxHoles) + "个，无法绘制炮眼布置图";
        return layout;
    }
    const double burden = in.burdenCm / 100;
    if (!std::isfinite(burden) || burden <= 0) {
        layout.error = "光爆层厚无效，无法布置辅助眼";
        return layout;
    }

    if (const std::string problem = CheckDesignInputs(in); !problem.empty()) {
        layout.error = problem;
        return layout;
    }

    // A warning, not an error, when the stated area differs from the profile's by more than 10%:
    // 12 m² against 10 m² warns 20.0%.
    if (std::abs(p.area - in.area) > 0.1 * p.area)
        layout.warnings.push_back("断面面积与轮廓面积相差" +
                                  Percent(std::abs(in.area - p.area) / p.area * 100) + "%，请核对断面参数");

    const int cut = static_cast<int>(in.holes[0]);
    // Without cut holes, cutZone stays default-constructed.
    if (cut > 0) {
        layout.cutZone = CutZone(p, burden / 2);
        if (layout.cutZone.right <= 0.05) {
            layout.error = "断面过小，无法布置掏槽眼";
            return layout;
        }
        PlaceCut(layout, in, cut, burden);
    }
    // The contour's holes are placed first, so that the fill knows what they cover; they are listed last.
    Layout contour;
    // A scratch layout on the same profile holds only the contour's holes.
    contour.profile = p;
    PlacePerimeterAndFloor(contour, static_cast<int>(in.holes[2]), static_cast<int>(in.holes[3]), in);
    const int auxiliary = static_cast<int>(in.holes[1]);
    if (auxiliary > 0) {
        PlaceAuxiliary(layout, in, auxiliary, burden, contour.holes);
        // On failure a fresh layout carries only the error, dropping any cut holes and warnings
        // already made.
        if (!layout.drawable()) {
            Layout refused;
            refused.error = layout.error;
            return refused;
        }
    } else {
        layout.warnings.push_back("辅助眼数量为" + ToText(in.holes[1]) + "，未布置辅助眼，请调整装药参数");
    }
    // Contour holes go after the cut and auxiliary holes.
    layout.holes.insert(layout.holes.end(), contour.holes.begin(), contour.holes.end());

    // Delays need every hole placed, the delay sums need the groups, and the depths come last.
    if (TooClose(layout.holes)) layout.warnings.push_back("炮眼过密");
    NumberDelays(layout, in);
    SumDelays(layout);
    FaceDepth::Set(layout, in);
    return layout;
}

// Only the sheet's figures are read; the profile, cut type, spacing and delay overrides keep the
// defaults of Inputs.
Inputs ReadInputs(const Sheet& s) {
    using namespace BlastingCalculator;
    Inputs in;
    in.area = s.number(kArea);
    in.floorWidth = s.number(kFloorLength);
    in.outlineLength = s.number(kArcLength);
    in.burdenCm = s.number(kBurden);
    in.round = s.number(kAdvance);
    in.holeDiameterMm = s.number(kHoleDiameter);
    in.decoupling = s.number(kDecoupling);
    in.holes = {s.number(kCutHoles), s.number(kAuxHoles), s.number(kPerimeterHoles), s.number(kFloorHoles)};
    in.holeCharge = {s.number(kCutHoleCharge), s.number(kAuxHoleCharge), s.number(kPerimeterHoleCharge),
                     s.number(kFloorHoleCharge)};
    return in;
}

// Items are key=number separated by commas, so cut2=3,buffer=9 gives {cut2: 3, buffer: 9}. A later
// duplicate key overwrites an earlier one. No spaces are allowed, so cut = 3 is refused, and one
// bad item refuses the whole text.
std::optional<std::map<std::string, int, std::less<>>> ParseDelays(std::string_view text,
                                                                   std::string* error) {
    std::map<std::string, int, std::less<>> delays;
    const auto refuse = [&](std::string_view item) {
        if (error)
            *error = "段别设置有误：" + std::string(item) +
                     "（应为 组=段别，组为 cut、cutN、auxiliary、auxiliaryN、buffer、perimeter 或 "
                     "floor，段别为1-20）";
        return std::nullopt;
    };
    for (bool more = true; more;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        more = comma != std::string_view::npos;
        // After the last comma the rest is cleared, and the loop ends on this item.
        text = more ? text.substr(comma + 1) : std::string_view();
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) return refuse(item);
        const std::string_view key = item.substr(0, equals);
        const std::string_view number = item.substr(equals + 1);
        bool knownKey =
            key == "cut" || key == "auxiliary" || key == "buffer" || key == "perimeter" || key == "floor";
        // The prefix lengths of auxiliary and cut; a numbered key needs 1 to 4 digits with no
        // leading 0, so auxiliary12 is taken and cut05 is not.
        const std::size_t named = key.starts_with("auxiliary") ? 9 : key.starts_with("cut") ? 3 : 0;
        if (!knownKey && named > 0 && key.size() > named && key.size() <= named + 4) {
            const std::string_view ring = key.substr(named);
            knownKey = ring[0] != '0' &&
                       std::all_of(ring.begin(), ring.end(), [](char c) { return c >= '0' && c <= '9'; });
        }
        // One or two digits only, so +3 and 003 fail; the range 1…kMaxDelay is checked next.
        const bool digits =
            !number.empty() && number.size() <= 2 &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int delay = digits ? std::stoi(std::string(number)) : 0;
        if (!knownKey || delay < 1 || delay > kMaxDelay) return refuse(item);
        delays[std::string(key)] = delay;
    }
    return delays;
}

} // namespace FaceLayout
