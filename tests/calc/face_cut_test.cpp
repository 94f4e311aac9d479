#include "calc/face/cut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using namespace FaceCut;
using FaceLayout::Point;

namespace {

TEST(FaceCut, HolmbergPullByHand) {
    struct Case {
        double phi, pull;
    };
    // 0.15 + 34.1φ − 39.4φ²; the last is two 102 mm holes (φ = 0.1443 m).
    const Case cases[] = {{0.035, 1.295235},
                          {0.076, 2.5140256},
                          {0.102, 3.2182824},
                          {0.2, 5.394},
                          {0.102 * std::sqrt(2.0), 4.2490824}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phi);
        EXPECT_NEAR(HolmbergPull(c.phi), c.pull, 1e-6);
    }
}

TEST(FaceCut, ParallelSquaresGrowFromTheEmptyHoles) {
    struct Case {
        double round, diameter;
        int empty;
        double halfZone;
        std::vector<std::pair<double, double>> squares; // burden, opening
        std::string warning;
    };
    // One 102 mm hole: a = 0.153, W₁ = 0.2164; B₂ = W₁, W₂ = 1.5·√2·W₁ = 0.4590; B₃ = W₂, W₃ = 0.9737. The
    // fourth square would stand 1.46 m out on the diagonals, 1.03 m each way: past a 1 m zone.
    const Case cases[] = {
        {4,
         0.102,
         1,
         1,
         {{0.153, 0.21637}, {0.21637, 0.45900}, {0.45900, 0.97368}},
         "空孔直径不足：本掏槽最大进尺约3.06 m"},
        {3, 0.102, 1, 1, {{0.153, 0.21637}, {0.21637, 0.45900}, {0.45900, 0.97368}}, ""},
        // √0.2 m = 0.447 m: the second opening is wide enough.
        {0.2, 0.102, 1, 1, {{0.153, 0.21637}, {0.21637, 0.45900}}, ""},
        // A narrow zone stops after the second square (the third would stand 0.69 m out).
        {2, 0.102, 1, 0.6, {{0.153, 0.21637}, {0.21637, 0.45900}}, ""},
        // Two holes: φ = 0.1443 m pulls 4.04 m.
        {4, 0.102, 2, 1, {{0.21637, 0.30600}, {0.30600, 0.64912}, {0.64912, 1.37700}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.round) + ", zone " + std::to_string(c.halfZone));
        const Design d = Parallel({c.round, c.diameter, c.empty, c.halfZone});
        ASSERT_EQ(d.squares.size(), c.squares.size());
        for (std::size_t k = 0; k < c.squares.size(); ++k) {
            EXPECT_NEAR(d.squares[k].burden, c.squares[k].first, 1e-5) << k;
            EXPECT_NEAR(d.squares[k].opening, c.squares[k].second, 1e-5) << k;
        }
        EXPECT_EQ(d.warnings,
                  c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
        ASSERT_EQ(d.holes.size(), 4 * c.squares.size());
        ASSERT_EQ(d.empty.size(), static_cast<std::size_t>(c.empty));
        for (const EmptyHole& e : d.empty) {
            EXPECT_DOUBLE_EQ(e.diameter, c.diameter);
            EXPECT_NEAR(e.depth, c.round + 0.2, 1e-12);
        }
        // Each hole stands its square's burden off the previous opening's side (the first off the centre);
        // no hole leaves the zone.
        double side = 0;
        for (std::size_t k = 0; k < c.squares.size(); ++k) {
            for (std::size_t i = 4 * k; i < 4 * k + 4; ++i) {
                const Point p = d.holes[i].at;
                EXPECT_NEAR(std::hypot(p.x, p.y), side + c.squares[k].first, 1e-4) << i;
                EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), c.halfZone + 1e-9) << i;
                EXPECT_NEAR(d.holes[i].depth, c.round + 0.2, 1e-12);
            }
            side = c.squares[k].second / 2;
        }
    }
}

TEST(FaceCut, ParallelFiresTheFirstSquareHoleByHoleThenInOppositePairs) {
    const Design d = Parallel({3, 0.102, 1, 1});
    ASSERT_EQ(d.holes.size(), 12u);
    std::map<int, std::vector<Point>> steps;
    for (const CutHole& h : d.holes)
        steps[h.step].push_back(h.at);
    ASSERT_EQ(steps.size(), 8u); // 4 single holes, then 2 + 2 pairs
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(steps[step].size(), step <= 4 ? 1u : 2u);
        if (step > 4) { // a pair stands opposite about the opening
            EXPECT_NEAR(steps[step][0].x, -steps[step][1].x, 1e-12);
            EXPECT_NEAR(steps[step][0].y, -steps[step][1].y, 1e-12);
        }
    }
    // The first four go round the opening: each a quarter turn on from the one before.
    for (int step = 1; step < 4; ++step) {
        const Point a = steps[step][0], b = steps[step + 1][0];
        EXPECT_NEAR(a.x * b.x + a.y * b.y, 0, 1e-12);
        EXPECT_GT(a.x * b.y - a.y * b.x, 0);
    }
}

TEST(FaceCut, WedgeCollarsFollowTheRound) {
    struct Case {
        double round;
        bool doubleWedge;
        double spacing;      // outermost collars
        double innerSpacing; // double wedge only
        double outerAngle;
    };
    // At 65°, bottoms 0.2 m apart, holes 0.2 m deeper: collars 0.2 + 2(L + 0.2)/tan 65° apart. Past the 2 m
    // zone, an inner pair to half the depth and a steeper outer pair 0.3 m further out.
    const Case cases[] = {{1, false, 1.3191, 0, 65},
                          {2, true, 1.8259, 1.2259, 69.72},
                          {3, true, 2.2922, 1.6922, 71.90},
                          {4, true, 2.7585, 2.1585, 73.06},
                          {5, true, 3.2248, 2.6248, 73.78}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        const Design d = Wedge({c.round, 65, 6, 1, 3, 1});
        EXPECT_EQ(d.doubleWedge, c.doubleWedge);
        EXPECT_NEAR(2 * d.halfWidth, c.spacing, 1e-4);
        EXPECT_TRUE(d.warnings.empty());
        ASSERT_FALSE(d.holes.empty());
        for (const CutHole& h : d.holes) {
            EXPECT_NEAR(std::abs(h.bottom.x), 0.1, 1e-12); // bottoms 0.2 m apart
            const bool outer = std::abs(std::abs(h.at.x) - d.halfWidth) < 1e-9;
            EXPECT_NEAR(h.depth, outer ? c.round + 0.2 : (c.round + 0.2) / 2, 1e-12);
            EXPECT_NEAR(h.angle, outer ? c.outerAngle : 65, 0.01);
            if (!outer) {
                EXPECT_NEAR(2 * std::abs(h.at.x), c.innerSpacing, 1e-4);
            }
            // The collar, the bottom and the angle agree.
            EXPECT_NEAR(std::atan2(h.depth, std::abs(h.at.x - h.bottom.x)) * 180 / std::acos(-1.0), h.angle,
                        1e-9);
        }
        EXPECT_EQ(d.holes.size(), c.doubleWedge ? 8u : 6u);
    }
}

TEST(FaceCut, WedgeTooWideForTheFaceIsWarned) {
    // A 4 m round needs 2.76 m between the outer collars; the face holds 2.4 m at the cut.
    const Design d = Wedge({4, 65, 4, 1, 1.2, 1});
    EXPECT_TRUE(d.doubleWedge);
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_EQ(d.warnings[0],
              "开挖面宽度不足，复式楔形掏槽也布置不下（眼口间距2.76 m），请减小进尺或改用直眼掏槽");
    for (const CutHole& h : d.holes)
        EXPECT_LE(std::abs(h.at.x), 1.2 + 1e-12);
}

} // namespace
