/*
 * Tests BlastingCalculator against a sheet filled with the worked example's inputs. The tests
 * cover the full example text for text, a too-small section, one-input edge cases and the
 * LimitExceeded threshold. Each case takes a fresh sheet, writes its changes, runs Calculate and
 * compares the result texts.
 */
#include "calc/blasting_calculator.h"
#include "calc/memory_sheet.h"

#include "../support/blasting_example.h"

#include <gtest/gtest.h>

using namespace BlastingCalculator;

namespace {

// Each call builds its own sheet, so one case's writes cannot reach another.
MemorySheet WorkedExample() {
    return BlastingWorkedExampleInputs();
}

// Results are compared as displayed text, so rounding and unit suffixes are checked as well as
// values.
struct Expected {
    std::string_view field;
    const char* text;
};

void ExpectResults(const Sheet& s, std::initializer_list<Expected> expected) {
    for (const auto& e : expected) {
        // Names the failing field in the report, since one test checks many.
        SCOPED_TRACE(std::string(e.field));
        EXPECT_EQ(s.text(e.field), e.text);
    }
}

TEST(BlastingCalculator, WorkedExampleDigitForDigit) {
    MemorySheet s = WorkedExample();
    Calculate(s);
    ExpectResults(s, {{kTotalCharge, "84"},
                      {kSpacingRatio, "0.8"},
                      {kPerimeterHoleCharge, "0.3"},
                      {kPerimeterHoles, "37"},
                      {kPerimeterCharge, "11"},
                      {kFloorHoleCharge, "0.7"},
                      {kFloorHoles, "20"},
                      {kFloorCharge, "14"},
                      {kCutHoleCharge, "0.7"},
                      {kCutHoles, "5"},
                      {kCutCharge, "3.5"},
                      {kAuxCharge, "56"},
                      {kAuxHoleCharge, "0.6"},
                      {kAuxHoles, "98"},
                      {kCartridgeDiameter, "23mm"},
                      {kTotalHoles, "160个"}});
    // The auxiliary charge of 56 is positive, so the limit is not exceeded.
    EXPECT_FALSE(LimitExceeded(s));
    const BlastingChartData chart = ChartData(s);
    // The chart's order is cut, auxiliary, perimeter, floor. The hole counts add up to the total:
    // 5 + 98 + 37 + 20 = 160.
    EXPECT_EQ(chart.holes, (std::array<double, 4>{5, 98, 37, 20}));
    EXPECT_EQ(chart.charges, (std::array<double, 4>{3.5, 56, 11, 14}));
}

TEST(BlastingCalculator, SmallSectionLeavesTheAuxiliaryHolesANegativeCharge) {
    MemorySheet s = WorkedExample();
    // With a 10 m² section, the auxiliary charge and hole count go negative. The total count of 44
    // still adds in the −18.
    s.write(kArea, "10");
    Calculate(s);
    ExpectResults(s, {{kTotalCharge, "14"}, {kAuxCharge, "-15"}, {kAuxHoles, "-18"}, {kTotalHoles, "44个"}});
    EXPECT_TRUE(LimitExceeded(s));
}

TEST(BlastingCalculator, EdgeCasesOfSingleSteps) {
    const struct {
        const char* name;
        std::string_view input;
        const char* text;
        std::string_view result;
        const char* expected;
    } cases[] = {
        {"typed suffix is copied", kCutHoleCount, "5个", kCutHoles, "5个"},
        {"typed suffix still counts", kCutHoleCount, "5个", kTotalHoles, "160个"},
        {"empty count is copied", kCutHoleCount, "", kCutHoles, ""},
        {"empty count counts 0", kCutHoleCount, "", kCutCharge, "0"},
        {"spacing 60", kPerimeterSpacing, "60", kSpacingRatio, "0.96"},
        {"arc 0 still one hole", kArcLength, "0", kPerimeterHoles, "1"},
        {"floor 0 no hole", kFloorLength, "", kFloorHoles, "0"},
        {"burden 0 divides by zero", kBurden, "0", kSpacingRatio, "∞"},
        {"no decoupling", kDecoupling, "", kCartridgeDiameter, "∞mm"},
        {"no advance: no aux hole charge", kAdvance, "", kAuxHoles, "-∞"},
        {"floor spacing 0", kFloorSpacing, "0", kFloorCharge, "∞"},
    };
    // Each case changes one input on a fresh sheet and checks one output, including the ∞, −∞ and
    // empty texts the calculator writes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySheet s = WorkedExample();
        s.write(c.input, c.text);
        Calculate(s);
        EXPECT_EQ(s.text(c.result), c.expected);
    }
}

TEST(BlastingCalculator, LimitIsExceededFromMinusOneKilogram) {
    const struct {
        const char* aux;
        bool exceeded;
    } cases[] = {{"0", false},         {"-0", false}, {"-0.0000001", false},
                 {"-0.0000002", true}, {"-1", true},  {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aux);
        // The sheet holds only the auxiliary charge, so LimitExceeded reads nothing else. The
        // cases place the threshold between −0.0000001 and −0.0000002, and an empty value counts
        // as not exceeded.
        MemorySheet s;
        s.write(kAuxCharge, c.aux);
        EXPECT_EQ(LimitExceeded(s), c.exceeded);
    }
}

} // namespace
