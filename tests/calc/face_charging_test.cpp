#include "calc/face/charging.h"

#include "../support/blasting_example.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace FaceLayout;

namespace {

// The perimeter's charge decoupled by the calculator's coefficient, the others continuous; cartridges and
// stemming fill each kind's longest hole.
TEST(FaceCharging, EachKindFromTheParameterTable) {
    Inputs in = ReadInputs(BlastingWorkedExample("60"));
    EXPECT_EQ(in.decoupling, 1.5); // as the calculator was given it
    in.cut = CutType::Parallel;    // cut holes square to the face
    const Layout layout = Build(in);
    ASSERT_TRUE(layout.drawable()) << layout.error;
    const FaceParameters::Table table = FaceParameters::Make(layout, in);
    const auto charges = FaceCharging::Make(table, layout, in);
    ASSERT_EQ(charges.size(), table.rows.size());
    struct Expected {
        const char* name;
        bool decoupled;
        int cartridges;
        double holeLength;
    };
    // Cut 2.2 m deep; the perimeter 2 m along a 0.1 m look-out; the floor 2.15 m deep looking down 0.1 m.
    const Expected expected[] = {{"掏槽眼", false, 5, 2.2},
                                 {"辅助眼", false, 4, 2},
                                 {"内圈眼", false, 4, 2},
                                 {"周边眼", true, 2, std::hypot(2, 0.1)},
                                 {"底板眼", false, 5, std::hypot(2.15, 0.1)}};
    for (std::size_t i = 0; i < charges.size(); ++i) {
        const FaceCharging::Charge& c = charges[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, expected[i].name);
        EXPECT_EQ(c.decoupled, expected[i].decoupled);
        EXPECT_EQ(c.cartridges, expected[i].cartridges);
        EXPECT_NEAR(c.holeLength, expected[i].holeLength, 1e-9);
        EXPECT_NEAR(c.chargeLength, c.cartridges * 0.2, 1e-12);
        EXPECT_NEAR(c.stemming, c.holeLength - c.chargeLength, 1e-9);
        EXPECT_DOUBLE_EQ(c.holeDiameter, 0.035);
        EXPECT_DOUBLE_EQ(c.cartridgeDiameter, c.decoupled ? 0.035 / 1.5 : 0.035);
    }

    // No coefficient from the calculator: every charge continuous. More cartridges than the hole holds: the
    // stemming goes negative, which the drawing reports.
    in.decoupling = 0;
    in.cartridgeWeight = 0.05;
    const Layout heavy = Build(in);
    const FaceParameters::Table heavyTable = FaceParameters::Make(heavy, in);
    const auto continuous = FaceCharging::Make(heavyTable, heavy, in);
    ASSERT_EQ(continuous.size(), heavyTable.rows.size());
    for (const FaceCharging::Charge& c : continuous)
        EXPECT_FALSE(c.decoupled) << c.name;
    EXPECT_LT(continuous[0].stemming, 0); // 14 cartridges of 0.2 m in 2.2 m
}

} // namespace
