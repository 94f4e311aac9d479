#pragma once

#include "calc/sheet.h"

#include <array>
#include <string>
#include <string_view>

// Advance and construction period of a tunnel divided into up to six sections, one per class of
// surrounding rock: cycles, daily and monthly advance and duration of each section, then the totals.
// A row field exists once per row; its name is the family name followed by the row number (0 to 5), so
// row 3's length is 编辑框1_各类围岩长度3. The three duration families have a seventh member, 6, for the
// totals.
namespace PeriodCalculator {

inline constexpr int kRows = 6;
inline constexpr int kTotalsRow = 6;

// Inputs of a row. The rock class is carried into the report and the parameter file only.
inline constexpr std::string_view kRockClass = "组合框1_围岩等级";
inline constexpr std::string_view kLength = "编辑框1_各类围岩长度";  // L, m
inline constexpr std::string_view kAdvance = "编辑框1_每循环进尺";   // a, m per cycle
inline constexpr std::string_view kCycleTime = "编辑框1_每循环用时"; // t, h per cycle

// Results of a row, in the order in which they are written.
inline constexpr std::string_view kCycles = "编辑框2_循环次数";        // N
inline constexpr std::string_view kMonthlyCycles = "编辑框2_月循环数"; // M, per 30-day month
inline constexpr std::string_view kDailyCycles = "编辑框2_天循环数";   // D
inline constexpr std::string_view kDailyAdvance = "编辑框3_每天进尺";  // V, m
inline constexpr std::string_view kMonthlyAdvance = "编辑框3_月进尺";  // m
inline constexpr std::string_view kDays = "编辑框4_工期天";
inline constexpr std::string_view kMonths = "编辑框4_工期月";
inline constexpr std::string_view kYears = "编辑框4_工期年";

inline constexpr std::array<std::string_view, 3> kInputFamilies = {kLength, kAdvance, kCycleTime};
inline constexpr std::array<std::string_view, 8> kResultFamilies = {
    kCycles, kMonthlyCycles, kDailyCycles, kDailyAdvance, kMonthlyAdvance, kDays, kMonths, kYears};
inline constexpr std::array<std::string_view, 3> kDurationFamilies = {kDays, kMonths, kYears};

// Totals that are not members of a row family.
inline constexpr std::string_view kTotalLength = "编辑框1_汇总长度";
inline constexpr std::string_view kTotalCycles = "编辑框2_总循环次数";

// The name of a family's member in a row: 0 to 5, or kTotalsRow for the duration totals.
std::string Field(std::string_view family, int row);
// A row takes part in the durations only with a length, an advance and a cycle time above 0.
bool RowCounts(const Sheet& s, int row);

// The six rows in order, then the totals. An invalid row (length, time per cycle or advance per cycle
// not above 1e-7) gets its eight results emptied. Never fails, shows nothing.
void Calculate(Sheet& sheet);

} // namespace PeriodCalculator
