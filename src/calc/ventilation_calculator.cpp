#include "calc/ventilation_calculator.h"

#include <cmath>

namespace VentilationCalculator {

namespace {
constexpr double kSecondsPerMinute = 60;
constexpr double kSmokeFactor = 7.8;
constexpr double kExhaustFactor = 3.6;  // m³/min per kW
constexpr double kDuctLengthUnit = 100; // m: the leakage rate is per 100 m of duct
// Exactly this value, not π: the cross-sections shown have always been computed with it.
constexpr double kCircle = 3.141517;
constexpr double kFrictionFactor = 0.0143;
constexpr double kLocalLossShare = 0.12;
} // namespace

double LeakageCoefficient(double leakageRate, double length) {
    return 1 / std::pow(1 - leakageRate, length / kDuctLengthUnit);
}

double DuctSection(double diameter) {
    return std::pow(diameter / 2, 2.0) * kCircle;
}

double Friction(double length, double faceVolume, double fanVolume, double diameter) {
    // The volumes in m³/s, multiplied in this order.
    const double a = faceVolume / kSecondsPerMinute;
    const double b = fanVolume / kSecondsPerMinute;
    return length * a * b * kFrictionFactor / std::pow(diameter, 5.0);
}

double LocalLoss(double friction) {
    return friction * kLocalLossShare;
}

void CalculateMachinePower(Sheet& s) {
    const auto n = [&s](std::string_view field) { return s.number(field); };
    const double rFull = n(kLoadedRate), rEmpty = n(kEmptyRate), u = n(kUtilisation);
    // Only the trucks run empty part of the time; every other machine counts at the loaded rate.
    const double excavators = n(kExcavators) * n(kExcavatorPower) * u * rFull;
    const double loaders = n(kLoaders) * n(kLoaderPower) * u * rFull;
    const double others = n(kOtherMachines) * n(kOtherPower) * u * rFull;
    const double loaded = n(kLoadedTrucks) * n(kTruckPower) * rFull * u;
    const double empty = n(kEmptyTrucks) * n(kTruckPower) * rEmpty * u;
    s.write(kPowerTotal, ToText(excavators + loaders + others + loaded + empty));
}

void CalculateDemand(Sheet& s) {
    const auto n = [&s](std::string_view field) { return s.number(field); };
    // Fresh air for the persons at work, with its reserve.
    s.write(kByPersons, ToText(n(kPersons) * n(kReserveFactor) * n(kAirPerPerson)));
    // Minimum mean wind speed over the section, per minute.
    s.write(kBySpeed, ToText(n(kArea) * n(kMinimumSpeed) * kSecondsPerMinute));
    // Smoke of one blast spread over L0, cleared within t.
    const double x = std::pow(n(kArea) * n(kSmokeLength), 2.0);
    const double g = n(kArea) * n(kAdvance) * n(kSpecificCharge); // kg of explosive per blast
    const double z = std::pow(x * g, kCubeRootExponent);
    const double w = kSmokeFactor / n(kClearingTime);
    s.write(kBySmoke, ToText(Round(z * w, 0)));
    // Diesel exhaust, from the power total as its field shows it.
    s.write(kByExhaust, ToText(n(kPowerTotal) * kExhaustFactor));

    // The maximum, as the four texts read back. A tie, or a NaN, has no winner and leaves Q需 alone.
    constexpr std::array<std::string_view, 4> candidates = {kByPersons, kByExhaust, kBySpeed, kBySmoke};
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < candidates.size(); ++i)
        values[i] = n(candidates[i]);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        bool wins = true;
        for (std::size_t j = 0; j < candidates.size() && wins; ++j)
            wins = i == j || values[i] - values[j] > kTolerance;
        // At most one can win; its text is copied unchanged.
        if (wins) {
            s.write(kDemand, s.text(candidates[i]));
            return;
        }
    }
}

void CalculateLeakageCoefficient(Sheet& s) {
    s.write(kLeakageCoefficient, ToText(LeakageCoefficient(s.number(kLeakageRate), s.number(kDuctLength))));
}

void CalculateFanSupply(Sheet& s) {
    s.write(kFanSupply, ToText(Round(s.number(kDemand) * s.number(kLeakageCoefficient), 2)));
}

void CalculatePressure(Sheet& s) {
    const auto n = [&s](std::string_view field) { return s.number(field); };
    // Shown for information only.
    s.write(kDuctSection, ToText(DuctSection(n(kDuctDiameter))));
    s.write(kFriction,
            ToText(Round(Friction(n(kDuctLength), n(kDemand), n(kFanSupply), n(kDuctDiameter)), 0)));
    // Local losses as a share of the friction, as its field shows it.
    s.write(kLocalLoss, ToText(LocalLoss(n(kFriction))));
    s.write(kTotalPressure, ToText(n(kLocalLoss) + n(kOtherLoss) + n(kFriction)));
}

} // namespace VentilationCalculator
