#include "calc/face_layout.h"

#include "../support/blasting_example.h"
#include "calc/blasting_calculator.h"
#include "calc/memory_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>

using namespace FaceLayout;
namespace Calc = BlastingCalculator;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMillimetre = 0.001;

MemorySheet Sheet(const std::map<std::string_view, std::string>& inputs) {
    MemorySheet s;
    for (const auto& [field, text] : inputs)
        s.write(field, text);
    Calc::Calculate(s);
    return s;
}

MemorySheet WorkedExample(const std::string& area = "60") {
    return BlastingWorkedExample(area);
}

// Independent of the layout's own geometry: the boundary from the profile's few numbers. Distance of an
// inside point to the walls, arc or floor; negative outside.
double Inside(const Profile& p, Point q) {
    const double toWall = p.floorWidth / 2 - std::abs(q.x);
    const double toArc = p.radius - std::hypot(q.x, q.y - p.centreY);
    return std::min(q.y, q.y <= p.wallHeight ? toWall : toArc);
}

// Position of a point on the outline as distance from the left floor corner; NaN when it is off the
// outline by more than a millimetre.
double AlongOutline(const Profile& p, Point q) {
    const double b = p.floorWidth / 2;
    if (p.wallHeight > 0 && q.y <= p.wallHeight && std::abs(std::abs(q.x) - b) <= kMillimetre)
        return q.x < 0 ? q.y : p.outlineLength - q.y;
    if (std::abs(std::hypot(q.x, q.y - p.centreY) - p.radius) > kMillimetre || q.y < -kMillimetre) return NAN;
    // Clockwise over the crown from where the arc leaves the left wall (or the left floor corner).
    const double start = std::atan2(p.wallHeight - p.centreY, -b);
    return p.wallHeight + (start - std::atan2(q.y - p.centreY, q.x)) * p.radius;
}

std::vector<Hole> OfType(const Layout& l, HoleType type) {
    std::vector<Hole> holes;
    for (const Hole& h : l.holes)
        if (h.type == type) holes.push_back(h);
    return holes;
}

std::vector<Point> PointsOf(const std::vector<Hole>& holes) {
    std::vector<Point> points;
    for (const Hole& h : holes)
        points.push_back(h.at);
    return points;
}

bool InCutZone(const Layout& l, Point p) {
    const Rect& z = l.cutZone;
    return p.x > z.left + 1e-9 && p.x < z.right - 1e-9 && p.y > z.bottom + 1e-9 && p.y < z.top - 1e-9;
}

// Every rule a drawn layout keeps, whatever its inputs.
void ExpectLayoutRules(const Layout& l, const Inputs& in) {
    const Profile& p = l.profile;
    const double burden = in.burdenCm / 100;
    // The cut and the fill are designed, so they have counts of their own; the contour's are the
    // calculator's.
    for (int type = 0; type < 4; ++type) {
        const std::size_t drawn = OfType(l, static_cast<HoleType>(type)).size();
        if (type >= 2) {
            EXPECT_EQ(drawn, std::max(0.0, in.holes[type])) << type;
        } else {
            EXPECT_EQ(drawn > 0, in.holes[type] > 0) << type;
        }
    }
    for (const Hole& h : l.holes) {
        SCOPED_TRACE(std::string(TypeName(h.type)) + " at " + std::to_string(h.at.x) + ", " +
                     std::to_string(h.at.y));
        EXPECT_GE(Inside(p, h.at), -kMillimetre);
        EXPECT_GE(h.delay, 1);
        EXPECT_LE(h.delay, kMaxDelay);
        EXPECT_EQ(h.charge, in.holeCharge[static_cast<int>(h.type)]);
        if (h.type == HoleType::Auxiliary) {
            EXPECT_GE(Inside(p, h.at), burden / 2 - kMillimetre);
            EXPECT_FALSE(InCutZone(l, h.at));
        }
    }
    const std::vector<Hole> perimeter = OfType(l, HoleType::Perimeter);
    for (std::size_t i = 0; i < perimeter.size(); ++i) {
        const double along = AlongOutline(p, perimeter[i].at);
        ASSERT_FALSE(std::isnan(along)) << "perimeter hole " << i << " off the outline";
        if (perimeter.size() > 1) {
            EXPECT_NEAR(along, i * p.outlineLength / (perimeter.size() - 1), kMillimetre) << i;
        }
    }
    int holes = 0;
    double charge = 0, largest = 0;
    for (const DelayCharge& d : l.delays) {
        holes += d.holes;
        charge += d.charge;
        largest = std::max(largest, d.charge);
    }
    EXPECT_EQ(holes, static_cast<int>(l.holes.size()));
    double expected = 0;
    for (const Hole& h : l.holes)
        expected += h.charge;
    EXPECT_NEAR(charge, expected, 1e-5);
    EXPECT_EQ(l.maxDelayCharge, largest);
}

TEST(FaceProfile, BothFamiliesByHand) {
    struct Case {
        double b, a;
        ProfileType type;
        double wall, radius, height, area;
    };
    const double h = (18 - 5 * kPi) / 2;
    const Case cases[] = {
        // Walls under a semicircle: h = (A − πB/2)/2, area B·h + πR²/2.
        {10, 18, ProfileType::WallsAndArch, h, 5, h + 5, 10 * h + 12.5 * kPi},
        {10, 5 * kPi, ProfileType::WallsAndArch, 0, 5, 5, 12.5 * kPi},
        // One arc: r = 2, θ = 60° gives B = 2√3, A = 4π/3, height r(1 − cos θ), area r²(2θ − sin 2θ)/2.
        {2 * std::sqrt(3.0), 4 * kPi / 3, ProfileType::SingleArc, 0, 2, 1,
         2 * (2 * kPi / 3 - std::sqrt(3.0) / 2)},
        {20 * std::sin(kPi / 4), 5 * kPi, ProfileType::SingleArc, 0, 10, 10 - 5 * std::sqrt(2.0),
         50 * (kPi / 2 - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b) + " / " + std::to_string(c.a));
        std::string error;
        const auto p = MakeProfile(c.b, c.a, &error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(p->type, c.type);
        EXPECT_NEAR(p->wallHeight, c.wall, 1e-9);
        EXPECT_NEAR(p->radius, c.radius, 1e-9);
        EXPECT_NEAR(p->height, c.height, 1e-9);
        EXPECT_NEAR(p->area, c.area, 1e-9);
        double outline = 0;
        for (const Segment& s : p->outline)
            outline += s.length();
        EXPECT_NEAR(outline, c.a, 1e-9);
        EXPECT_NEAR(p->outline.front().start.x, -c.b / 2, 1e-9);
        EXPECT_NEAR(p->outline.back().end.x, c.b / 2, 1e-9);
        EXPECT_NEAR(p->outline.back().end.y, 0, 1e-9);
    }
}

TEST(FaceProfile, RefusesWhatCannotBeDrawn) {
    const std::string tooShort = "开挖面外弧长应大于底板长，无法绘制断面轮廓";
    struct Case {
        double b, a;
        std::string message;
    };
    const Case cases[] = {
        {10, 10, tooShort},
        {10, 9.99, tooShort},
        {0, 18, "缺少开挖面底板长，无法绘制断面轮廓"},
        {NAN, 18, "缺少开挖面底板长，无法绘制断面轮廓"},
        {-3, 18, "缺少开挖面底板长，无法绘制断面轮廓"},
        {10, 0, "缺少开挖面外弧长，无法绘制断面轮廓"},
        {10, INFINITY, "缺少开挖面外弧长，无法绘制断面轮廓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b) + " / " + std::to_string(c.a));
        Inputs in = ReadInputs(WorkedExample());
        in.floorWidth = c.b;
        in.outlineLength = c.a;
        const Layout l = Build(in);
        EXPECT_FALSE(l.drawable());
        EXPECT_EQ(l.error, c.message);
        EXPECT_TRUE(l.holes.empty());
    }
}

TEST(FaceLayout, WorkedExampleKeepsEveryRule) {
    for (const CutType cut : {CutType::Wedge, CutType::Parallel}) {
        Inputs in = ReadInputs(WorkedExample());
        in.cut = cut;
        const Layout l = Build(in);
        ASSERT_TRUE(l.drawable()) << l.error;
        ExpectLayoutRules(l, in);
        // One 102 mm empty hole in the middle of the parallel cut, 0.2 m deeper than the 2 m round.
        EXPECT_EQ(l.emptyHoles.size(), cut == CutType::Parallel ? 1u : 0u);
        EXPECT_EQ(l.emptyHoleDiameter, cut == CutType::Parallel ? 0.102 : 0);
        // The cut zone: about x = 0 at 40 % of the 6.146 m height, round the cut as drilled.
        EXPECT_NEAR(l.cutZone.left, -l.cutZone.right, 1e-9);
        EXPECT_NEAR((l.cutZone.bottom + l.cutZone.top) / 2, 0.4 * l.profile.height, 1e-9);
        for (const Point e : l.emptyHoles)
            EXPECT_TRUE(InCutZone(l, e));
        for (const Hole& h : OfType(l, HoleType::Cut))
            EXPECT_TRUE(InCutZone(l, h.at));
        // 50.73 m² drawn against 60 m² typed; the cut holes crowd each other by design, nothing else does.
        EXPECT_EQ(l.warnings, std::vector<std::string>{"断面面积与轮廓面积相差18.3%，请核对断面参数"});
    }
}

TEST(FaceLayout, WorkedExampleDelaysAndChargePerDelayByHand) {
    Inputs in = ReadInputs(WorkedExample());
    in.cut = CutType::Parallel;
    const Layout l = Build(in);
    ASSERT_TRUE(l.drawable()) << l.error;
    // Three squares round the empty hole: the first four holes one by one, then two pairs per square, each on
    // its own delay; the rings from the inside out, the buffer ring, the perimeter and the floor after them,
    // every second number.
    const std::vector<std::pair<std::string, int>> cut = {{"cut1", 1}, {"cut2", 1}, {"cut3", 1}, {"cut4", 1},
                                                          {"cut5", 2}, {"cut6", 2}, {"cut7", 2}, {"cut8", 2}};
    ASSERT_GT(l.groups.size(), cut.size() + 3);
    const std::size_t rings = l.groups.size() - cut.size() - 3;
    ASSERT_EQ(rings, 3u);
    for (std::size_t i = 0; i < l.groups.size(); ++i) {
        const Group& g = l.groups[i];
        SCOPED_TRACE(g.key);
        if (i < cut.size()) {
            EXPECT_EQ(g.delay, static_cast<int>(i) + 1);
            EXPECT_EQ(g.key, cut[i].first);
            EXPECT_EQ(g.holes, cut[i].second);
        } else {
            EXPECT_EQ(g.delay, static_cast<int>(cut.size() + 2 * (i - cut.size() + 1)));
        }
    }
    const std::vector<std::string> after = {"auxiliary3", "auxiliary2", "auxiliary1",
                                            "buffer",     "perimeter",  "floor"};
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(l.groups[cut.size() + i].key, after[i]);
    // Each delay fires one group here: its holes times their charge (0.7 kg in the cut).
    ASSERT_EQ(l.delays.size(), l.groups.size());
    double largest = 0;
    for (std::size_t i = 0; i < l.delays.size(); ++i) {
        EXPECT_EQ(l.delays[i].holes, l.groups[i].holes);
        EXPECT_DOUBLE_EQ(l.delays[i].charge, Round(l.groups[i].holes * l.groups[i].holeCharge, 6));
        largest = std::max(largest, l.delays[i].charge);
    }
    EXPECT_DOUBLE_EQ(l.delays[0].charge, 0.7);
    EXPECT_DOUBLE_EQ(l.delays[4].charge, 1.4);
    EXPECT_EQ(l.delays[4].timeMs, 110);
    EXPECT_DOUBLE_EQ(l.maxDelayCharge, largest);
}

// The buffer ring, the grid and the corner holes share the calculator's auxiliary count: the pattern has
// about as many as it asked for, on the worked example (drawn smaller than typed) and on faces whose drawn
// area is the typed one. Corner holes come in mirrored pairs, so small counts may miss by two.
TEST(FaceLayout, AuxiliaryHolesComeToTheCalculatorsCount) {
    const struct {
        std::string area, arc;
    } faces[] = {{"60", "18"}, {"50.7", "18"}, {"87.4", "24"}, {"21.9", "12"}};
    for (const auto& face : faces)
        for (const CutType cut : {CutType::Wedge, CutType::Parallel}) {
            MemorySheet s = BlastingWorkedExampleInputs(face.area);
            s.write(Calc::kArcLength, face.arc);
            s.write(Calc::kFloorLength, face.arc == "24" ? "12" : face.arc == "12" ? "6" : "10");
            Calc::Calculate(s);
            Inputs in = ReadInputs(s);
            in.cut = cut;
            const Layout l = Build(in);
            ASSERT_TRUE(l.drawable()) << l.error;
            SCOPED_TRACE(face.area + " m², drawn " + ToText(Round(l.profile.area, 1)));
            const std::vector<Hole> auxiliary = OfType(l, HoleType::Auxiliary);
            EXPECT_NEAR(static_cast<double>(auxiliary.size()), in.holes[1],
                        std::max(2.0, 0.05 * in.holes[1]));
            const auto buffer =
                std::count_if(auxiliary.begin(), auxiliary.end(), [](const Hole& h) { return h.ring == 0; });
            EXPECT_GT(buffer, 0);
            // Mirrored corner holes near the axis do not crowd each other.
            EXPECT_EQ(std::count(l.warnings.begin(), l.warnings.end(), "炮眼过密"), 0);
            // The perimeter covers the strip outside the buffer ring: no auxiliary hole is needed there.
            for (const Hole& h : auxiliary)
                EXPECT_GE(Clearance(l.profile, h.at), in.burdenCm / 100 - kMillimetre)
                    << h.at.x << ", " << h.at.y;
            ExpectLayoutRules(l, in);
        }
}

TEST(FaceLayout, ChangedDelaysRegroupTheCharge) {
    const Layout usual = Build(ReadInputs(WorkedExample())); // a double wedge: cut1, cut2
    std::map<std::string, double> charge;
    std::map<std::string, int> delay;
    double rings = 0;
    for (const Group& g : usual.groups) {
        charge[g.key] = g.holes * g.holeCharge;
        delay[g.key] = g.delay;
        if (g.type == HoleType::Auxiliary && g.key != "buffer") rings += charge[g.key];
    }
    ASSERT_TRUE(charge.count("auxiliary1") && charge.count("auxiliary2") && charge.count("cut2") &&
                charge.count("buffer"));
    struct Case {
        std::map<std::string, int, std::less<>> delays;
        double max;
    };
    // The buffer ring, round the whole face, is the largest group by default.
    const double buffer = charge["buffer"], outer = charge["auxiliary1"],
                 cut = charge["cut1"] + charge["cut2"];
    ASSERT_EQ(usual.maxDelayCharge, buffer);
    ASSERT_GT(buffer, std::max({rings - outer, outer, cut + charge["floor"]}));
    const Case cases[] = {
        {{{"auxiliary1", delay["perimeter"]}}, outer + charge["perimeter"]}, // outer ring with the perimeter
        {{{"auxiliary", 3}}, rings},                         // every ring on one delay, not the buffer ring
        {{{"auxiliary", 3}, {"auxiliary1", 20}}, buffer},    // a ring's own number wins
        {{{"buffer", delay["auxiliary1"]}}, outer + buffer}, // the buffer ring's own
        {{{"cut", delay["buffer"]}}, buffer + cut},          // every step of the cut
        {{{"cut2", delay["buffer"]}}, buffer + charge["cut2"]}, // one step
    };
    for (const Case& c : cases) {
        Inputs in = ReadInputs(WorkedExample());
        in.delays = c.delays;
        const Layout l = Build(in);
        EXPECT_NEAR(l.maxDelayCharge, c.max, 1e-6) << c.delays.begin()->first;
        ExpectLayoutRules(l, in);
    }
}

TEST(FaceLayout, SmallSectionPlacesNoAuxiliaryHoles) {
    const MemorySheet s = WorkedExample("10");
    ASSERT_EQ(s.text(Calc::kAuxHoles), "-18");
    const Inputs in = ReadInputs(s);
    const Layout l = Build(in);
    ASSERT_TRUE(l.drawable()) << l.error;
    EXPECT_TRUE(OfType(l, HoleType::Auxiliary).empty());
    EXPECT_NE(
        std::find(l.warnings.begin(), l.warnings.end(), "辅助眼数量为-18，未布置辅助眼，请调整装药参数"),
        l.warnings.end());
    // The cut's two steps, then the perimeter and the floor every second number.
    ASSERT_EQ(l.groups.size(), 4u);
    EXPECT_EQ(l.groups[2].key, "perimeter");
    EXPECT_EQ(l.groups[2].delay, 4);
    ExpectLayoutRules(l, in);
}

TEST(FaceLayout, CrowdedHolesAreWarned) {
    Inputs in = ReadInputs(WorkedExample());
    in.holes[2] = 200; // 9 cm apart along 18 m
    const Layout l = Build(in);
    ASSERT_TRUE(l.drawable());
    EXPECT_NE(std::find(l.warnings.begin(), l.warnings.end(), "炮眼过密"), l.warnings.end());
    const Layout usual = Build(ReadInputs(WorkedExample()));
    EXPECT_EQ(std::count(usual.warnings.begin(), usual.warnings.end(), "炮眼过密"), 0);
}

// Each input with a physical meaning has a plausible range; outside it the pattern is refused with the
// range named, and a value that is no finite number says so.
TEST(FaceLayout, RefusesImplausibleInputsNamingTheRange) {
    const struct {
        const char* name;
        std::function<void(Inputs&)> change;
        std::string message; // empty: drawn
    } cases[] = {
        {"hole diameter 20 mm", [](Inputs& in) { in.holeDiameterMm = 20; }, ""},
        {"hole diameter 200 mm", [](Inputs& in) { in.holeDiameterMm = 200; }, ""},
        {"hole diameter 19.9 mm", [](Inputs& in) { in.holeDiameterMm = 19.9; },
         "炮眼直径19.9mm超出合理范围（20～200mm）"},
        {"hole diameter in metres", [](Inputs& in) { in.holeDiameterMm = 0.042; },
         "炮眼直径0.042mm超出合理范围（20～200mm）"},
        {"hole diameter 1e300 mm", [](Inputs& in) { in.holeDiameterMm = 1e300; },
         "炮眼直径" + ToText(1e300) + "mm超出合理范围（20～200mm）"},
        {"hole diameter NaN", [](Inputs& in) { in.holeDiameterMm = NAN; }, "炮眼直径不是有限数值"},
        {"face area 1000 m²", [](Inputs& in) { in.area = 1000; }, ""},
        {"face area 1001 m²", [](Inputs& in) { in.area = 1001; }, "断面面积1001m²超出合理范围（0～1000m²）"},
        {"face area infinite", [](Inputs& in) { in.area = INFINITY; }, "断面面积不是有限数值"},
        {"profile over 1000 m²",
         [](Inputs& in) {
             in.floorWidth = 40;
             in.outlineLength = 120;
         },
         "轮廓面积（按底板长和外弧长）" +
             ToText(40 * (120 - std::numbers::pi * 20) / 2 + std::numbers::pi * 200) +
             "m²超出合理范围（0～1000m²）"},
        {"cut holes 4.5", [](Inputs& in) { in.holes[0] = 4.5; }, "掏槽眼数量不是整数"},
        {"cut holes -1", [](Inputs& in) { in.holes[0] = -1; }, "掏槽眼数量-1个超出合理范围（0～10000个）"},
        {"auxiliary holes infinite", [](Inputs& in) { in.holes[1] = INFINITY; }, "辅助眼数量不是有限数值"},
        {"auxiliary holes 20000", [](Inputs& in) { in.holes[1] = 20000; },
         "辅助眼数量20000个超出合理范围（-10000～10000个）"},
        {"auxiliary holes -20000", [](Inputs& in) { in.holes[1] = -20000; },
         "辅助眼数量-20000个超出合理范围（-10000～10000个）"},
        {"perimeter holes NaN", [](Inputs& in) { in.holes[2] = NAN; }, "周边眼数量不是有限数值"},
        {"floor holes 1e9", [](Inputs& in) { in.holes[3] = 1e9; },
         "底板眼数量1000000000个超出合理范围（0～10000个）"},
        {"auxiliary holes 9990", [](Inputs& in) { in.holes[1] = 9990; }, "炮眼总数超过10000个"},
        {"no burden", [](Inputs& in) { in.burdenCm = 0; }, "光爆层厚无效，无法布置辅助眼"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in = ReadInputs(WorkedExample());
        c.change(in);
        const std::string expected = c.message.empty() || c.message.ends_with("辅助眼")
                                         ? c.message
                                         : c.message + "，无法绘制炮眼布置图";
        EXPECT_EQ(Build(in).error, expected);
    }
}

TEST(FaceLayout, ParsesDelayLists) {
    std::string error;
    const auto delays = ParseDelays("cut=2,auxiliary=4,auxiliary12=6,perimeter=19,floor=20", &error);
    ASSERT_TRUE(delays) << error;
    EXPECT_EQ(*delays,
              (std::map<std::string, int, std::less<>>{
                  {"cut", 2}, {"auxiliary", 4}, {"auxiliary12", 6}, {"perimeter", 19}, {"floor", 20}}));
    const auto steps = ParseDelays("cut3=5,cut=1", &error);
    ASSERT_TRUE(steps) << error;
    EXPECT_EQ(*steps, (std::map<std::string, int, std::less<>>{{"cut", 1}, {"cut3", 5}}));
    for (const char* bad : {"cut=0", "cut=21", "cut=", "cut", "roof=3", "auxiliary0=3", "auxiliaryx=3",
                            "cut0=2", "cutx=1", "cut=3,", "", "cut=-1", "cut=1.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDelays(bad, &error));
        EXPECT_NE(error.find("段别设置有误"), std::string::npos);
    }
}

// Random faces over the calculator's usual ranges: each is drawn by the rules or refused with a message.
TEST(FaceLayout, RandomFacesKeepTheRulesOrAreRefused) {
    std::mt19937 random(15);
    const auto pick = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    int drawn = 0;
    for (int run = 0; run < 400; ++run) {
        const double b = pick(3, 16);
        const std::map<std::string_view, std::string> inputs = {
            {Calc::kArea, ToText(Round(pick(15, 160), 1))},
            {Calc::kAdvance, ToText(Round(pick(0.8, 3.5), 1))},
            {Calc::kArcLength, ToText(Round(b * pick(0.9, 2.6), 2))},
            {Calc::kFloorLength, ToText(Round(b, 2))},
            {Calc::kSpecificCharge, ToText(Round(pick(0.7, 2.9), 2))},
            {Calc::kCutHoleCount, ToText(Round(pick(0, 14), 0))},
            {Calc::kCutConcentration, ToText(Round(pick(0.07, 0.35), 2))},
            {Calc::kAuxConcentration, ToText(Round(pick(0.07, 0.35), 2))},
            {Calc::kPerimeterSpacing, ToText(Round(pick(40, 80), 0))},
            {Calc::kBurden, ToText(Round(pick(40, 100), 1))},
            {Calc::kPerimeterConcentration, ToText(Round(pick(0.07, 0.35), 2))},
            {Calc::kFloorSpacing, ToText(Round(pick(40, 80), 0))},
            {Calc::kFloorConcentration, ToText(Round(pick(0.07, 0.35), 2))},
            {Calc::kDecoupling, "1.5"},
            {Calc::kHoleDiameter, ToText(Round(pick(32, 46), 0))}};
        Inputs in = ReadInputs(Sheet(inputs));
        in.cut = run % 2 ? CutType::Parallel : CutType::Wedge;
        SCOPED_TRACE("run " + std::to_string(run) + ": B " + inputs.at(Calc::kFloorLength) + ", A " +
                     inputs.at(Calc::kArcLength));
        const Layout l = Build(in);
        if (!l.drawable()) {
            EXPECT_NE(l.error.find("无法"), std::string::npos) << l.error;
            EXPECT_TRUE(l.holes.empty());
            continue;
        }
        ++drawn;
        ExpectLayoutRules(l, in);
        if (HasFailure()) return;
    }
    EXPECT_GT(drawn, 300); // the ranges above mostly give faces that can be drawn
}

// Faces of 10–150 m² whose typed area is the drawn one, both cuts: no point of the face outside the cut lies
// farther than 0.8·a from its nearest hole. The strip of half a burden along the contour is the perimeter's
// and the floor's, spaced by their own rule.
TEST(FaceLayout, FillLeavesNoGapOnFacesOfAnySize) {
    std::mt19937 random(24);
    const auto pick = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    int faces = 0;
    double worst = 0;
    while (faces < 300) {
        const double b = pick(3.5, 15);
        const double a = Round(b * pick(1.35, 2.3), 2);
        const auto profile = MakeProfile(Round(b, 2), a, nullptr);
        if (!profile || profile->area < 10 || profile->area > 150) continue;
        const std::map<std::string_view, std::string> inputs = {
            {Calc::kArea, ToText(Round(profile->area, 1))},
            {Calc::kAdvance, ToText(Round(pick(1, 4), 1))},
            {Calc::kArcLength, ToText(a)},
            {Calc::kFloorLength, ToText(Round(b, 2))},
            {Calc::kSpecificCharge, ToText(Round(pick(0.9, 2), 2))},
            {Calc::kCutHoleCount, ToText(Round(pick(4, 10), 0))},
            {Calc::kCutConcentration, "0.35"},
            {Calc::kAuxConcentration, "0.3"},
            {Calc::kPerimeterSpacing, "50"},
            {Calc::kBurden, "60"},
            {Calc::kPerimeterConcentration, "0.15"},
            {Calc::kFloorSpacing, "50"},
            {Calc::kFloorConcentration, "0.35"},
            {Calc::kDecoupling, "1.5"},
            {Calc::kHoleDiameter, "42"}};
        Inputs in = ReadInputs(Sheet(inputs));
        if (in.holes[1] <= 0) continue; // nothing to fill
        in.cut = faces % 2 ? CutType::Parallel : CutType::Wedge;
        ++faces;
        SCOPED_TRACE("face " + std::to_string(faces) + ": B " + inputs.at(Calc::kFloorLength) + ", A " +
                     inputs.at(Calc::kArcLength) + ", L " + inputs.at(Calc::kAdvance));
        const Layout l = Build(in);
        ASSERT_TRUE(l.drawable()) << l.error;
        ASSERT_GT(l.auxiliarySpacing, 0);
        const Profile& p = l.profile;
        for (int i = 0; i < 2000; ++i) {
            const Point q{pick(-p.floorWidth / 2, p.floorWidth / 2), pick(0, p.height)};
            if (Inside(p, q) < 0.3 || InCutZone(l, q)) continue;
            double nearest = INFINITY;
            for (const Hole& h : l.holes)
                nearest = std::min(nearest, std::hypot(h.at.x - q.x, h.at.y - q.y));
            worst = std::max(worst, nearest / l.auxiliarySpacing);
            ASSERT_LE(nearest, 0.8 * l.auxiliarySpacing) << "at " << q.x << ", " << q.y;
        }
    }
    EXPECT_GT(worst, 0.5); // the check did look at points between the holes
}

// The nominal times of the millisecond delay series, every number of it; outside 1 … 20 there is none.
TEST(FaceLayout, DelayTimesFollowTheMillisecondSeries) {
    const int times[] = {0,   25,  50,  75,  110, 150,  200,  250,  310,  380,
                         460, 550, 650, 760, 880, 1020, 1200, 1400, 1700, 2000};
    for (int delay = 1; delay <= kMaxDelay; ++delay)
        EXPECT_EQ(DelayTime(delay), times[delay - 1]) << delay;
    for (int delay : {0, -1, kMaxDelay + 1})
        EXPECT_EQ(DelayTime(delay), 0) << delay;
}

// Every parallel cut, whatever its empty holes and round, is its own mirror image about the face's axis.
TEST(FaceLayout, ParallelCutsAreSymmetricAboutTheAxis) {
    for (int empty = 1; empty <= 6; ++empty)
        for (const double round : {1.0, 2.0, 3.5, 5.0}) {
            SCOPED_TRACE(std::to_string(empty) + " empty holes, round " + ToText(round));
            Inputs in = ReadInputs(WorkedExample());
            in.cut = CutType::Parallel;
            in.emptyHoles = empty;
            in.round = round;
            const Layout l = Build(in);
            ASSERT_TRUE(l.drawable()) << l.error;
            for (const std::vector<Point>& points : {PointsOf(OfType(l, HoleType::Cut)), l.emptyHoles})
                for (const Point& p : points) {
                    const bool mirrored = std::any_of(points.begin(), points.end(), [&p](const Point& other) {
                        return std::abs(other.x + p.x) < 1e-9 && std::abs(other.y - p.y) < 1e-9;
                    });
                    EXPECT_TRUE(mirrored) << p.x << ", " << p.y;
                }
        }
}

// The floor bounds the face as much as the walls and the arch do.
TEST(FaceLayout, ClearanceIsTheDistanceToTheNearestBoundaryFloorIncluded) {
    std::string error;
    const auto walls = MakeProfile(10, 18, &error); // walls 1.15 m high under a 5 m arch
    ASSERT_TRUE(walls) << error;
    const auto arc = MakeProfile(10, 14, &error);
    ASSERT_TRUE(arc) << error;
    const struct {
        const char* where;
        const Profile& profile;
        Point at;
        double clearance;
    } cases[] = {
        {"just above the floor", *walls, {0, 0.1}, 0.1},
        {"near a wall", *walls, {4.8, 1}, 0.2},
        {"under the crown", *walls, {0, walls->height - 0.3}, 0.3},
        {"below the floor", *walls, {0, -0.2}, -0.2},
        {"beyond a wall", *walls, {5.5, 0.5}, -0.5},
        {"just above the floor of an arc", *arc, {0, 0.05}, 0.05},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Clearance(c.profile, c.at), c.clearance, 1e-9) << c.where;
}

} // namespace
