#pragma once

#include "calc/ventilation_calculator.h"
#include "forms/form.h"

#include <array>
#include <string_view>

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
};
