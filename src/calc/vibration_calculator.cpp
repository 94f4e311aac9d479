#include "calc/vibration_calculator.h"

#include <cmath>

namespace VibrationCalculator {

const BuildingClass* FindClass(std::string_view classText) {
    for (const BuildingClass& c : kClasses)
        if (c.text == classText) return &c;
    return nullptr;
}

std::optional<std::string> RangeTextFor(std::string_view classText, VibrationStandard::Band band) {
    const BuildingClass* c = FindClass(classText);
    if (!c) return std::nullopt;
    if (band == VibrationStandard::Band::Middle) return std::string(c->range);
    std::string text = "≤";
    text.append(VibrationStandard::kRanges[ClassIndex(*c)][static_cast<std::size_t>(band)]);
    return text.append("cm/s");
}

double PermissibleIn(const BuildingClass& c, VibrationStandard::Band band) {
    return band == VibrationStandard::Band::Middle ? c.permissible
                                                   : VibrationStandard::Permissible(ClassIndex(c), band);
}

void Calculate(VibrationSheet& s) {
    const auto n = [&s](std::string_view field) { return s.number(field); };

    // Only the exact empty text is missing; anything else is read as a number, even if it reads as 0.
    for (std::string_view input : {kCharge, kCoefficient, kDistance, kAttenuation}) {
        if (s.text(input).empty()) {
            s.write(kVelocity, "");
            s.write(kEvaluation, std::string(kMissingInput));
            return;
        }
    }

    // v = K (Q^(1/3) / R)^α in cm/s to two decimals: whole numbers would let 0.49 pass a limit of 0.3.
    // Non-finite values (R = 0, a negative Q) run on as their texts.
    const double scaled = std::pow(n(kCharge), kCubeRootExponent) / n(kDistance);
    const double power = std::pow(scaled, n(kAttenuation));
    s.write(kVelocity, ToText(Round(power * n(kCoefficient), 2)));

    // The verdict compares the velocity as shown. No class, no verdict: the box keeps the last one.
    if (const BuildingClass* c = FindClass(s.classText())) {
        const double permissible = PermissibleIn(*c, s.band());
        if (n(kVelocity) - permissible > kTolerance) {
            s.setEvaluationColour(kExceedsText);
            s.write(kEvaluation, std::string(kExceeds));
            s.setEvaluationBackground(kExceedsBackground);
        }
        // Read back again and tested on its own: not an else branch, so a NaN velocity writes neither.
        if (n(kVelocity) - permissible <= kTolerance) {
            s.setEvaluationColour(kWithinText);
            s.write(kEvaluation, std::string(kWithin));
            s.setEvaluationBackground(kWithinBackground);
        }
    }

    // A negative input overrides the verdict's text, not its background. The distance takes no part.
    for (std::string_view checked : {kVelocity, kCoefficient, kAttenuation, kCharge}) {
        if (n(checked) < -kTolerance) {
            s.setEvaluationColour(kNegativeInputText);
            s.write(kEvaluation, std::string(kNegativeInput));
            break;
        }
    }

    // A finished calculation is no longer stale.
    if (s.caption() == kCaptionStale) s.setCaption(std::string(kCaptionCalculate));
}

} // namespace VibrationCalculator
