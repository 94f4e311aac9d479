#include "calc/face/profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FaceProfile {

namespace {

using FaceLayout::Arc;
using FaceLayout::Line;
using FaceLayout::Point;
using FaceLayout::Segment;

constexpr double kPi = std::numbers::pi;
constexpr double kChordError = 0.005; // m: the clearance is measured to a polygon this close to the arcs
constexpr double kLevel = 0.001;      // m: a floor line may rise this much from end to end

Segment Moved(const Segment& s, Point by) {
    const auto move = [by](Point p) { return Point{p.x + by.x, p.y + by.y}; };
    return s.arc ? Arc(move(s.centre), s.radius, s.startAngle, s.sweep) : Line(move(s.start), move(s.end));
}

void Finish(FaceLayout::Profile& p) {
    p.outlineLength = 0;
    for (const Segment& s : p.outline)
        p.outlineLength += s.length();
    p.area = Area(p.outline);
    p.polygon = Polygon(p, kChordError);
}

} // namespace

std::vector<Point> Polygon(const FaceLayout::Profile& p, double chordError) {
    std::vector<Point> polygon;
    for (const Segment& s : p.outline) {
        polygon.push_back(s.start);
        if (!s.arc) continue;
        // A chord over angle φ strays r(1 − cos φ/2) from its arc.
        const double step = 2 * std::acos(std::max(0.0, 1 - chordError / s.radius));
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(s.sweep) / std::max(step, 1e-6))));
        for (int i = 1; i < pieces; ++i)
            polygon.push_back(s.at(s.length() * i / pieces));
    }
    if (!p.outline.empty()) polygon.push_back(p.outline.back().end);
    return polygon; // closed by the floor, from the right corner back to the left
}

std::optional<FaceLayout::Profile> FromContour(const std::vector<Segment>& contour, std::string* error) {
    const auto refuse = [error](std::string message) {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    double low = INFINITY, high = -INFINITY;
    for (const Segment& s : contour)
        for (const Point q : {s.start, s.end, s.arc ? s.at(s.length() / 2) : s.start}) {
            low = std::min(low, q.y);
            high = std::max(high, q.y);
        }
    // The floor: the longest straight line along the bottom.
    std::size_t floor = contour.size();
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Segment& s = contour[i];
        if (s.arc || std::abs(s.start.y - s.end.y) > kLevel || std::max(s.start.y, s.end.y) > low + kLevel)
            continue;
        if (floor == contour.size() || s.length() > contour[floor].length()) floor = i;
    }
    if (floor == contour.size() || contour[floor].length() < 0.1)
        return refuse("轮廓底部没有水平的底板线，无法布置底板眼");
    // From the left floor corner round to the right one, so that the face lies to the right of the way.
    std::vector<Segment> way;
    const bool rightwards = contour[floor].end.x > contour[floor].start.x;
    for (std::size_t k = 1; k < contour.size(); ++k) {
        const std::size_t i =
            rightwards ? (floor + contour.size() - k) % contour.size() : (floor + k) % contour.size();
        way.push_back(rightwards ? FaceLayout::Reversed(contour[i]) : contour[i]);
    }
    const Point left = rightwards ? contour[floor].start : contour[floor].end;
    const Point right = rightwards ? contour[floor].end : contour[floor].start;
    const Point by{-(left.x + right.x) / 2, -low};
    FaceLayout::Profile p;
    p.type = FaceLayout::ProfileType::Contour;
    p.floorWidth = std::abs(right.x - left.x);
    p.height = high - low;
    for (const Segment& s : way)
        p.outline.push_back(Moved(s, by));
    Finish(p);
    return p;
}

ThreeCentred TwoLaneHighwayExample() {
    return {5.7, 55, 4.2, 1.8};
}

double Area(const std::vector<Segment>& outline) {
    // Green's theorem, ½∮(x dy − y dx), over the outline and back along the floor.
    double twice = 0;
    for (const Segment& s : outline) {
        if (!s.arc) {
            twice += s.start.x * s.end.y - s.end.x * s.start.y;
            continue;
        }
        const double from = s.startAngle, to = s.startAngle + s.sweep;
        twice += s.radius * s.radius * s.sweep + s.radius * (s.centre.x * (std::sin(to) - std::sin(from)) -
                                                             s.centre.y * (std::cos(to) - std::cos(from)));
    }
    if (!outline.empty())
        twice +=
            outline.back().end.x * outline.front().start.y - outline.front().start.x * outline.back().end.y;
    return std::abs(twice) / 2;
}

std::optional<FaceLayout::Profile> Make(const ThreeCentred& a, std::string* error) {
    const auto refuse = [error](std::string message) {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    if (!positive(a.crownRadius) || !positive(a.haunchRadius))
        return refuse("三心圆半径应大于0，无法绘制断面轮廓");
    if (!std::isfinite(a.crownHalfAngle) || a.crownHalfAngle <= 0 || a.crownHalfAngle >= 90)
        return refuse("拱顶圆心角之半应在0°～90°之间，无法绘制断面轮廓");
    if (!std::isfinite(a.wallHeight) || a.wallHeight < 0) return refuse("边墙高度不能为负，无法绘制断面轮廓");
    if (a.haunchRadius > a.crownRadius) return refuse("拱腰半径不应大于拱顶半径，无法绘制断面轮廓");

    const double theta = a.crownHalfAngle * kPi / 180;
    const double r1 = a.crownRadius, r2 = a.haunchRadius;
    // The haunch centre lies on the crown's radius through the junction, so the arcs share a tangent there.
    const double crownY = a.wallHeight - (r1 - r2) * std::cos(theta);
    const double haunchX = (r1 - r2) * std::sin(theta);
    const double half = haunchX + r2;

    FaceLayout::Profile p;
    p.type = FaceLayout::ProfileType::ThreeCentredArch;
    p.floorWidth = 2 * half;
    p.wallHeight = a.wallHeight;
    p.radius = r1;
    p.centreY = crownY;
    p.height = crownY + r1;
    const auto add = [&p](Segment s) {
        if (s.length() > 0) p.outline.push_back(s);
    };
    add(Line({-half, 0}, {-half, a.wallHeight}));
    add(Arc({-haunchX, a.wallHeight}, r2, kPi, -(kPi / 2 - theta)));
    add(Arc({0, crownY}, r1, kPi / 2 + theta, -2 * theta));
    add(Arc({haunchX, a.wallHeight}, r2, kPi / 2 - theta, -(kPi / 2 - theta)));
    add(Line({half, a.wallHeight}, {half, 0}));
    Finish(p);
    p.parameters = {{"R1", r1}, {"theta1", a.crownHalfAngle}, {"R2", r2}, {"wallHeight", a.wallHeight}};
    return p;
}

} // namespace FaceProfile
