#include "calc/face/section.h"

#include "../support/blasting_example.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace FaceLayout;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// The angle to the face of a line as drawn in a section.
double DrawnAngle(const FaceSection::Hole& h) {
    return std::atan2(h.bottom.x - h.collar.x, std::abs(h.bottom.y - h.collar.y)) / kDegree;
}

// Each kind of hole in each section is drawn to scale: as long along the axis as it is deep, at its angle.
TEST(FaceSection, HolesDrawnToScale) {
    struct Case {
        CutType cut;
        std::size_t view; // 0: 1–1, horizontal through the cut; 1: 2–2, vertical on the centre line
        HoleType type;
        double depth;
        double angle;
    };
    const double lookout = std::atan2(2.0, 0.1) / kDegree, floor = std::atan2(2.15, 0.1) / kDegree;
    const Case cases[] = {
        {CutType::Wedge, 0, HoleType::Cut, 1.1, 65},    // the double wedge's inner pair at the chosen angle
        {CutType::Wedge, 0, HoleType::Cut, 2.2, 69.7},  // its outer pair, steeper, breaking to it
        {CutType::Parallel, 0, HoleType::Cut, 2.2, 90}, // 0.2 m deeper than the round
        {CutType::Parallel, 1, HoleType::Cut, 2.2, 90},       {CutType::Wedge, 0, HoleType::Auxiliary, 2, 90},
        {CutType::Wedge, 1, HoleType::Perimeter, 2, lookout}, // the crown, looking out upwards
        {CutType::Wedge, 1, HoleType::Floor, 2.15, floor},    // sub-drilled and looking down
        {CutType::Parallel, 1, HoleType::Floor, 2.15, floor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.cut)) + " view " + std::to_string(c.view) + " " +
                     std::string(TypeName(c.type)) + " " + std::to_string(c.depth));
        Inputs in = ReadInputs(BlastingWorkedExample("60"));
        in.cut = c.cut;
        const Layout layout = Build(in);
        ASSERT_TRUE(layout.drawable()) << layout.error;
        const auto views = FaceSection::Make(layout, in.round);
        ASSERT_EQ(views.size(), 2u);
        const FaceSection::View& v = views[c.view];
        int found = 0;
        for (const FaceSection::Hole& h : v.holes) {
            if (h.type != c.type || std::abs(h.bottom.x - h.collar.x - c.depth) > 1e-9) continue;
            EXPECT_EQ(h.collar.x, 0); // on the face
            EXPECT_NEAR(DrawnAngle(h), c.angle, 0.05);
            ++found;
        }
        EXPECT_GT(found, 0);
    }
}

// The face and the next face across the whole excavation in the plane; the parallel cut's empty hole on
// both sections through it, at its depth and diameter.
TEST(FaceSection, FaceRoundAndEmptyHoles) {
    Inputs in = ReadInputs(BlastingWorkedExample("60"));
    in.cut = CutType::Parallel;
    const Layout layout = Build(in);
    ASSERT_TRUE(layout.drawable()) << layout.error;
    const auto views = FaceSection::Make(layout, in.round);
    ASSERT_EQ(views.size(), 2u);
    const FaceSection::View& a = views[0];
    ASSERT_EQ(a.empty.size(), 1u);
    EXPECT_NEAR(a.plane, layout.emptyHoles[0].y, 1e-12); // through the opening
    EXPECT_NEAR(Clearance(layout.profile, {a.high, a.plane}), 0, 1e-9);
    EXPECT_NEAR(a.low, -a.high, 1e-12);
    const FaceSection::View& b = views[1];
    EXPECT_EQ(b.low, 0);
    EXPECT_EQ(b.high, layout.profile.height);
    for (const FaceSection::View& v : views) {
        EXPECT_EQ(v.round, 2);
        ASSERT_EQ(v.empty.size(), 1u);
        EXPECT_DOUBLE_EQ(v.empty[0].depth, 2.2);
        EXPECT_DOUBLE_EQ(v.empty[0].diameter, 0.102);
        EXPECT_DOUBLE_EQ(v.deepest, 2.2); // the cut's holes and the empty hole
    }
    in.outlineLength = 9; // nothing drawable: no sections
    EXPECT_TRUE(FaceSection::Make(Build(in), in.round).empty());
}

// Labels stay in the order of what they name and never closer than the gap, right of the deepest bottom.
TEST(FaceSection, LabelsSpreadApart) {
    FaceSection::View v;
    v.low = 0;
    v.high = 1;
    v.deepest = 2;
    for (const double y : {0.5, 0.52, 0.1, 0.98, 0.99})
        v.labels.push_back({{2, y}, {2, y}, std::to_string(y)});
    FaceSection::SpreadLabels(v, 0.1);
    ASSERT_EQ(v.labels.size(), 5u);
    for (std::size_t i = 0; i < v.labels.size(); ++i) {
        EXPECT_EQ(v.labels[i].at.x, 2.1);
        if (i > 0) {
            EXPECT_LT(v.labels[i - 1].anchor.y, v.labels[i].anchor.y);
            EXPECT_GE(v.labels[i].at.y - v.labels[i - 1].at.y, 0.1 - 1e-12);
        }
    }
    EXPECT_LE(v.labels.back().at.y, 1 + 1e-12); // pushed over the top, the column comes down
}

} // namespace
