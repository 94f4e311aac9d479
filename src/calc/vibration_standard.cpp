#include "calc/vibration_standard.h"

#include "calc/numeric.h"

namespace VibrationStandard {

namespace {
constexpr std::string_view kTilde = "～";
std::string_view RangeText(std::size_t classIndex, Band band) {
    return kRanges.at(classIndex).at(static_cast<std::size_t>(band));
}
} // namespace

double Permissible(std::size_t classIndex, Band band) {
    const std::string_view range = RangeText(classIndex, band);
    return ToNumber(range.substr(range.find(kTilde) + kTilde.size()));
}

double LowestPermissible(std::size_t classIndex, Band band) {
    const std::string_view range = RangeText(classIndex, band);
    return ToNumber(range.substr(0, range.find(kTilde)));
}

} // namespace VibrationStandard
