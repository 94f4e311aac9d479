#pragma once

#include "calc/vibration_calculator.h"
#include "forms/form.h"

#include <string>
#include <string_view>

// The vibration window's behaviour: four inputs, the structure class, and an evaluation box coloured by
// the verdict. The caption of the calculate button is the only marker of stale results.
class VibrationForm : public Form {
public:
    explicit VibrationForm(const FormContext& context);

    std::string_view section() const override { return "2.1"; }
    const std::vector<std::string_view>& keyTable() const override;
    ReportRecipe reportRecipe() const override;

    // The left mouse button going down on the calculate button.
    void pressCalculate();

    const std::string& caption() const { return m_caption; }

    void restoreSelection(std::string_view list, int index) override;

private:
    class Window;

    // The report's conclusion for the case at hand: verdict, missing inputs, negative inputs or no verdict
    // yet.
    std::string reportConclusion(const VibrationCalculator::BuildingClass* chosen,
                                 const std::string& maxCharge) const;
    // The range text of the selected class; a selection matching no class leaves the field as it was.
    void showRange();

    auto own() { return std::tie(m_caption); }
    std::any ownState() override { return Keep(own()); }
    void restoreOwnState(const std::any& kept) override { Restore(own(), kept); }

    std::string m_caption{VibrationCalculator::kCaptionCalculate};
};
