#pragma once

#include "calc/vibration_calculator.h"
#include "forms/form.h"

#include <optional>
#include <string>
#include <string_view>

// The vibration window's behaviour: four inputs, the structure class, and an evaluation box coloured by
// the verdict. A change after a calculation recaptions the calculate button and greys the verdict out.
class VibrationForm : public Form {
public:
    explicit VibrationForm(const FormContext& context);

    std::string_view section() const override { return "2.1"; }
    const std::vector<std::string_view>& keyTable() const override;
    ReportRecipe reportRecipe() const override;

    // The left mouse button going down on the calculate button.
    void pressCalculate();

    const std::string& caption() const { return m_caption; }

    // The evaluation box after a calculation without a structure class.
    static constexpr std::string_view kNoClassChosen = "请选择建筑物类别后重新计算";

    void restoreSelection(std::string_view list, int index) override;

    // The frequency band V is taken in, a list of the standard's three bands: by default 10 Hz < f <= 50 Hz,
    // the band the class table is written for. Another band makes the verdict stale, as another class does.
    static constexpr std::string_view kBandList = "组合框5_频段";
    VibrationStandard::Band band() const;
    // A band handed over, with the statement of where it came from (the site law's reasoning).
    void chooseBand(VibrationStandard::Band band, std::string source);

    // Q_max = R³ (V / K)^(3/α): the largest charge per delay that keeps v within V of the chosen class and
    // band at R; nothing without a class, or when K, α and R give no positive finite charge.
    std::optional<double> maxCharge() const;
    // What Q_max was computed for, as the drill pattern's report names the source of its Q允许.
    std::string maxChargeSource() const;
    // Why there is no Q_max, for the message when it is asked for.
    static constexpr std::string_view kNoMaxCharge =
        "请先选择保护对象类别，并输入距离R、系数K和衰减指数α（均为正数），再计算最大单段药量";

private:
    class Window;

    // The report's conclusion for the case at hand: verdict, missing inputs, negative inputs or no verdict
    // yet.
    std::string reportConclusion(const VibrationCalculator::BuildingClass* chosen,
                                 const std::string& maxCharge) const;
    // The caption and the evaluation box after a change the shown verdict did not see.
    void markStale();
    // The range text of the selected class; a selection matching no class leaves the field as it was.
    void showRange();

    auto own() { return std::tie(m_caption, m_bandSource); }
    std::any ownState() override { return Keep(own()); }
    void restoreOwnState(const std::any& kept) override { Restore(own(), kept); }

    std::string m_caption{VibrationCalculator::kCaptionCalculate};
    std::string m_bandSource; // empty: chosen in this window
};
