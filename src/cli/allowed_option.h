#pragma once

#include "calc/face/firing.h"

#include <optional>
#include <string>
#include <vector>

// Q允许 from the vibration law of the vibration check: --class N --distance R [--K K] [--alpha α]
// [--rock hard|medium|soft]; K and α not given are taken from the rock kind's range (medium by default).
struct VibrationLimitOptions {
    std::optional<std::string> structureClass, distance, k, alpha, rock;
    bool given() const { return structureClass || distance || k || alpha || rock; }
};

// Whether args[i] is one of these options; if so it and its value are taken (i moves to the value). The
// misuse, or nothing.
std::optional<std::string> TakeVibrationLimitOption(const std::vector<std::string>& args, std::size_t& i,
                                                    VibrationLimitOptions& options, bool& taken);
// Sets Q允许 and its source in the firing from the options given; the misuse, or nothing.
std::optional<std::string> ApplyVibrationLimit(const VibrationLimitOptions& options,
                                               FaceFiring::Settings& firing);
