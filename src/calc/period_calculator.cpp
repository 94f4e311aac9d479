#include "calc/period_calculator.h"

namespace PeriodCalculator {

namespace {

constexpr double kHoursPerDay = 24;
constexpr double kDaysPerMonth = 30;
constexpr double kDaysPerYear = 365;

void CalculateRow(Sheet& s, int row) {
    const auto n = [&s, row](std::string_view family) { return s.number(Field(family, row)); };
    const auto put = [&s, row](std::string_view family, double value) {
        s.write(Field(family, row), ToText(Round(value, 2)));
    };

    if (!RowCounts(s, row)) {
        for (std::string_view family : kResultFamilies)
            s.write(Field(family, row), std::string());
        return;
    }
    // Fractional cycles: a section is not rounded up to whole cycles.
    put(kCycles, n(kLength) / n(kAdvance));
    // From the unrounded cycles per day, unlike the daily advance below.
    put(kMonthlyCycles, (kHoursPerDay / n(kCycleTime)) * kDaysPerMonth);
    put(kDailyCycles, kHoursPerDay / n(kCycleTime));
    // From the rounded cycles per day as shown, read back from its text.
    put(kDailyAdvance, n(kAdvance) * n(kDailyCycles));
    put(kMonthlyAdvance, n(kDailyAdvance) * kDaysPerMonth);
    // A daily advance that rounds to 0 gives infinite durations, shown as such and summed as such.
    put(kDays, n(kLength) / n(kDailyAdvance));
    put(kMonths, (n(kLength) / n(kDailyAdvance)) / kDaysPerMonth);
    put(kYears, (n(kLength) / n(kDailyAdvance)) / kDaysPerYear);
}

// The six members of a family as read now, added in row order; an empty field counts 0.
double Sum(const Sheet& s, std::string_view family) {
    double sum = 0;
    for (int row = 0; row < kRows; ++row)
        sum += s.number(Field(family, row));
    return sum;
}

} // namespace

bool RowCounts(const Sheet& s, int row) {
    const auto n = [&s, row](std::string_view family) { return s.number(Field(family, row)); };
    // The tests stop at the first failure: length, then time, then advance.
    return n(kLength) > kTolerance && n(kCycleTime) > kTolerance && n(kAdvance) > kTolerance;
}

std::string Field(std::string_view family, int row) {
    return std::string(family) + std::to_string(row);
}

void Calculate(Sheet& s) {
    for (int row = 0; row < kRows; ++row)
        CalculateRow(s, row);
    // The lengths are inputs, so an invalid row's length still counts. Lengths, months and years are not
    // rounded; cycles and days are, to whole numbers.
    s.write(kTotalLength, ToText(Sum(s, kLength)) + "m");
    s.write(kTotalCycles, ToText(Round(Sum(s, kCycles), 0)) + "循环");
    s.write(Field(kDays, kTotalsRow), ToText(Round(Sum(s, kDays), 0)) + "天");
    s.write(Field(kMonths, kTotalsRow), ToText(Sum(s, kMonths)) + "月");
    s.write(Field(kYears, kTotalsRow), ToText(Sum(s, kYears)) + "年");
}

} // namespace PeriodCalculator
