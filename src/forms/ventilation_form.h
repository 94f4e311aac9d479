#pragma once

#include "calc/fan_duty.h"
#include "calc/ventilation_calculator.h"
#include "forms/fan_chart.h"
#include "forms/form.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The ventilation window's behaviour: suggested defaults in grey until first changed, the leakage
// coefficient recomputed on every change of the leakage rate or the duct length, the fan supply on every
// write of the demand, and one button per calculation step. There is no stale-result marker: a result keeps
// its text until its own trigger runs again.
class VentilationForm : public Form {
public:
    // Drawn large (微软雅黑, 14 px) on light grey.
    static constexpr std::array<std::string_view, 3> kLargeResults = {VentilationCalculator::kDemand,
                                                                      VentilationCalculator::kFanSupply,
                                                                      VentilationCalculator::kTotalPressure};

    explicit VentilationForm(const FormContext& context);

    std::string_view section() const override { return "2.2"; }
    const std::vector<std::string_view>& keyTable() const override;
    ReportRecipe reportRecipe() const override;

    // "计算总功率"
    void pressMachinePower();
    // "需求量计算": a winning criterion's write of the demand brings the fan supply with it.
    void pressDemand();
    // "风压计算"
    void pressPressure();

    // 风机选型: a fan of the library (mban/fengji.csv) in one of its states, how it runs and the limits of
    // the duct; "风机验算" finds where it runs on the duct of the inputs above and how far it reaches.
    static constexpr std::string_view kFanList = "组合框6_风机";
    static constexpr std::string_view kStateList = "组合框6_运行状态";
    static constexpr std::string_view kSpeed = "编辑框6_转速比";            // n / n rated
    static constexpr std::string_view kSeries = "编辑框6_串联台数";         // identical fans in series
    static constexpr std::string_view kVelocityLimit = "编辑框6_风速限值";  // m/s
    static constexpr std::string_view kDuctRating = "编辑框6_风管额定承压"; // Pa; empty: not checked
    static constexpr std::array<std::string_view, 4> kFanInputs = {kSpeed, kSeries, kVelocityLimit,
                                                                   kDuctRating};
    static constexpr std::string_view kDutyVolume = "编辑框6_工作点风量";       // m³/min at the fan
    static constexpr std::string_view kDutyPressure = "编辑框6_工作点全压";     // Pa
    static constexpr std::string_view kFaceVolume = "编辑框6_工作面风量";       // m³/min
    static constexpr std::string_view kMargin = "编辑框6_风量富余";             // % over Q需
    static constexpr std::string_view kShaftPower = "编辑框6_轴功率";           // kW, all fans
    static constexpr std::string_view kEfficiency = "编辑框6_效率";             // %
    static constexpr std::string_view kDuctVelocity = "编辑框6_风管风速";       // m/s
    static constexpr std::string_view kReach = "编辑框6_最大通风长度";          // m
    static constexpr std::string_view kSpeedForDemand = "编辑框6_需风量转速比"; // the speed for exactly Q需
    static constexpr std::string_view kFanConclusion = "编辑框6_风机结论";
    static constexpr std::array<std::string_view, 10> kFanResults = {
        kDutyVolume, kDutyPressure, kFaceVolume, kMargin,         kShaftPower,
        kEfficiency, kDuctVelocity, kReach,      kSpeedForDemand, kFanConclusion};

    // Everything "风机验算" found, for the chart, the report and the command-line tool.
    struct FanCheck {
        Fan::Fan fan;
        Fan::Curve curve;
        Fan::Drive drive;
        Fan::Duct duct;
        Fan::Limits limits;
        double demand = 0; // Q需, m³/min
        Fan::Check check;
        std::vector<Fan::Choice> selection;
    };

    const std::vector<Fan::Fan>& fans() const { return m_fans; }
    // The fans to choose from, for this window only (the library file stays as it is).
    void useFans(std::vector<Fan::Fan> fans);
    // The library dialog's "确定": the fans become the library and are saved to its file. False (after a
    // message) when they could not be saved or the user would not replace a library file that could not be
    // read.
    bool saveFans(std::vector<Fan::Fan> fans);
    // The same from the table dialog's rows (see FanTable); a fault is shown with its row.
    bool saveFanTable(const std::vector<std::vector<std::string>>& rows);
    // "导入": the fans of a CSV file join the library (replacing those of the same name); "导出" writes it.
    void importFans();
    void exportFans();
    // What is wrong with the speed, the fans in series or the duct's limits, or nothing.
    std::optional<std::string> fanInputProblem() const;
    // "风机验算"
    void pressFanCheck();
    const std::optional<FanCheck>& fanCheck() const { return m_fanCheck; }
    FanChart fanChart() const;
    // The fan's name with where its curves come from, as the window and the report name it.
    static std::string FanLabel(const Fan::Fan& fan);

private:
    void chooseFan();
    // The check's figures and chart go; its conclusion box says to check again.
    void markFanCheckStale();
    void addFanReport(ReportRecipe& recipe) const;

    std::vector<Fan::Fan> m_fans;
    std::string m_libraryError; // why the library file could not be read
    std::optional<FanCheck> m_fanCheck;
};
