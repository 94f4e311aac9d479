#include "calc/face_layout.h"

#include "calc/blasting_calculator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FaceLayout {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEpsilon = 1e-9;
constexpr int kMaxRings = 1000;

constexpr std::array<int, kMaxDelay> kDelayTimes = {0,   25,  50,  75,  110, 150,  200,  250,  310,  380,
                                                    460, 550, 650, 760, 880, 1020, 1200, 1400, 1700, 2000};

Segment Line(Point a, Point b) {
    Segment s;
    s.start = a;
    s.end = b;
    return s;
}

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

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Point PathAt(const std::vector<Segment>& path, double distance) {
    for (const Segment& s : path) {
        if (distance <= s.length()) return s.at(distance);
        distance -= s.length();
    }
    return path.back().end;
}

// The closed curve at distance d inside the boundary (floor included), starting at the middle of its floor
// line and running counter-clockwise, so that holes spaced evenly from its start lie symmetric about x = 0.
std::vector<Segment> Ring(const Profile& p, double d) {
    std::vector<Segment> ring;
    const double r = p.radius - d;
    const Point centre{0, p.centreY};
    if (r <= kEpsilon || d >= p.centreY + r - kEpsilon) return ring;
    const auto add = [&ring](Segment s) {
        if (s.length() > kEpsilon) ring.push_back(s);
    };
    if (d < p.wallHeight) {
        add(Line({0, d}, {r, d}));
        add(Line({r, d}, {r, p.wallHeight}));
        add(Arc(centre, r, 0, kPi));
        add(Line({-r, p.wallHeight}, {-r, d}));
        add(Line({-r, d}, {0, d}));
    } else {
        const double from = std::asin(std::clamp((d - p.centreY) / r, -1.0, 1.0));
        const double half = r * std::cos(from);
        add(Line({0, d}, {half, d}));
        add(Arc(centre, r, from, kPi - 2 * from));
        add(Line({-half, d}, {0, d}));
    }
    return ring;
}

bool InZone(const Rect& z, Point p) {
    return p.x > z.left && p.x < z.right && p.y > z.bottom && p.y < z.top;
}

// Distance along an arc to the point at `angle`, going the arc's way round.
double AlongArc(const Segment& s, double angle) {
    const double turn = std::fmod((angle - s.startAngle) * (s.sweep > 0 ? 1 : -1), 2 * kPi);
    return (turn < 0 ? turn + 2 * kPi : turn) * s.radius;
}

// Distances along one segment at which it crosses an edge line of the zone.
void ZoneCrossings(const Segment& s, const Rect& z, std::vector<double>& out) {
    const double length = s.length();
    const auto keep = [&](double at) {
        if (at > 0 && at < length) out.push_back(at);
    };
    for (const double x : {z.left, z.right}) {
        if (!s.arc && s.end.x != s.start.x) keep((x - s.start.x) / (s.end.x - s.start.x) * length);
        if (s.arc && std::abs(x - s.centre.x) <= s.radius) {
            const double a = std::acos((x - s.centre.x) / s.radius);
            keep(AlongArc(s, a));
            keep(AlongArc(s, -a));
        }
    }
    for (const double y : {z.bottom, z.top}) {
        if (!s.arc && s.end.y != s.start.y) keep((y - s.start.y) / (s.end.y - s.start.y) * length);
        if (s.arc && std::abs(y - s.centre.y) <= s.radius) {
            const double a = std::asin((y - s.centre.y) / s.radius);
            keep(AlongArc(s, a));
            keep(AlongArc(s, kPi - a));
        }
    }
}

struct Interval {
    double from = 0, to = 0; // distances along the path
};

// The parts of a path that lie outside the cut zone.
std::vector<Interval> OutsideZone(const std::vector<Segment>& path, const Rect& zone) {
    std::vector<Interval> parts;
    double offset = 0;
    for (const Segment& s : path) {
        std::vector<double> cuts{0, s.length()};
        ZoneCrossings(s, zone, cuts);
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            if (cuts[i + 1] - cuts[i] <= kEpsilon || InZone(zone, s.at((cuts[i] + cuts[i + 1]) / 2)))
                continue;
            if (!parts.empty() && std::abs(parts.back().to - (offset + cuts[i])) <= kEpsilon)
                parts.back().to = offset + cuts[i + 1];
            else
                parts.push_back({offset + cuts[i], offset + cuts[i + 1]});
        }
        offset += s.length();
    }
    return parts;
}

double Total(const std::vector<Interval>& parts) {
    double total = 0;
    for (const Interval& i : parts)
        total += i.to - i.from;
    return total;
}

// n points spread evenly over the usable parts, half a spacing in from each end of the whole.
std::vector<Point> Spread(const std::vector<Segment>& path, const std::vector<Interval>& parts, int n) {
    std::vector<Point> points;
    const double usable = Total(parts);
    for (int i = 0; i < n; ++i) {
        double along = (i + 0.5) * usable / n;
        for (const Interval& part : parts) {
            if (along <= part.to - part.from || &part == &parts.back()) {
                points.push_back(PathAt(path, part.from + std::min(along, part.to - part.from)));
                break;
            }
            along -= part.to - part.from;
        }
    }
    return points;
}

std::string Percent(double value) {
    const std::string text = ToText(Round(value, 1));
    return text.find('.') == std::string::npos ? text + ".0" : text;
}

void PlaceCut(Layout& layout, int count, CutType cut, double charge) {
    const Rect& z = layout.cutZone;
    const double a = (z.right - z.left) / 2;
    const Point c{0, (z.bottom + z.top) / 2};
    const auto put = [&](double x, double y) {
        layout.holes.push_back({HoleType::Cut, {x, y}, 0, 0, charge});
    };
    if (cut == CutType::Wedge) {
        // Two columns of holes that meet in depth; an odd hole sits on the axis.
        const int pairs = count / 2;
        for (int i = 0; i < pairs; ++i) {
            const double y = c.y + 1.5 * a * ((i + 0.5) / pairs - 0.5);
            put(-0.75 * a, y);
            put(0.75 * a, y);
        }
        if (count % 2 == 1) put(c.x, c.y);
        return;
    }
    // Rings of 4, 8, 12, … charged holes about one empty hole, each ring symmetric about x = 0.
    layout.emptyHoles.push_back(c);
    int rings = 0;
    while (2 * rings * (rings + 1) < count)
        ++rings;
    const double step = rings > 0 ? std::min(0.3, a / rings) : 0;
    int left = count;
    for (int j = 1; j <= rings; ++j) {
        const int n = std::min(left, 4 * j);
        for (int i = 0; i < n; ++i) {
            const double angle = kPi / 2 + (2 * i - (n - 1)) * kPi / n;
            put(c.x + j * step * std::cos(angle), c.y + j * step * std::sin(angle));
        }
        left -= n;
    }
}

// The largest zone of at most 2 m × 2 m about its centre that keeps half a burden inside the boundary.
Rect CutZone(const Profile& p, double halfBurden) {
    double centre = std::max(0.4 * p.height, 1.0);
    if (centre > p.height / 2) centre = p.height / 2;
    const auto fits = [&](double a) {
        for (const Point corner : {Point{-a, centre - a}, Point{a, centre - a}, Point{a, centre + a}})
            if (Clearance(p, corner) < halfBurden) return false;
        return true;
    };
    double low = 0, high = 1.0;
    if (fits(high)) {
        low = high;
    } else {
        for (int i = 0; i < 60; ++i)
            (fits((low + high) / 2) ? low : high) = (low + high) / 2;
    }
    return {-low, centre - low, low, centre + low};
}

void PlaceAuxiliary(Layout& layout, int count, double burden, double charge) {
    struct RingPlace {
        std::vector<Segment> path;
        std::vector<Interval> parts;
        double usable = 0;
    };
    std::vector<RingPlace> rings;
    double capacity = 0;
    // Rings from the outline inwards, as many as the count needs at about one burden apart.
    for (int k = 1; k <= kMaxRings && capacity < count; ++k) {
        RingPlace ring;
        ring.path = Ring(layout.profile, k * burden);
        if (ring.path.empty()) break;
        ring.parts = OutsideZone(ring.path, layout.cutZone);
        ring.usable = Total(ring.parts);
        if (ring.usable <= kEpsilon) break;
        capacity += ring.usable / burden;
        rings.push_back(std::move(ring));
    }
    if (rings.empty()) {
        layout.error = "断面过小，无法布置辅助眼";
        return;
    }
    // Shares by usable length (largest remainder), so that every ring has about the same spacing.
    double usable = 0;
    for (const RingPlace& r : rings)
        usable += r.usable;
    std::vector<int> shares(rings.size());
    std::vector<std::pair<double, std::size_t>> remainders;
    int given = 0;
    for (std::size_t k = 0; k < rings.size(); ++k) {
        const double exact = count * rings[k].usable / usable;
        shares[k] = static_cast<int>(std::floor(exact));
        given += shares[k];
        remainders.push_back({exact - shares[k], k});
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; given < count; ++i, ++given)
        ++shares[remainders[i % remainders.size()].second];
    for (std::size_t k = 0; k < rings.size(); ++k)
        for (const Point p : Spread(rings[k].path, rings[k].parts, shares[k]))
            layout.holes.push_back({HoleType::Auxiliary, p, static_cast<int>(k) + 1, 0, charge});
}

void PlacePerimeterAndFloor(Layout& layout, int perimeter, int floor, const Inputs& in) {
    const Profile& p = layout.profile;
    for (int i = 0; i < perimeter; ++i) {
        // The first and the last at the floor corners; a single hole at the crown.
        const double along = perimeter == 1 ? p.outlineLength / 2 : i * p.outlineLength / (perimeter - 1);
        layout.holes.push_back({HoleType::Perimeter, PathAt(p.outline, along), 0, 0, in.holeCharge[2]});
    }
    for (int i = 0; i < floor; ++i)
        layout.holes.push_back({HoleType::Floor,
                                {-p.floorWidth / 2 + (i + 0.5) * p.floorWidth / floor, 0},
                                0,
                                0,
                                in.holeCharge[3]});
}

// Cut on 1, rings from the inside outwards on 3, 5, 7, …, then the perimeter and the floor on the next odd
// numbers; consecutive numbers when the odd ones run past 20.
void NumberDelays(Layout& layout, const Inputs& in) {
    int rings = 0;
    for (const Hole& h : layout.holes)
        rings = std::max(rings, h.ring);
    const int step = 2 * rings + 5 <= kMaxDelay ? 2 : 1;
    const auto group = [&](std::string key, HoleType type, int ring, int delay, double charge) {
        Group g{std::move(key), type, ring, 0, delay, charge};
        for (const Hole& h : layout.holes)
            if (h.type == type && h.ring == ring) ++g.holes;
        if (g.holes > 0) layout.groups.push_back(g);
    };
    group("cut", HoleType::Cut, 0, 1, in.holeCharge[0]);
    for (int k = rings; k >= 1; --k)
        group("auxiliary" + std::to_string(k), HoleType::Auxiliary, k, 1 + step * (rings - k + 1),
              in.holeCharge[1]);
    group("perimeter", HoleType::Perimeter, 0, 1 + step * (rings + 1), in.holeCharge[2]);
    group("floor", HoleType::Floor, 0, 1 + step * (rings + 2), in.holeCharge[3]);

    bool clamped = false;
    for (Group& g : layout.groups) {
        if (const auto all = in.delays.find("auxiliary");
            all != in.delays.end() && g.type == HoleType::Auxiliary)
            g.delay = all->second;
        if (const auto own = in.delays.find(g.key); own != in.delays.end()) g.delay = own->second;
        clamped = clamped || g.delay > kMaxDelay;
        g.delay = std::clamp(g.delay, 1, kMaxDelay);
    }
    if (clamped) layout.warnings.push_back("段别超过20段，超出的炮眼按第20段起爆");
    for (const auto& entry : in.delays) {
        const std::string& key = entry.first; // a named variable: older compilers cannot capture a binding
        if (key != "auxiliary" && std::none_of(layout.groups.begin(), layout.groups.end(),
                                               [&key](const Group& g) { return g.key == key; }))
            layout.warnings.push_back("本布置中没有炮眼组" + key + "，其段别未采用");
    }

    for (Hole& h : layout.holes)
        for (const Group& g : layout.groups)
            if (g.type == h.type && g.ring == h.ring) h.delay = g.delay;
}

void SumDelays(Layout& layout) {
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
        if (layout.delays.size() == 1 || row.charge > layout.maxDelayCharge)
            layout.maxDelayCharge = row.charge;
    }
}

bool TooClose(std::vector<Hole> holes) {
    std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) { return a.at.x < b.at.x; });
    for (std::size_t i = 0; i < holes.size(); ++i)
        for (std::size_t j = i + 1; j < holes.size() && holes[j].at.x - holes[i].at.x < kTooCloseM; ++j)
            if (Distance(holes[i].at, holes[j].at) < kTooCloseM - kEpsilon) return true;
    return false;
}

} // namespace

double Segment::length() const {
    return arc ? radius * std::abs(sweep) : Distance(start, end);
}

Point Segment::at(double distance) const {
    const double length = this->length();
    const double t = length > 0 ? distance / length : 0;
    if (!arc) return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
    const double angle = startAngle + sweep * t;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

int DelayTime(int delay) {
    return delay >= 1 && delay <= kMaxDelay ? kDelayTimes[delay - 1] : 0;
}

std::string_view TypeName(HoleType type) {
    static constexpr std::array<std::string_view, 4> names = {"掏槽眼", "辅助眼", "周边眼", "底板眼"};
    return names[static_cast<int>(type)];
}

std::string_view TypeKey(HoleType type) {
    static constexpr std::array<std::string_view, 4> keys = {"cut", "auxiliary", "perimeter", "floor"};
    return keys[static_cast<int>(type)];
}

std::string GroupName(const Group& g) {
    std::string name(TypeName(g.type));
    if (g.type == HoleType::Auxiliary) name += "第" + std::to_string(g.ring) + "圈";
    return name;
}

std::optional<Profile> MakeProfile(double b, double a, std::string* error) {
    const auto refuse = [error](std::string message) {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!std::isfinite(b) || b <= 0) return refuse("缺少开挖面底板长，无法绘制断面轮廓");
    if (!std::isfinite(a) || a <= 0) return refuse("缺少开挖面外弧长，无法绘制断面轮廓");
    if (a <= b) return refuse("开挖面外弧长应大于底板长，无法绘制断面轮廓");
    Profile p;
    p.floorWidth = b;
    p.outlineLength = a;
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
    p.outline.push_back(Arc({0, p.centreY}, p.radius, kPi / 2 + theta, -2 * theta));
    return p;
}

double Clearance(const Profile& p, Point q) {
    const double side =
        q.y < p.wallHeight ? p.floorWidth / 2 - std::abs(q.x) : p.radius - Distance(q, {0, p.centreY});
    return std::min(q.y, side);
}

std::optional<std::string> Implausible(const Plausible& range, double value) {
    const std::string what(range.what);
    const std::string unit(range.unit);
    if (!std::isfinite(value)) return what + "不是有限数值";
    if (value >= range.low && value <= range.high) return std::nullopt;
    return what + ToText(value) + unit + "超出合理范围（" + ToText(range.low) + "～" + ToText(range.high) +
           unit + "）";
}

Layout Build(const Inputs& in) {
    Layout layout;
    const auto profile = MakeProfile(in.floorWidth, in.outlineLength, &layout.error);
    if (!profile) return layout;
    layout.profile = *profile;
    const Profile& p = layout.profile;

    const std::array<double, kPlausible.size()> values = {
        in.holeDiameterMm, in.area, p.area, in.holes[0], in.holes[1], in.holes[2], in.holes[3]};
    for (std::size_t i = 0; i < values.size(); ++i)
        if (auto problem = Implausible(kPlausible[i], values[i])) {
            layout.error = *problem + "，无法绘制炮眼布置图";
            return layout;
        }
    double total = 0;
    for (std::size_t i = 0; i < 4; ++i) {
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

    if (std::abs(p.area - in.area) > 0.1 * p.area)
        layout.warnings.push_back("断面面积与轮廓面积相差" +
                                  Percent(std::abs(in.area - p.area) / p.area * 100) + "%，请核对断面参数");

    const int cut = static_cast<int>(in.holes[0]);
    if (cut > 0) {
        layout.cutZone = CutZone(p, burden / 2);
        if (layout.cutZone.right <= 0.05) {
            layout.error = "断面过小，无法布置掏槽眼";
            return layout;
        }
        PlaceCut(layout, cut, in.cut, in.holeCharge[0]);
    }
    const int auxiliary = static_cast<int>(in.holes[1]);
    if (auxiliary > 0) {
        PlaceAuxiliary(layout, auxiliary, burden, in.holeCharge[1]);
        if (!layout.drawable()) {
            Layout refused;
            refused.error = layout.error;
            return refused;
        }
    } else {
        layout.warnings.push_back("辅助眼数量为" + ToText(in.holes[1]) + "，未布置辅助眼，请调整装药参数");
    }
    PlacePerimeterAndFloor(layout, static_cast<int>(in.holes[2]), static_cast<int>(in.holes[3]), in);

    if (TooClose(layout.holes)) layout.warnings.push_back("炮眼过密");
    NumberDelays(layout, in);
    SumDelays(layout);
    return layout;
}

Inputs ReadInputs(const Sheet& s) {
    using namespace BlastingCalculator;
    Inputs in;
    in.area = s.number(kArea);
    in.floorWidth = s.number(kFloorLength);
    in.outlineLength = s.number(kArcLength);
    in.burdenCm = s.number(kBurden);
    in.holeDiameterMm = s.number(kHoleDiameter);
    in.holes = {s.number(kCutHoles), s.number(kAuxHoles), s.number(kPerimeterHoles), s.number(kFloorHoles)};
    in.holeCharge = {s.number(kCutHoleCharge), s.number(kAuxHoleCharge), s.number(kPerimeterHoleCharge),
                     s.number(kFloorHoleCharge)};
    return in;
}

std::optional<std::map<std::string, int, std::less<>>> ParseDelays(std::string_view text,
                                                                   std::string* error) {
    std::map<std::string, int, std::less<>> delays;
    const auto refuse = [&](std::string_view item) {
        if (error)
            *error = "段别设置有误：" + std::string(item) +
                     "（应为 组=段别，组为 cut、auxiliary、auxiliaryN、perimeter 或 floor，段别为1-20）";
        return std::nullopt;
    };
    for (bool more = true; more;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        more = comma != std::string_view::npos;
        text = more ? text.substr(comma + 1) : std::string_view();
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) return refuse(item);
        const std::string_view key = item.substr(0, equals);
        const std::string_view number = item.substr(equals + 1);
        bool knownKey = key == "cut" || key == "auxiliary" || key == "perimeter" || key == "floor";
        if (!knownKey && key.starts_with("auxiliary") && key.size() > 9 && key.size() <= 13) {
            const std::string_view ring = key.substr(9);
            knownKey = ring[0] != '0' &&
                       std::all_of(ring.begin(), ring.end(), [](char c) { return c >= '0' && c <= '9'; });
        }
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
