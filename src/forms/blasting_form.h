#pragma once

#include "calc/blasting_calculator.h"
#include "calc/face/firing.h"
#include "calc/face_layout.h"
#include "forms/chart_model.h"
#include "forms/form.h"
#include "forms/picture_painter.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

// The smooth-blasting window's behaviour: narrow while the user types, wide with the results after a
// calculation, and the caption of the calculate button as the marker of stale results.
class BlastingForm : public Form {
public:
    static constexpr std::string_view kCaptionCalculate = "计算";
    static constexpr std::string_view kCaptionBack = "返回重新计算";
    static constexpr std::string_view kCaptionStale = "参数已修改请重新计算";
    static constexpr std::string_view kCalculated = "计算成功！";
    static constexpr std::string_view kLimitWarning =
        "超过限值！请增大开挖断面面积或调整单位体积岩体的耗药量";
    // On the drill pattern's parts when the results fail a check.
    static constexpr std::string_view kSketchBanner = "计算结果不满足要求，炮眼布置仅供参考";
    // The printed drill pattern and its cut's detail.
    static constexpr PictureSize kPatternSize{15, 9};
    static constexpr int kNarrowWidth = 650;
    static constexpr int kWideWidth = 1350;
    static constexpr int kHeight = 690;

    explicit BlastingForm(const FormContext& context);

    std::string_view section() const override { return "2.3"; }
    const std::vector<std::string_view>& keyTable() const override;
    ReportRecipe reportRecipe() const override;

    // The calculate button: widen and calculate (with the messages) from narrow or stale; narrow and
    // recalculate silently from wide.
    void pressCalculate();

    const std::string& caption() const { return m_caption; }
    int width() const { return m_wide ? kWideWidth : kNarrowWidth; }
    bool resultsShown() const { return m_wide; }
    const ChartModel& chart() const { return m_chart; }
    // The report's chart: the hole counts and the charges of the four groups as two panels.
    ReportChart reportChart() const;
    // What the drill pattern is drawn from: the latest calculation's inputs and results, taken as it ran
    // (later edits of the inputs do not move the holes); nothing before the first calculation.
    const std::optional<FaceLayout::Inputs>& layoutSource() const { return m_layoutSource; }
    // Counts the calculations, so that a drawing knows when to follow.
    int calculations() const { return m_calculations; }

    // The report's drill pattern takes the cut type, the delays and the firing the user chose for the
    // drawing (in the drawing window while it is open, or on the command line); the choice sets them in the
    // inputs and the firing given.
    using LayoutChoice = std::function<void(FaceLayout::Inputs&, FaceFiring::Settings&)>;
    void setLayoutChoice(LayoutChoice choice) { m_layoutChoice = std::move(choice); }

    // Every check the report weighs that fails, each named with its value; empty when all pass (calculated
    // results assumed). With any, the pattern is a sketch and offers no largest charge per delay.
    std::vector<std::string> failedChecks(const FaceLayout::Layout& layout) const;
    // The firing's checks that fail: a window or a hole over Q允许, segments run out, holes out of order.
    // They weigh in the conclusion; the pattern itself stands.
    static std::vector<std::string> FailedFiring(const FaceFiring::Plan& plan);

private:
    // The report's verdict: "满足" only when no check fails, else each failing one.
    static std::string Conclusion(bool calculated, const std::vector<std::string>& failed);
    std::string chargeComparison(const FaceLayout::Layout& layout) const;
    std::string perimeterChargeLength() const;
    void calculate();
    void fillChart();
    // The drill pattern the report shows: the latest calculation (the fields before the first one) with the
    // user's choice, else the default cut, delays and firing.
    FaceLayout::Inputs layoutInputs(FaceFiring::Settings& firing) const;
    void addLayout(ReportRecipe& recipe, const FaceLayout::Inputs& inputs, const FaceLayout::Layout& layout,
                   const FaceFiring::Plan& plan, bool failed) const;
    void addFiring(ReportRecipe& recipe, const FaceLayout::Layout& layout, const FaceFiring::Settings& firing,
                   const FaceFiring::Plan& plan, bool failed) const;
    // The rest of the drilling design after the firing: the cut's detail, the parameter table, the sections
    // and the charging structure.
    void addPatternDrawings(ReportRecipe& recipe, const FaceLayout::Inputs& inputs,
                            const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                            bool failed) const;

    auto own() { return std::tie(m_caption, m_wide, m_chart, m_layoutSource, m_calculations); }
    std::any ownState() override { return Keep(own()); }
    void restoreOwnState(const std::any& kept) override { Restore(own(), kept); }

    std::string m_caption{kCaptionCalculate};
    bool m_wide = false;
    ChartModel m_chart;
    std::optional<FaceLayout::Inputs> m_layoutSource;
    int m_calculations = 0;
    LayoutChoice m_layoutChoice;
};
