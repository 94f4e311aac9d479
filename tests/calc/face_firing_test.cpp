#include "calc/face/firing.h"

#include "../support/blasting_example.h"
#include "calc/blasting_calculator.h"
#include "calc/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace FaceFiring;
using FaceLayout::Layout;

namespace {

Layout WorkedLayout(FaceLayout::CutType cut = FaceLayout::CutType::Wedge,
                    const std::map<std::string, int, std::less<>>& delays = {}) {
    FaceLayout::Inputs in = FaceLayout::ReadInputs(BlastingWorkedExample());
    in.cut = cut;
    in.delays = delays;
    return FaceLayout::Build(in);
}

// A face like the worked example scaled to `area` m², with its own round.
Layout ScaledLayout(double area, double round, FaceLayout::CutType cut) {
    MemorySheet s = BlastingWorkedExampleInputs(ToText(area));
    const double scale = std::sqrt(area / 60);
    s.write(BlastingCalculator::kFloorLength, ToText(Round(10 * scale, 2)));
    s.write(BlastingCalculator::kArcLength, ToText(Round(18 * scale, 2)));
    s.write(BlastingCalculator::kAdvance, ToText(round));
    BlastingCalculator::Calculate(s);
    FaceLayout::Inputs in = FaceLayout::ReadInputs(s);
    in.cut = cut;
    return FaceLayout::Build(in);
}

bool Mentions(const std::vector<std::string>& texts, std::string_view part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

// Charges less than Δt apart count together; one window per distinct firing time.
TEST(FaceFiring, ChargesWithinTheWindowCountTogether) {
    const struct {
        std::vector<int> times;
        double window;
        double largest;
        std::size_t windows;
    } cases[] = {
        {{0, 5}, 8, 3, 2},         // 5 ms apart: together
        {{0, 9}, 8, 2, 2},         // 9 ms apart: apart
        {{0, 8}, 8, 2, 2},         // exactly Δt apart: the next window
        {{0, 0, 20}, 8, 3, 2},     // the same time: together
        {{0, 0, 5}, 0, 3, 2},      // Δt 0: only the same time (a segment)
        {{30, 0, 4, 7}, 8, 3, 4},  // out of order: 0, 4, 7 together
        {{0, 6, 12, 18}, 8, 3, 4}, // a chain: never more than two in one window
    };
    for (const auto& c : cases) {
        std::vector<double> charges;
        for (std::size_t i = 0; i < c.times.size(); ++i)
            charges.push_back(i == 0 ? 2 : 1);
        const std::vector<Window> windows = WindowCharges(c.times, charges, c.window);
        double largest = 0;
        for (const Window& w : windows)
            largest = std::max(largest, w.charge);
        EXPECT_EQ(largest, c.largest) << c.times.size() << " holes, Δt " << c.window;
        EXPECT_EQ(windows.size(), c.windows) << c.times.size() << " holes, Δt " << c.window;
    }
}

// On the millisecond series each group over Q允许 is split into the fewest contiguous sectors that keep it
// under, numbered on in firing order; the sequence stays sound.
TEST(FaceFiring, MillisecondGroupsAreSplitIntoTheFewestSectors) {
    const Layout layout = WorkedLayout();
    ASSERT_TRUE(layout.drawable()) << layout.error;
    for (const double allowed : {30.0, 15.0, 8.0, 5.0}) {
        SCOPED_TRACE(allowed);
        Settings settings;
        settings.allowed = allowed;
        const Plan plan = Design(layout, settings);
        if (Mentions(plan.warnings, "段别不足")) { // told why; only the tightest may run out of segments
            EXPECT_LT(allowed, 10);
            continue;
        }
        EXPECT_LE(plan.maxCharge, allowed);
        EXPECT_TRUE(plan.sequenceWarnings.empty()) << plan.sequenceWarnings.front();
        for (const Sector& s : plan.sectors) {
            const FaceLayout::Group& g = layout.groups[s.group];
            // Every hole of a group carries the same charge: the fewest parts is the ceiling.
            EXPECT_EQ(s.parts,
                      std::max(1, static_cast<int>(std::ceil(g.holes * g.holeCharge / allowed - 1e-9))))
                << FaceLayout::GroupName(g);
        }
    }
    // Without Q允许 the groups keep their segments.
    const Plan plain = Design(layout, Settings{});
    ASSERT_EQ(plain.sectors.size(), layout.groups.size());
    for (std::size_t g = 0; g < layout.groups.size(); ++g)
        EXPECT_EQ(plain.sectors[g].segment, layout.groups[g].delay);
    EXPECT_EQ(plain.maxCharge, layout.maxDelayCharge);
}

// Hole by hole, the interval is chosen so that no window of Δt holds more than Q允许, on faces of any size;
// a hole heavier than Q允许 alone is named with both figures.
TEST(FaceFiring, ElectronicTimingKeepsEveryWindowUnderTheAllowedCharge) {
    std::mt19937 random(25);
    const auto pick = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    int designs = 0, met = 0;
    for (int face = 0; face < 120; ++face) {
        const double area = Round(pick(10, 150), 1);
        const Layout layout =
            ScaledLayout(area, Round(pick(1, 4), 1),
                         face % 2 ? FaceLayout::CutType::Parallel : FaceLayout::CutType::Wedge);
        if (!layout.drawable()) continue;
        for (const System system : {System::Electronic, System::Millisecond}) {
            Settings settings;
            settings.system = system;
            settings.allowed = Round(pick(0.3, 40), 1);
            SCOPED_TRACE(std::to_string(area) + " m², Q允许 " + ToText(*settings.allowed));
            const Plan plan = Design(layout, settings);
            ++designs;
            const bool told = Mentions(plan.warnings, "单孔装药量") || Mentions(plan.warnings, "段别不足");
            if (told) continue;
            ++met;
            EXPECT_LE(plan.maxCharge, *settings.allowed);
            EXPECT_TRUE(plan.sequenceWarnings.empty()) << plan.sequenceWarnings.front();
            if (system == System::Electronic) {
                EXPECT_LE(plan.totalMs, kMaxElectronicMs);
                EXPECT_GE(plan.holeIntervalMs, kMinHoleIntervalMs);
            }
        }
    }
    EXPECT_GT(designs, 150);
    EXPECT_GT(met, designs / 2); // most of the allowed charges can be met

    Settings tight;
    tight.system = System::Electronic;
    tight.allowed = 0.1;
    const Plan plan = Design(WorkedLayout(), tight);
    ASSERT_FALSE(plan.warnings.empty());
    EXPECT_NE(plan.warnings.front().find("已超过允许单段药量0.1 kg"), std::string::npos)
        << plan.warnings.front();
    EXPECT_EQ(plan.warnings.front().rfind("单孔装药量", 0), 0u) << plan.warnings.front();
}

// The interval between holes never goes below the minimum: chosen for Q允许 from it upwards, and a shorter
// one typed is raised to it and said.
TEST(FaceFiring, ElectronicIntervalKeepsTheMinimum) {
    const Layout layout = WorkedLayout();
    const struct {
        std::optional<double> allowed;
        int hole, minimum;
        int used;
        std::string warned; // empty: none
    } cases[] = {
        {40, 25, 4, 4, ""}, // a generous Q允许 would do with 1 ms
        {40, 25, 6, 6, ""},
        {1.5, 25, 1, 4, ""}, // what Q允许 needs, above a minimum of 1 ms
        {1.5, 25, 5, 5, ""},
        {std::nullopt, 2, 4, 4, "孔间延时2 ms小于最小孔间延时4 ms，按4 ms设计"},
        {std::nullopt, 25, 4, 25, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hole) + " / " + std::to_string(c.minimum));
        Settings settings;
        settings.system = System::Electronic;
        settings.allowed = c.allowed;
        settings.holeIntervalMs = c.hole;
        settings.minHoleIntervalMs = c.minimum;
        const Plan plan = Design(layout, settings);
        EXPECT_EQ(plan.holeIntervalMs, c.used);
        EXPECT_EQ(Mentions(plan.warnings, "最小孔间延时"), !c.warned.empty());
        if (!c.warned.empty()) {
            EXPECT_TRUE(Mentions(plan.warnings, c.warned));
        }
        if (c.allowed) {
            EXPECT_LE(plan.maxCharge, *c.allowed);
        }
    }
}

// Edited delays that fire a ring before the cut, or the perimeter before its ring, are named.
TEST(FaceFiring, AnUnsoundSequenceIsWarned) {
    const Plan bad = Design(WorkedLayout(FaceLayout::CutType::Wedge,
                                         {{"cut", 9}, {"auxiliary", 1}, {"perimeter", 1}, {"floor", 1}}),
                            Settings{});
    EXPECT_TRUE(Mentions(bad.sequenceWarnings, "先于掏槽眼")) << bad.sequenceWarnings.size();

    const struct {
        std::vector<GroupSpan> spans;
        bool segments;
        const char* warning; // "" for none
    } cases[] = {
        {{{"掏槽眼", true, 1, 1}, {"辅助眼第1圈", false, 3, 3}, {"周边眼", false, 5, 5}}, true, ""},
        {{{"掏槽眼", true, 1, 1}, {"辅助眼第1圈", false, 5, 5}, {"周边眼", false, 3, 3}},
         true,
         "周边眼先于辅助眼第1圈起爆"},
        {{{"掏槽眼", true, 3, 3}, {"辅助眼第1圈", false, 3, 3}}, true, "辅助眼第1圈与掏槽眼同段起爆"},
        {{{"掏槽眼第1步", true, 1, 1}, {"掏槽眼第2步", true, 1, 1}},
         true,
         "掏槽眼第2步与掏槽眼第1步同段起爆"},
        {{{"辅助眼第2圈", false, 0, 200}, {"辅助眼第1圈", false, 150, 400}},
         false,
         "辅助眼第1圈先于辅助眼第2圈起爆"},
        {{{"辅助眼第1圈", false, 5, 5}, {"周边眼", false, 5, 5}}, true, ""}, // neighbours may share a segment
    };
    for (const auto& c : cases) {
        const std::vector<std::string> warnings = CheckSequence(c.spans, c.segments);
        if (std::string_view(c.warning).empty())
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        else
            EXPECT_TRUE(Mentions(warnings, c.warning)) << c.warning;
    }
}
