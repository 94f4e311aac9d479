#pragma once

#include "calc/period_calculator.h"
#include "forms/chart_model.h"
#include "forms/form.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The construction-period window's behaviour: six rock-class rows with their results and totals, the
// caption of the calculate button as the marker of changed inputs, and the share chart of the rows.
class PeriodForm : public Form {
public:
    static constexpr std::string_view kCaptionCalculate = "计算";
    // With an ASCII comma.
    static constexpr std::string_view kCaptionChanged = "参数录入成功,开始计算";
    // The items of each of the six lists, index 0 to 6.
    static constexpr std::array<std::string_view, 7> kRockClasses = {
        "Ⅲ级围岩", "Ⅳ级围岩", "Ⅳa级围岩", "Ⅳb级围岩", "Ⅳc级围岩", "Ⅴ级围岩", "Ⅵ级围岩"};

    explicit PeriodForm(const FormContext& context);

    // The class a text typed into a rock-class list names: "3" or "Ⅲ" for Ⅲ级围岩 up to "6" or "Ⅵ", and
    // "4a" or "Ⅳa" for Ⅳa级围岩 (full-width digits too); -1 when it names none of the list's classes.
    static int RockClassTyped(std::string_view typed);

    std::string_view section() const override { return "2.4"; }
    // Keys "1" to "6": the six lists; "7" to "24": lengths, advances, then times, rows 0 to 5 each.
    const std::vector<std::string_view>& keyTable() const override;
    ReportRecipe reportRecipe() const override;

    // The calculate button: calculates only when an input changed since the last calculation, and
    // redraws the chart from the fields in any case.
    void pressCalculate();

    const std::string& caption() const { return m_caption; }
    bool changed() const { return m_caption == kCaptionChanged; }
    const ChartModel& chart() const { return m_chart; }
    // The report's chart: cycles, days and length of each section that was calculated, one panel each.
    ReportChart reportChart() const;

private:
    // Which sections the durations leave out, and how the totals are made.
    std::string reportDurationNote() const;
    std::string reportLengthCounted() const;
    // The sections with some input that were not calculated.
    std::vector<int> rowsLeftOut() const;
    void redrawChart();
    // The rows given some of their inputs but not all, each with the inputs it lacks; empty when none.
    std::string emptyInputsMessage() const;

    auto own() { return std::tie(m_caption, m_chart); }
    std::any ownState() override { return Keep(own()); }
    void restoreOwnState(const std::any& kept) override { Restore(own(), kept); }

    std::string m_caption{kCaptionCalculate};
    ChartModel m_chart;
};
