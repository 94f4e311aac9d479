#pragma once

#include "cli/json_writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VentilationForm;

// The fan check of a ventilation run: --fans FILE.csv [--fan NAME] [--state TEXT] [--series N]
// [--speed RATIO] [--duct-rating PA].
struct FanOptions {
    std::optional<std::string> file, fan, state, series, speed, rating;
    bool given() const { return file || fan || state || series || speed || rating; }
};

inline constexpr std::string_view kFanUsage =
    R"(ventilation ... --fans FILE.csv checks a fan of the file (the CSV of the window's fan library: one line
per curve point, columns 风机, 状态, 风量 m³/min, 全压 Pa, optionally 功率 kW, 效率 %; UTF-8 or GBK) on the
duct of the run: --fan NAME (default the file's first fan), --state TEXT (default its first state),
--series N identical fans (1), --speed RATIO of the rated speed (1), --duct-rating PA (not checked). The
JSON gets "fan" (name, state, Q and H at the fan, faceQ, margin % over Q需, power kW, velocity m/s,
reach m, warnings, satisfied, conclusion, and remedy with diameter m, series and sentence when the face
is short of air; values without a duty point are null) and "selection" (every fan and state of the file).
)";

// Whether args[i] is a fan option; if so it and its value are taken into options (i moves to the value).
// The misuse, or nothing.
std::optional<std::string> TakeFanOption(const std::vector<std::string>& args, std::size_t& i,
                                         FanOptions& options, bool& taken);
// After the run's buttons: the file's fans, the choice, and "风机验算". The misuse, or nothing.
std::optional<std::string> RunFanCheck(VentilationForm& form, const FanOptions& options);
// "fan" and "selection", when the form has a fan check.
void WriteFanCheck(const VentilationForm& form, JsonWriter& json);
