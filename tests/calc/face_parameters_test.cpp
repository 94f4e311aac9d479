/*
 * Checks two things on the worked example. First, that each hole type gets its depth and bottom
 * point from the look-out and sub-drilling inputs. Second, that the parameter table sums up a
 * parallel-cut layout in five group rows whose counts and charge match the layout. Each test reads
 * the worked example's inputs, changes a few fields, builds the layout and then checks every hole
 * or row against hand-worked values.
 */
#include "calc/face/parameters.h"

#include "../support/blasting_example.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace FaceLayout;

namespace {

// Converts degrees to radians, so that (90 − angle)·kDegree is a hole's tilt away from the face
// normal.
constexpr double kDegree = 3.14159265358979323846 / 180;

TEST(FaceDepths, LookOutAndSubDrillingPerGroup) {
    struct Case {
        double lookout, subDrill;
    };
    // The last case, with no look-out and no sub-drilling, puts perimeter bottoms on the contour
    // and floor holes exactly one round deep.
    for (const Case c : {Case{0.1, 0.15}, Case{0.06, 0.1}, Case{0.1, 0.2}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.lookout) + " / " + std::to_string(c.subDrill));
        Inputs in = ReadInputs(BlastingWorkedExample("60"));
        in.lookout = c.lookout;
        in.subDrill = c.subDrill;
        const Layout l = Build(in);
        ASSERT_TRUE(l.drawable()) << l.error;
        // The worked example's round: auxiliary and perimeter holes are drilled this deep.
        const double round = 2;
        for (const Hole& h : l.holes) {
            // Distance in the face plane from collar to bottom. The angle check at the end uses it
            // for every type but the cut, where only the horizontal offset counts.
            const double out = std::hypot(h.bottom.x - h.at.x, h.bottom.y - h.at.y);
            switch (h.type) {
            case HoleType::Cut: // the double wedge of the worked example: 2.2 m deep, half as deep inside
                EXPECT_TRUE(std::abs(h.depth - 2.2) < 1e-12 || std::abs(h.depth - 1.1) < 1e-12) << h.depth;
                break;
            case HoleType::Auxiliary:
                EXPECT_DOUBLE_EQ(h.depth, round);
                EXPECT_DOUBLE_EQ(h.angle, 90);
                EXPECT_DOUBLE_EQ(out, 0);
                break;
            case HoleType::Perimeter:
                EXPECT_DOUBLE_EQ(h.depth, round);
                EXPECT_NEAR(out, c.lookout, 1e-12);
                // Outwards: the bottom lies outside the contour by the look-out.
                EXPECT_NEAR(Clearance(l.profile, h.bottom), -c.lookout, 1e-9);
                break;
            case HoleType::Floor:
                EXPECT_DOUBLE_EQ(h.depth, round + c.subDrill);
                // The floor line is y = 0, so a bottom at −lookout means the floor hole looks
                // down.
                EXPECT_NEAR(h.bottom.y, -c.lookout, 1e-12);
                break;
            }
            // The angle to the face follows from the depth and the bottom's offset.
            EXPECT_NEAR(std::tan((90 - h.angle) * kDegree) * h.depth,
                        h.type == HoleType::Cut ? std::abs(h.at.x - h.bottom.x) : out, 1e-9);
        }
    }
}

TEST(FaceParameters, TableOfTheWorkedExample) {
    Inputs in = ReadInputs(BlastingWorkedExample("60"));
    in.cut = CutType::Parallel;
    const Layout l = Build(in);
    ASSERT_TRUE(l.drawable()) << l.error;
    const FaceParameters::Table t = FaceParameters::Make(l, in);
    // The rows come in a fixed order: cut, auxiliary, buffer, perimeter, floor.
    ASSERT_EQ(t.rows.size(), 5u);
    struct Expected {
        std::string group;
        double burden, depth, angle, holeCharge;
        int cartridges;
        double stemming;
        int firstDelay;
    };
    // 0.15 kg cartridges 0.2 m long: 0.7 kg takes 5, 0.6 kg 4, 0.3 kg 2. Holes 2.2 m (cut), 2 m, 2.0025 m
    // along a 0.1 m look-out, 2.1524 m (floor: 2.15 m deep, looking down 0.1 m).
    const Expected rows[] = {
        {"cut", 0.153, 2.2, 90, 0.7, 5, 1.2, 1},
        {"auxiliary", l.auxiliarySpacing, 2, 90, 0.6, 4, 1.2, 10},
        {"buffer", l.auxiliarySpacing, 2, 90, 0.6, 4, 1.2, 16},
        {"perimeter", 0.625, 2, 87.1376, 0.3, 2, 1.6025, 0},
        {"floor", 0.625, 2.15, 87.3370, 0.7, 5, 1.1523, 0},
    };
    int holes = 0;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const FaceParameters::Row& r = t.rows[i];
        SCOPED_TRACE(r.group);
        EXPECT_EQ(r.group, rows[i].group);
        EXPECT_NEAR(r.burden, rows[i].burden, 1e-9);
        EXPECT_NEAR(r.depth, rows[i].depth, 1e-12);
        EXPECT_NEAR(r.angle, rows[i].angle, 1e-4);
        EXPECT_DOUBLE_EQ(r.holeCharge, rows[i].holeCharge);
        EXPECT_EQ(r.cartridges, rows[i].cartridges);
        EXPECT_NEAR(r.stemming, rows[i].stemming, 1e-4);
        // An expected first delay of zero leaves it unpinned; only its order against the last
        // delay is checked.
        if (rows[i].firstDelay > 0) {
            EXPECT_EQ(r.firstDelay, rows[i].firstDelay);
        }
        EXPECT_LE(r.firstDelay, r.lastDelay);
        holes += r.count;
    }
    // The parallel cut's eight steps take delays 1 to 8.
    EXPECT_EQ(t.rows[0].lastDelay, 8);
    // The perimeter holes sit at both floor corners, so 37 holes leave 36 gaps.
    EXPECT_EQ(t.rows[3].count, 37);
    EXPECT_NEAR(t.rows[3].spacing, 0.5, 0.01); // 18 m of outline over 36 gaps
    EXPECT_EQ(t.holes, holes);
    EXPECT_EQ(t.holes, static_cast<int>(l.holes.size()));
    // The table's total charge must equal the sum over all delays, which is zero when there are
    // none.
    EXPECT_NEAR(t.charge, l.delays.empty() ? 0 : [&] {
        double sum = 0;
        for (const DelayCharge& d : l.delays)
            sum += d.charge;
        return sum;
    }(), 1e-6);
}

} // namespace
