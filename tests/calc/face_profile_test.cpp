#include "calc/face/profile.h"

#include "../support/blasting_example.h"
#include "calc/face_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace FaceProfile;
using FaceLayout::Arc;
using FaceLayout::Line;
using FaceLayout::Point;
using FaceLayout::Segment;

namespace {

constexpr double kPi = std::numbers::pi;

TEST(ThreeCentredProfile, AreaWidthAndHeightByHand) {
    struct Case {
        ThreeCentred arch;
        double area, width, height, outline;
    };
    const Case cases[] = {
        // R₁ = R₂: a 5 m semicircle on 1.2 m walls, whatever θ₁: 10 × 1.2 + π·25/2.
        {{5, 30, 5, 1.2}, 12 + kPi * 12.5, 10, 6.2, 2.4 + 5 * kPi},
        // The example: areas summed over a 600 000-sided polygon of the same arcs; the outline is
        // 2·1.8 + 2·4.2·(π/2 − 55°) + 5.7·110°.
        {TwoLaneHighwayExample(), 60.450091, 10.857456, 6.639635,
         3.6 + 8.4 * (kPi / 2 - 55 * kPi / 180) + 5.7 * 110 * kPi / 180},
        // No walls: the haunches stand on the floor.
        {{6, 40, 3, 0}, 28.555088, 9.856726, 3.701867, 6 * (kPi / 2 - 40 * kPi / 180) + 6 * 80 * kPi / 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arch.crownRadius);
        std::string error;
        const auto p = Make(c.arch, &error);
        ASSERT_TRUE(p) << error;
        EXPECT_NEAR(p->area, c.area, 1e-5);
        EXPECT_NEAR(p->floorWidth, c.width, 1e-6);
        EXPECT_NEAR(p->height, c.height, 1e-6);
        EXPECT_NEAR(p->outlineLength, c.outline, 1e-9);
        // One unbroken line from the left floor corner to the right one.
        ASSERT_FALSE(p->outline.empty());
        EXPECT_NEAR(p->outline.front().start.x, -p->floorWidth / 2, 1e-12);
        EXPECT_NEAR(p->outline.back().end.x, p->floorWidth / 2, 1e-12);
        EXPECT_NEAR(p->outline.back().end.y, 0, 1e-12);
        for (std::size_t i = 1; i < p->outline.size(); ++i) {
            EXPECT_NEAR(p->outline[i].start.x, p->outline[i - 1].end.x, 1e-9) << i;
            EXPECT_NEAR(p->outline[i].start.y, p->outline[i - 1].end.y, 1e-9) << i;
        }
    }
}

TEST(ThreeCentredProfile, RefusesParametersThatGiveNoProfile) {
    struct Case {
        ThreeCentred arch;
        std::string message;
    };
    const Case cases[] = {
        {{0, 55, 4, 1.8}, "三心圆半径应大于0，无法绘制断面轮廓"},
        {{5.7, 55, NAN, 1.8}, "三心圆半径应大于0，无法绘制断面轮廓"},
        {{5.7, 90, 4, 1.8}, "拱顶圆心角之半应在0°～90°之间，无法绘制断面轮廓"},
        {{5.7, 55, 4, -1}, "边墙高度不能为负，无法绘制断面轮廓"},
        {{4, 55, 5.7, 1.8}, "拱腰半径不应大于拱顶半径，无法绘制断面轮廓"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Make(c.arch, &error));
        EXPECT_EQ(error, c.message);
    }
}

// A 6 m semicircle on walls 2 m high, drawn anywhere and either way round: the floor's middle becomes the
// origin and the face keeps its area, 6 × 2 + π·3²/2, and its clearances.
TEST(ContourProfile, PlacedOnItsFloorWithItsAreaAndClearances) {
    const Point o{1200.5, -37.25};
    const auto at = [o](double x, double y) { return Point{o.x + x, o.y + y}; };
    std::vector<Segment> anticlockwise = {Line(at(0, 0), at(6, 0)), Line(at(6, 0), at(6, 2)),
                                          Arc(at(3, 2), 3, 0, kPi), Line(at(0, 2), at(0, 0))};
    std::vector<Segment> clockwise;
    for (auto s = anticlockwise.rbegin(); s != anticlockwise.rend(); ++s)
        clockwise.push_back(s->arc ? Arc(s->centre, s->radius, s->startAngle + s->sweep, -s->sweep)
                                   : Line(s->end, s->start));
    // Starting on the arc rather than at the floor.
    std::vector<Segment> rotated(anticlockwise.begin() + 2, anticlockwise.end());
    rotated.insert(rotated.end(), anticlockwise.begin(), anticlockwise.begin() + 2);
    for (const std::vector<Segment>* contour : {&anticlockwise, &clockwise, &rotated}) {
        std::string error;
        const auto p = FromContour(*contour, &error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(p->type, FaceLayout::ProfileType::Contour);
        EXPECT_NEAR(p->area, 12 + kPi * 4.5, 1e-9);
        EXPECT_NEAR(p->floorWidth, 6, 1e-9);
        EXPECT_NEAR(p->height, 5, 1e-9);
        EXPECT_NEAR(p->outlineLength, 4 + 3 * kPi, 1e-9);
        EXPECT_NEAR(p->outline.front().start.x, -3, 1e-9);
        EXPECT_NEAR(p->outline.front().start.y, 0, 1e-9);
        EXPECT_NEAR(p->outline.front().end.y, 2, 1e-9); // up the left wall first
        EXPECT_NEAR(p->outline.back().end.x, 3, 1e-9);
        const struct {
            Point at;
            double clearance, outwardX, outwardY;
        } cases[] = {
            {{0, 0.1}, 0.1, 0, 1},     // over the floor: the nearest outline point is the crown
            {{2.9, 1}, 0.1, 1, 0},     // near the right wall
            {{-2.9, 1}, 0.1, -1, 0},   // near the left one
            {{0, 4.8}, 0.2, 0, 1},     // under the crown, within the polygon's 5 mm of the arc
            {{0, -0.2}, -0.2, 0, 1},   // below the floor
            {{3.5, 1}, -0.5, 1, 0},    // beyond a wall
            {{2.4, 3.8}, 0, 0.8, 0.6}, // on the arc
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
            EXPECT_NEAR(FaceLayout::Clearance(*p, c.at), c.clearance, 0.005);
            if (c.at.y > 0.5) {
                const FaceLayout::OutlinePoint n = FaceLayout::NearestOnOutline(*p, c.at);
                EXPECT_NEAR(n.outward.x, c.outwardX, 1e-9);
                EXPECT_NEAR(n.outward.y, c.outwardY, 1e-9);
            }
        }
    }
}

TEST(ContourProfile, RefusesAContourWithoutAFloorLine) {
    // A full circle as two arcs, and a circle's lower half under a sloping top.
    const std::vector<std::vector<Segment>> contours = {
        {Arc({0, 0}, 3, 0, kPi), Arc({0, 0}, 3, kPi, kPi)},
        {Arc({0, 0}, 3, kPi, kPi), Line({3, 0}, {-3, 1})},
    };
    for (const auto& contour : contours) {
        std::string error;
        EXPECT_FALSE(FromContour(contour, &error));
        EXPECT_EQ(error, "轮廓底部没有水平的底板线，无法布置底板眼");
    }
}

// The example arch carries the pattern: no hole outside it, measured to the arcs themselves; the perimeter
// holes on its outline; the area check against the arch's own area.
TEST(ThreeCentredProfile, CarriesADrillPatternWithNoHoleOutside) {
    const ThreeCentred arch = TwoLaneHighwayExample();
    const double theta = arch.crownHalfAngle * kPi / 180, r1 = arch.crownRadius, r2 = arch.haunchRadius;
    const double crownY = arch.wallHeight - (r1 - r2) * std::cos(theta),
                 haunchX = (r1 - r2) * std::sin(theta);
    const auto inside = [&](Point q) {
        const double x = std::abs(q.x);
        double side = haunchX + r2 - x;
        if (q.y > arch.wallHeight)
            side = std::atan2(x, q.y - crownY) <= theta ? r1 - std::hypot(x, q.y - crownY)
                                                        : r2 - std::hypot(x - haunchX, q.y - arch.wallHeight);
        return std::min(q.y, side);
    };
    for (const char* area : {"60", "80"})
        for (const auto cut : {FaceLayout::CutType::Wedge, FaceLayout::CutType::Parallel}) {
            SCOPED_TRACE(area);
            FaceLayout::Inputs in = FaceLayout::ReadInputs(BlastingWorkedExample(area));
            in.cut = cut;
            in.profile = Make(arch, nullptr);
            const FaceLayout::Layout l = FaceLayout::Build(in);
            ASSERT_TRUE(l.drawable()) << l.error;
            EXPECT_EQ(l.profile.type, FaceLayout::ProfileType::ThreeCentredArch);
            int perimeter = 0;
            for (const FaceLayout::Hole& h : l.holes) {
                EXPECT_GE(inside(h.at), -0.001) << h.at.x << ", " << h.at.y;
                if (h.type == FaceLayout::HoleType::Perimeter) {
                    ++perimeter;
                    EXPECT_NEAR(inside(h.at), 0, 0.001) << h.at.x << ", " << h.at.y;
                }
            }
            EXPECT_EQ(perimeter, in.holes[2]);
            // 60.45 m² drawn: 60 typed is within the tenth, 80 is not.
            const bool warned = !l.warnings.empty() && l.warnings[0].starts_with("断面面积与轮廓面积相差");
            EXPECT_EQ(warned, std::string(area) == "80");
        }
}

} // namespace
