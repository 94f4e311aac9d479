#include "calc/face/cut.h"

#include "calc/numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FaceCut {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSqrt2 = std::numbers::sqrt2;
constexpr double kDegree = kPi / 180;
constexpr double kWedgeCollarGap = 0.3; // between the collars of a double wedge's inner and outer pair
constexpr int kMaxSquares = 10;

// Empty holes side by side about the centre, 1.5 diameters apart.
std::vector<EmptyHole> EmptyHoles(int n, double d, double depth) {
    std::vector<EmptyHole> holes;
    const double r = n > 1 ? 1.5 * d / (2 * std::sin(kPi / n)) : 0;
    for (int i = 0; i < n; ++i) {
        const double angle = kPi / 2 + 2 * kPi * i / n;
        holes.push_back({{r * std::cos(angle), r * std::sin(angle)}, d, depth});
    }
    return holes;
}

std::string Metres(double value) {
    return ToText(Round(value, 2));
}

} // namespace

double HolmbergPull(double phi) {
    return 0.15 + 34.1 * phi - 39.4 * phi * phi;
}

Design Parallel(const ParallelInputs& in) {
    Design d;
    const double depth = in.round + kDeeper;
    d.equivalentDiameter = in.emptyDiameter * std::sqrt(static_cast<double>(in.emptyHoles));
    d.maxPull = HolmbergPull(d.equivalentDiameter);
    d.advance = 0.95 * d.maxPull;
    if (in.round > d.advance)
        d.warnings.push_back("空孔直径不足：本掏槽最大进尺约" + Metres(d.advance) + " m");
    d.empty = EmptyHoles(in.emptyHoles, in.emptyDiameter, depth);

    // Each square breaks to the opening the one before left: its holes stand one opening's width off the
    // opening's sides, turned by 45°, and leave an opening 1.5·√2 times as wide.
    double distance = 1.5 * d.equivalentDiameter; // first burden, centre to centre
    double burden = distance;
    int step = 1;
    for (int k = 0; k < kMaxSquares; ++k) {
        const bool diagonal = k % 2 == 1;
        const double extent = diagonal ? distance / kSqrt2 : distance;
        if (k > 0 && (extent > in.halfZone || d.squares.back().opening >= std::sqrt(in.round))) break;
        if (k == 0 && extent > in.halfZone)
            d.warnings.push_back("掏槽区过小，空孔周围第一圈炮眼已超出掏槽区");
        const double opening = distance * kSqrt2;
        d.squares.push_back({burden, opening});
        for (int i = 0; i < 4; ++i) {
            // The first square hole by hole round the opening, later squares in opposite pairs.
            const double angle = (diagonal ? kPi / 4 : kPi / 2) + i * kPi / 2;
            const int holeStep = k == 0 ? step + i : step + (i % 2);
            d.holes.push_back(
                {{distance * std::cos(angle), distance * std::sin(angle)}, holeStep, depth, 90, {}});
            d.holes.back().bottom = d.holes.back().at;
        }
        step += k == 0 ? 4 : 2;
        d.halfWidth = d.halfHeight = std::max(d.halfWidth, extent);
        burden = opening;
        distance = opening / 2 + burden;
    }
    return d;
}

Design Wedge(const WedgeInputs& in) {
    Design d;
    const double depth = in.round + kDeeper;
    const auto collar = [](double holeDepth, double angle) {
        return kWedgeBottomGap / 2 + holeDepth / std::tan(angle * kDegree);
    };
    struct Pair {
        double half; // of the collars
        double depth;
        int step;
    };
    std::vector<Pair> pairs;
    int rows = std::max(1, in.holes / 2);
    const double single = collar(depth, in.angle);
    if (single <= in.halfZone) {
        pairs.push_back({single, depth, 1});
    } else {
        // The inner pair opens half the depth at the chosen angle; the outer pair, steeper, breaks to it.
        d.doubleWedge = true;
        rows = std::max(2, (in.holes + 3) / 4);
        const double inner = collar(depth / 2, in.angle);
        const double outer = std::max(inner + kWedgeCollarGap, collar(depth, kMaxWedgeAngle));
        pairs.push_back({inner, depth / 2, 1});
        pairs.push_back({outer, depth, 2});
        if (outer > in.halfFace) {
            d.warnings.push_back("开挖面宽度不足，复式楔形掏槽也布置不下（眼口间距" + Metres(2 * outer) +
                                 " m），请减小进尺或改用直眼掏槽");
            // Drawn as far out as the face allows, steeper than drillable: the warning says so.
            pairs[1].half = in.halfFace;
            pairs[0].half = std::min(inner, in.halfFace - kWedgeCollarGap / 2);
        }
    }
    d.halfHeight = 0.75 * in.halfHeight;
    for (int row = 0; row < rows; ++row) {
        const double y = rows == 1 ? 0 : d.halfHeight * (2.0 * row / (rows - 1) - 1);
        for (const Pair& p : pairs)
            for (const double side : {-1.0, 1.0})
                d.holes.push_back({{side * p.half, y},
                                   p.step,
                                   p.depth,
                                   std::atan2(p.depth, p.half - kWedgeBottomGap / 2) / kDegree,
                                   {side * kWedgeBottomGap / 2, y}});
    }
    for (const Pair& p : pairs)
        d.halfWidth = std::max(d.halfWidth, p.half);
    return d;
}

} // namespace FaceCut
