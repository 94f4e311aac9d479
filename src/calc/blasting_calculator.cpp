#include "calc/blasting_calculator.h"

namespace BlastingCalculator {

void Calculate(Sheet& s) {
    const auto put = [&s](std::string_view field, double value) { s.write(field, ToText(value)); };
    const auto n = [&s](std::string_view field) { return s.number(field); };

    // 1. Rock volume of one cycle times the specific charge, in whole kilograms.
    put(kTotalCharge, Round((n(kAdvance) * n(kArea)) * n(kSpecificCharge), 0));
    // 2.
    put(kSpacingRatio, n(kPerimeterSpacing) / n(kBurden));
    // 3. One 20 cm cartridge per 0.2 m: the product first, then the division.
    put(kPerimeterHoleCharge, (n(kPerimeterConcentration) * 0.4) / 0.2);
    // 4. Spacing in metres; one hole more closes the arc.
    put(kPerimeterHoles, Round(n(kArcLength) / (n(kPerimeterSpacing) / 100) + 1, 0));
    // 5.
    put(kPerimeterCharge, Round(n(kPerimeterHoleCharge) * n(kPerimeterHoles), 0));
    // 6.
    put(kFloorHoleCharge, n(kAdvance) * n(kFloorConcentration));
    // 7. No closing hole on the floor.
    put(kFloorHoles, Round(n(kFloorLength) / (n(kFloorSpacing) / 100), 0));
    // 8.
    put(kFloorCharge, Round(n(kFloorHoleCharge) * n(kFloorHoles), 0));
    // 9.
    put(kCutHoleCharge, n(kAdvance) * n(kCutConcentration));
    // 10. The typed text itself, whatever it is.
    s.write(kCutHoles, s.text(kCutHoleCount));
    // 11. Not rounded, unlike the other group totals.
    put(kCutCharge, n(kCutHoleCharge) * n(kCutHoleCount));
    // 12. Whatever the other three groups leave over.
    put(kAuxCharge, Round(((n(kTotalCharge) - n(kPerimeterCharge)) - n(kFloorCharge)) - n(kCutCharge), 0));
    // 13.
    put(kAuxHoleCharge, n(kAdvance) * n(kAuxConcentration));
    // 14. The cut charge is not subtracted here.
    put(kAuxHoles, Round(((n(kTotalCharge) - n(kPerimeterCharge)) - n(kFloorCharge)) / n(kAuxHoleCharge), 0));
    // 15.
    s.write(kCartridgeDiameter, ToText(Round(n(kHoleDiameter) / n(kDecoupling), 0)) + "mm");
    // 16. The cut-hole count is read back from its copy.
    s.write(kTotalHoles,
            ToText(((n(kCutHoles) + n(kAuxHoles)) + n(kPerimeterHoles)) + n(kFloorHoles)) + "个");
}

BlastingChartData ChartData(const Sheet& s) {
    BlastingChartData data;
    data.holes = {s.number(kCutHoles), s.number(kAuxHoles), s.number(kPerimeterHoles), s.number(kFloorHoles)};
    data.charges = {s.number(kCutCharge), s.number(kAuxCharge), s.number(kPerimeterCharge),
                    s.number(kFloorCharge)};
    return data;
}

bool LimitExceeded(const Sheet& s) {
    return s.number(kAuxCharge) < -kTolerance;
}

} // namespace BlastingCalculator
