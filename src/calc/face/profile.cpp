#include "calc/face/profile.h"

#include <cmath>
#include <numbers>

namespace FaceProfile {

namespace {

using FaceLayout::Arc;
using FaceLayout::Line;
using FaceLayout::Point;
using FaceLayout::Segment;

constexpr double kPi = std::numbers::pi;

} // namespace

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
    for (const Segment& s : p.outline)
        p.outlineLength += s.length();
    p.area = Area(p.outline);
    return p;
}

} // namespace FaceProfile
