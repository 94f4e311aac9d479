#include "calc/vibration_calculator.h"

#include <cmath>

namespace VibrationCalculator {

namespace {
const BuildingClass* FindClass(std::string_view text) {
    for (const BuildingClass& c : kClasses)
        if (c.text == text) return &c;
    return nullptr;
}
} // namespace

std::optional<std::string_view> RangeTextFor(std::string_view classText) {
    if (const BuildingClass* c = FindClass(classText)) return c->range;
    return std::nullopt;
}

void Calculate(VibrationSheet& s) {
    const auto n = [&s](std::string_view field) { return s.number(field); };

    // 1. Only the exact empty text is missing; anything else is read as a number, even if it reads as 0.
    for (std::string_view input : {kCharge, kCoefficient, kDistance, kAttenuation}) {
        if (s.text(input).empty()) {
            s.write(kVelocity, "");
            s.write(kEvaluation, std::string(kMissingInput));
            return;
        }
    }

    // 2. v = K (Q^(1/3) / R)^α in cm/s to two decimals: whole numbers would let 0.49 pass a limit of 0.3.
    // Non-finite values (R = 0, a negative Q) run on as their texts.
    const double scaled = std::pow(n(kCharge), kCubeRootExponent) / n(kDistance);
    const double power = std::pow(scaled, n(kAttenuation));
    s.write(kVelocity, ToText(Round(power * n(kCoefficient), 2)));

    // 3.-5. The verdict compares the velocity as shown. No class, no verdict: the box keeps the last one.
    if (const BuildingClass* c = FindClass(s.classText())) {
        if (n(kVelocity) - c->permissible > kTolerance) {
            s.setEvaluationColour(kExceedsText);
            s.write(kEvaluation, std::string(kExceeds));
            s.setEvaluationBackground(kExceedsBackground);
        }
        // Read back again and tested on its own: not an else branch, so a NaN velocity writes neither.
        if (n(kVelocity) - c->permissible <= kTolerance) {
            s.setEvaluationColour(kWithinText);
            s.write(kEvaluation, std::string(kWithin));
            s.setEvaluationBackground(kWithinBackground);
        }
    }

    // 6. The distance takes no part; the background of a verdict stays.
    for (std::string_view checked : {kVelocity, kCoefficient, kAttenuation, kCharge}) {
        if (n(checked) < -kTolerance) {
            s.setEvaluationColour(kNegativeInputText);
            s.write(kEvaluation, std::string(kNegativeInput));
            break;
        }
    }

    // 7.
    if (s.caption() == kCaptionStale) s.setCaption(std::string(kCaptionCalculate));
}

} // namespace VibrationCalculator
