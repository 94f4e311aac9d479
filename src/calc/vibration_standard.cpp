#include "calc/vibration_standard.h"

#include "calc/numeric.h"

namespace VibrationStandard {

double Permissible(std::size_t classIndex, Band band) {
    const std::string_view range = kRanges.at(classIndex).at(static_cast<std::size_t>(band));
    constexpr std::string_view kTilde = "～";
    return ToNumber(range.substr(range.find(kTilde) + kTilde.size()));
}

} // namespace VibrationStandard
