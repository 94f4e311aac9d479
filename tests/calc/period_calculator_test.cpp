/*
 * Tests the period calculator end to end through an in-memory sheet. Each test writes length,
 * advance and cycle-time text into numbered row fields, runs Calculate once or twice, and reads
 * back either the eight result texts of a row or the totals fields. Field builds every field name
 * from a family and a row, so the helpers and tests address rows only by number. Expected values
 * are exact display strings, which pins down each rounding step and each suffix on the totals.
 */
#include "calc/memory_sheet.h"
#include "calc/period_calculator.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace PeriodCalculator;

namespace {

// Input texts for one row, passed through as given so that empty, negative and non-numeric entries
// reach the calculator unchanged.
struct Row {
    const char* length;
    const char* advance;
    const char* time;
};

// Writes all three inputs to the same row, empty ones included; rows never passed to Enter stay
// unwritten.
void Enter(Sheet& s, int row, const Row& inputs) {
    s.write(Field(kLength, row), inputs.length);
    s.write(Field(kAdvance, row), inputs.advance);
    s.write(Field(kCycleTime, row), inputs.time);
}

// The eight results of a row as the fields show them, in the order of kResultFamilies.
using Results = std::array<std::string, 8>;

// Reads the result fields in kResultFamilies order; an invalid row reads as eight empty strings
// and so equals kEmpty.
Results RowResults(const Sheet& s, int row) {
    Results results;
    for (std::size_t i = 0; i < kResultFamilies.size(); ++i)
        results[i] = s.text(Field(kResultFamilies[i], row));
    return results;
}

// Value-initialised, so all eight strings are empty.
const Results kEmpty{};

struct Totals {
    const char* length;
    const char* cycles;
    const char* days;
    const char* months;
    const char* years;
};

// Days, months and years are read from the totals row through Field, while total length and total
// cycles have fields of their own.
void ExpectTotals(const Sheet& s, const Totals& t) {
    EXPECT_EQ(s.text(kTotalLength), t.length);
    EXPECT_EQ(s.text(kTotalCycles), t.cycles);
    EXPECT_EQ(s.text(Field(kDays, kTotalsRow)), t.days);
    EXPECT_EQ(s.text(Field(kMonths, kTotalsRow)), t.months);
    EXPECT_EQ(s.text(Field(kYears, kTotalsRow)), t.years);
}

// The totals row also puts its number at the end of the name, which shows here as 6.
TEST(PeriodCalculator, FieldNamesEndInTheRowNumber) {
    EXPECT_EQ(Field(kLength, 3), "编辑框1_各类围岩长度3");
    EXPECT_EQ(Field(kRockClass, 0), "组合框1_围岩等级0");
    EXPECT_EQ(Field(kDays, kTotalsRow), "编辑框4_工期天6");
}

TEST(PeriodCalculator, WorkedRowsDigitForDigit) {
    const struct {
        Row inputs;
        Results results;
    } cases[] = {
        {{"100", "2", "8"}, {"50", "90", "3", "6", "180", "16.67", "0.56", "0.05"}},
        // Monthly cycles from the unrounded 24 / 7 (102.86, not 102.9); the daily advance from the
        // rounded 3.43 (8.58, not 8.57).
        {{"100", "2.5", "7"}, {"40", "102.86", "3.43", "8.58", "257.4", "11.66", "0.39", "0.03"}},
        {{"850", "1.2", "10"}, {"708.33", "72", "2.4", "2.88", "86.4", "295.14", "9.84", "0.81"}},
        {{"100", "2", "24"}, {"50", "30", "1", "2", "60", "50", "1.67", "0.14"}},
        // Every row works the same way, whichever of the six it is.
    };
    // Each case runs on every row, each time in a fresh sheet, so results never mix across rows or
    // cases.
    for (int row = 0; row < kRows; ++row) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("row ") + std::to_string(row) + ", length " + c.inputs.length +
                         ", time " + c.inputs.time);
            MemorySheet s;
            Enter(s, row, c.inputs);
            Calculate(s);
            EXPECT_EQ(RowResults(s, row), c.results);
        }
    }
}

// In the fractional case 708.33 + 50 cycles is 758.33, shown as 758, and 295.14 + 16.67 days is
// 311.81, shown as 312, while months (9.84 + 0.56) and years (0.81 + 0.05) keep two decimals.
TEST(PeriodCalculator, TotalsSumTheRowsWithTheirSuffixesAndRounding) {
    const struct {
        const char* name;
        std::vector<std::pair<int, Row>> rows;
        Totals totals;
    } cases[] = {
        {"all rows empty", {}, {"0m", "0循环", "0天", "0月", "0年"}},
        // Days rounded (16.67 + 11.66 = 28.33), months and years not (0.56 + 0.39, 0.05 + 0.03).
        {"the two worked rows",
         {{0, {"100", "2", "8"}}, {1, {"100", "2.5", "7"}}},
         {"200m", "90循环", "28天", "0.95月", "0.08年"}},
        // Cycles keep their fraction per row and are rounded only in the total.
        {"fractional cycles",
         {{0, {"850", "1.2", "10"}}, {5, {"100", "2", "8"}}},
         {"950m", "758循环", "312天", "10.4月", "0.86年"}},
        // An invalid row's length still counts; its results do not.
        {"length without time",
         {{0, {"100", "2", "8"}}, {2, {"50", "2", ""}}},
         {"150m", "50循环", "17天", "0.56月", "0.05年"}},
        {"negative length", {{4, {"-30", "2", "8"}}}, {"-30m", "0循环", "0天", "0月", "0年"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sheet per case; rows absent from the list stay unwritten and add nothing to the
        // results.
        MemorySheet s;
        for (const auto& [row, inputs] : c.rows)
            Enter(s, row, inputs);
        Calculate(s);
        ExpectTotals(s, c.totals);
    }
}

// Each input must parse as a number strictly above 1e-7, so missing, zero, negative, unparsable
// and exactly-tolerance entries all leave the row without results.
TEST(PeriodCalculator, AnInvalidRowHasNoResults) {
    const struct {
        Row inputs;
        bool valid;
    } cases[] = {
        {{"", "", ""}, false},
        {{"100", "2", ""}, false},
        {{"100", "", "8"}, false},
        {{"", "2", "8"}, false},
        {{"0", "2", "8"}, false},
        {{"100", "-2", "8"}, false},
        {{"100", "2", "-8"}, false},
        {{"abc", "2", "8"}, false},
        // The tolerance itself is not above the tolerance.
        {{"0.0000001", "2", "8"}, false},
        {{"100", "1e-7", "8"}, false},
        {{"100", "2", "0.0000001"}, false},
        {{"0.0000002", "2", "8"}, true},
        {{"100", "0.0000002", "8"}, true},
        {{"100", "2", "0.0000002"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.inputs.length) + " / " + c.inputs.advance + " / " + c.inputs.time);
        MemorySheet s;
        Enter(s, 2, c.inputs);
        Calculate(s);
        const Results results = RowResults(s, 2);
        // A valid row must fill all eight results, even when the inputs sit just above the
        // tolerance.
        if (c.valid)
            for (const std::string& text : results)
                EXPECT_NE(text, "");
        else
            EXPECT_EQ(results, kEmpty);
    }
}

// Once row 3's time becomes 0, its results clear on the next Calculate, but its 100 m stays in the
// total length. Only the cycles, days, months and years fall back to row 0's 50, 17, 0.56 and
// 0.05.
TEST(PeriodCalculator, ARowThatTurnsInvalidLosesEveryResultAndLeavesTheTotals) {
    MemorySheet s;
    Enter(s, 0, {"100", "2", "8"});
    Enter(s, 3, {"100", "2.5", "7"});
    Calculate(s);
    ExpectTotals(s, {"200m", "90循环", "28天", "0.95月", "0.08年"});

    s.write(Field(kCycleTime, 3), "0");
    Calculate(s);
    EXPECT_EQ(RowResults(s, 3), kEmpty);
    EXPECT_EQ(RowResults(s, 0), (Results{"50", "90", "3", "6", "180", "16.67", "0.56", "0.05"}));
    ExpectTotals(s, {"200m", "50循环", "17天", "0.56月", "0.05年"});
}

TEST(PeriodCalculator, ADailyAdvanceThatRoundsToZeroGivesInfiniteDurations) {
    MemorySheet s;
    Enter(s, 0, {"100", "2", "8"});
    // 24 / 5000 = 0.0048 cycles a day, shown as 0; the row is still valid.
    Enter(s, 1, {"100", "2", "5000"});
    Calculate(s);
    EXPECT_EQ(RowResults(s, 1), (Results{"50", "0.14", "0", "0", "0", "∞", "∞", "∞"}));
    // Row 1 still adds its 100 m and 50 cycles (50 + 50 = 100), but its infinite day count makes
    // every duration total infinite.
    ExpectTotals(s, {"200m", "100循环", "∞天", "∞月", "∞年"});
}

} // namespace
