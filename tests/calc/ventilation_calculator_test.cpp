/*
 * Exercises the ventilation calculation on a MemorySheet of field texts. Fixtures write the
 * window's opening texts and, for most cases, the worked example's inputs, then call the Calculate
 * operations and compare the shown texts exactly. Each operation reads its inputs from texts that
 * other operations left in the sheet, so the order of calls decides what a step sees. RunAll and
 * the pressure-first test both depend on that order. Cases cover which demand criterion is chosen,
 * ties and the comparison tolerance, and empty, zero, infinite and NaN values carried down the
 * chain to the total pressure.
 */
#include "calc/memory_sheet.h"
#include "calc/ventilation_calculator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace VentilationCalculator;

namespace {

// A field key and its text, used both for inputs to write and for texts a step must leave behind.
struct Text {
    std::string_view field;
    const char* text;
};

// The texts the window opens with; every other field is empty.
const std::vector<Text> kOpening = {
    {kReserveFactor, "1.15"}, {kAirPerPerson, "3.0"}, {kSpecificCharge, "0.7"}, {kMinimumSpeed, "0.15"},
    {kClearingTime, "30"},    {kSmokeLength, "100"},  {kDuctDiameter, "1.8"},   {kExcavatorPower, "220"},
    {kLoaderPower, "150"},    {kTruckPower, "206"},   {kOtherPower, "0"},       {kOtherMachines, "0"},
    {kLoadedRate, "0.8"},     {kEmptyRate, "0.4"},    {kUtilisation, "0.9"},    {kLeakageRate, "0.015"},
    {kOtherLoss, "0"}};

// The worked example's inputs; from them the step test derives a power total of 711.36 and a
// demand of 2560.896.
const std::vector<Text> kWorkedExample = {{kArea, "100"},        {kAdvance, "3"},    {kPersons, "50"},
                                          {kDuctLength, "1000"}, {kExcavators, "1"}, {kLoaders, "1"},
                                          {kLoadedTrucks, "2"},  {kEmptyTrucks, "2"}};

// Writes in vector order, so when a field appears twice the later text is the one that stays.
void Write(Sheet& s, const std::vector<Text>& texts) {
    for (const Text& t : texts)
        s.write(t.field, t.text);
}

// A sheet holding only the opening texts, so every input the worked example supplies is still
// empty.
MemorySheet Opened() {
    MemorySheet s;
    Write(s, kOpening);
    return s;
}

// Starts from Opened, so every opening text the example does not replace stays as the window shows
// it; cases then overwrite single fields.
MemorySheet WorkedExample() {
    MemorySheet s = Opened();
    Write(s, kWorkedExample);
    return s;
}

// Compares each field's text as a string, so "2560.9" and "2560.90" would differ; the trace names
// the field when one of several fails.
void Expect(const Sheet& s, const std::vector<Text>& expected) {
    for (const Text& e : expected) {
        SCOPED_TRACE(std::string(e.field));
        EXPECT_EQ(s.text(e.field), e.text);
    }
}

// What the window does when the user types L and then presses the three buttons in order; on a plain
// sheet the fan supply must be asked for, as the window's reaction would.
void RunAll(Sheet& s) {
    // The coefficient comes first because the fan supply scales the demand by it: 2560.896 ×
    // 1.163155276173 ≈ 2978.72, and a coefficient of 1 leaves the supply equal to the demand.
    CalculateLeakageCoefficient(s);
    // Machine power comes before demand because the exhaust criterion reads the power total as
    // shown: 711.36 × 3.6 = 2560.896.
    CalculateMachinePower(s);
    CalculateDemand(s);
    CalculateFanSupply(s);
    // Pressure comes last because it reads both the shown demand and the shown fan supply.
    CalculatePressure(s);
}

// Demand criteria here are 172.5 = 50 × 3.0 × 1.15, 900 = 100 × 0.15 × 60, and 2560.896 from the
// power total; the largest is written. The local loss 192.48 is 12% of the friction 1604, and the
// total 1796.48 is their sum.
TEST(VentilationCalculator, WorkedExampleStepByStep) {
    MemorySheet s = WorkedExample();
    // The duct section is 3.141517 × 1.8² / 4 = 2.54462877.
    const struct {
        const char* step;
        std::function<void(Sheet&)> run;
        std::vector<Text> expected;
    } steps[] = {
        {"machine power", CalculateMachinePower, {{kPowerTotal, "711.36"}}},
        // The demand alone: no operation calls another, so Q供 waits for its own trigger.
        {"demand",
         CalculateDemand,
         {{kByPersons, "172.5"},
          {kBySpeed, "900"},
          {kBySmoke, "717"},
          {kByExhaust, "2560.896"},
          {kDemand, "2560.896"},
          {kFanSupply, ""}}},
        {"leakage coefficient", CalculateLeakageCoefficient, {{kLeakageCoefficient, "1.163155276173"}}},
        {"fan supply", CalculateFanSupply, {{kFanSupply, "2978.72"}}},
        // S with 3.141517, not π (which would show 2.5447...).
        {"pressure",
         CalculatePressure,
         {{kDuctSection, "2.54462877"},
          {kFriction, "1604"},
          {kLocalLoss, "192.48"},
          {kTotalPressure, "1796.48"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // All steps share one sheet, so each step sees the texts the earlier ones wrote.
        step.run(s);
        Expect(s, step.expected);
    }
}

// Without the power total the exhaust criterion is 0 and the speed criterion's 900 beats the smoke
// criterion's 717. A tie of 900 against 900 writes nothing, and so does a gap of 1e-8, while a gap
// of 2e-7 already decides the winner.
TEST(VentilationCalculator, DemandPicksTheOneLargestCriterionOrKeepsTheOldText) {
    const struct {
        const char* name;
        std::function<MemorySheet()> start;
        std::vector<Text> changes;
        std::vector<Text> expected;
    } cases[] = {
        {"Q4 wins", WorkedExample, {{kPowerTotal, "711.36"}}, {{kDemand, "2560.896"}}},
        {"Q2 wins", WorkedExample, {}, {{kByExhaust, "0"}, {kDemand, "900"}}},
        {"Q3 wins", WorkedExample, {{kMinimumSpeed, "0.01"}}, {{kBySpeed, "60"}, {kDemand, "717"}}},
        {"Q1 wins", WorkedExample, {{kPersons, "1000"}}, {{kByPersons, "3450"}, {kDemand, "3450"}}},
        // Q4 comes from the power total as its field shows it, not from the machine inputs.
        {"Q4 from the shown total",
         WorkedExample,
         {{kPowerTotal, "1000"}},
         {{kByExhaust, "3600"}, {kDemand, "3600"}}},
        {"all opening texts: no winner",
         Opened,
         {},
         {{kByPersons, "0"}, {kBySpeed, "0"}, {kBySmoke, "0"}, {kByExhaust, "0"}, {kDemand, "old"}}},
        {"tie Q1 = Q2 = 900",
         WorkedExample,
         {{kPersons, "1"}, {kReserveFactor, "1"}, {kAirPerPerson, "900"}},
         {{kByPersons, "900"}, {kBySpeed, "900"}, {kDemand, "old"}}},
        {"within the tolerance",
         WorkedExample,
         {{kPersons, "1"}, {kReserveFactor, "1"}, {kAirPerPerson, "717.00000001"}, {kMinimumSpeed, "0.1"}},
         {{kByPersons, "717.00000001"}, {kBySmoke, "717"}, {kDemand, "old"}}},
        {"just beyond the tolerance",
         WorkedExample,
         {{kPersons, "1"}, {kReserveFactor, "1"}, {kAirPerPerson, "717.0000002"}, {kMinimumSpeed, "0.1"}},
         {{kDemand, "717.0000002"}}},
        {"Q3 is compared rounded",
         WorkedExample,
         {{kPersons, "1"}, {kReserveFactor, "1"}, {kAirPerPerson, "717.2"}, {kMinimumSpeed, "0.1"}},
         {{kBySmoke, "717"}, {kDemand, "717.2"}}},
        {"negative speed", WorkedExample, {{kMinimumSpeed, "-0.15"}}, {{kBySpeed, "-900"}, {kDemand, "717"}}},
        // 0 × ∞: a NaN criterion fails every comparison, so nothing can win.
        {"NaN blocks every winner",
         WorkedExample,
         {{kArea, ""}, {kClearingTime, "0"}},
         {{kBySmoke, "NaN"}, {kByPersons, "172.5"}, {kDemand, "old"}}},
        {"no clearing time", WorkedExample, {{kClearingTime, "0"}}, {{kBySmoke, "∞"}, {kDemand, "∞"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySheet s = c.start();
        // The marker that every no-winner case expects to find unchanged, written before the
        // changes so it cannot be lost to an empty text.
        s.write(kDemand, "old");
        Write(s, c.changes);
        CalculateDemand(s);
        Expect(s, c.expected);
    }
}

// An empty duct length gives coefficient 1, so the supply is the demand shown with two decimals:
// 2560.896 becomes 2560.9. A zero diameter gives a zero section and infinite friction. An empty
// demand is read as 0, so the supply is 0 and the friction is NaN.
TEST(VentilationCalculator, EdgeCasesDownTheWholeChain) {
    const struct {
        const char* name;
        std::vector<Text> changes;
        std::vector<Text> expected;
    } cases[] = {
        {"no duct length: no leakage",
         {{kDuctLength, ""}},
         {{kLeakageCoefficient, "1"}, {kFanSupply, "2560.9"}, {kFriction, "0"}, {kTotalPressure, "0"}}},
        {"loaded and empty trucks counted apart",
         {{kLoadedTrucks, "3"}, {kEmptyTrucks, "1"}},
         {{kPowerTotal, "785.52"}}},
        {"other loss added last", {{kOtherLoss, "25"}}, {{kFriction, "1604"}, {kTotalPressure, "1821.48"}}},
        {"no clearing time",
         {{kClearingTime, "0"}},
         {{kDemand, "∞"}, {kFanSupply, "∞"}, {kFriction, "∞"}, {kLocalLoss, "∞"}, {kTotalPressure, "∞"}}},
        {"no duct diameter",
         {{kDuctDiameter, "0"}},
         {{kDuctSection, "0"}, {kFanSupply, "2978.72"}, {kFriction, "∞"}, {kTotalPressure, "∞"}}},
        {"all air leaks",
         {{kLeakageRate, "1"}},
         {{kLeakageCoefficient, "∞"}, {kFanSupply, "∞"}, {kFriction, "∞"}, {kTotalPressure, "∞"}}},
        {"all air leaks over no length",
         {{kLeakageRate, "1"}, {kDuctLength, ""}},
         {{kLeakageCoefficient, "1"}}},
        {"nothing at all and no diameter",
         {{kArea, ""},
          {kPersons, ""},
          {kExcavators, ""},
          {kLoaders, ""},
          {kLoadedTrucks, ""},
          {kEmptyTrucks, ""},
          {kDuctDiameter, ""}},
         {{kDemand, ""}, {kFanSupply, "0"}, {kFriction, "NaN"}, {kTotalPressure, "NaN"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySheet s = WorkedExample();
        Write(s, c.changes);
        // RunAll starts with the leakage coefficient, so a change to the duct length or the
        // leakage rate reaches the supply in the same run.
        RunAll(s);
        Expect(s, c.expected);
    }
}

// Demand and supply are still empty, so friction and local loss are 0 and the total is the other
// loss alone, 25; the duct section needs only the diameter.
TEST(VentilationCalculator, PressureBeforeDemandLeavesOnlyTheOtherLoss) {
    MemorySheet s = WorkedExample();
    s.write(kOtherLoss, "25");
    CalculatePressure(s);
    Expect(s, {{kDuctSection, "2.54462877"}, {kFriction, "0"}, {kLocalLoss, "0"}, {kTotalPressure, "25"}});
}

TEST(VentilationCalculator, PressureReadsDemandAndSupplyAsShown) {
    // A Q供 left over from an older P is used as it stands.
    MemorySheet s = WorkedExample();
    s.write(kDemand, "2560.896");
    s.write(kFanSupply, "2560.9");
    // With supply 2560.9 and demand 2560.896 the friction is 1379, the local loss is 1379 × 0.12 =
    // 165.48, and the total is 1544.48.
    CalculatePressure(s);
    Expect(s, {{kFriction, "1379"}, {kLocalLoss, "165.48"}, {kTotalPressure, "1544.48"}});
}

} // namespace
