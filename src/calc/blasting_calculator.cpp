#include "calc/blasting_calculator.h"

namespace BlastingCalculator {

void Calculate(Sheet& s) {
    const auto put = [&s](std::string_view field, double value) { s.write(field, ToText(value)); };
    const auto n = [&s](std::string_view field) { return s.number(field); };
    // In this order: later steps read earlier results back from their texts, rounded as shown.

    // Rock volume of one cycle times the specific charge, in whole kilograms.
    put(kTotalCharge, Round((n(kAdvance) * n(kArea)) * n(kSpecificCharge), 0));
    put(kSpacingRatio, n(kPerimeterSpacing) / n(kBurden));
    // One 20 cm cartridge per 0.2 m: the product first, then the division.
    put(kPerimeterHoleCharge, (n(kPerimeterConcentration) * 0.4) / 0.2);
    // Spacing in metres; one hole more closes the arc.
    put(kPerimeterHoles, Round(n(kArcLength) / (n(kPerimeterSpacing) / 100) + 1, 0));
    put(kPerimeterCharge, Round(n(kPerimeterHoleCharge) * n(kPerimeterHoles), 0));
    put(kFloorHoleCharge, n(kAdvance) * n(kFloorConcentration));
    // No closing hole on the floor.
    put(kFloorHoles, Round(n(kFloorLength) / (n(kFloorSpacing) / 100), 0));
    put(kFloorCharge, Round(n(kFloorHoleCharge) * n(kFloorHoles), 0));
    put(kCutHoleCharge, n(kAdvance) * n(kCutConcentration));
    // The typed text itself, whatever it is.
    s.write(kCutHoles, s.text(kCutHoleCount));
    // Not rounded, unlike the other group totals.
    put(kCutCharge, n(kCutHoleCharge) * n(kCutHoleCount));
    // Whatever the other three groups leave over.
    put(kAuxCharge, Round(((n(kTotalCharge) - n(kPerimeterCharge)) - n(kFloorCharge)) - n(kCutCharge), 0));
    put(kAuxHoleCharge, n(kAdvance) * n(kAuxConcentration));
    // The cut charge is not subtracted here.
    put(kAuxHoles, Round(((n(kTotalCharge) - n(kPerimeterCharge)) - n(kFloorCharge)) / n(kAuxHoleCharge), 0));
    s.write(kCartridgeDiameter, ToText(Round(n(kHoleDiameter) / n(kDecoupling), 0)) + "mm");
    // The cut-hole count is read back from its copy.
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
