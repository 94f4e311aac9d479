/*
 * Turns the vibration-limit options into an allowed charge per delay. TakeVibrationLimitOption
 * only collects the raw option texts. ApplyVibrationLimit runs once after all arguments are read:
 * it checks them, fills a missing K or α from a rock kind and solves the site law for the charge.
 * It then stores the charge in the firing settings, with a text naming where it came from. Each
 * check returns a message rather than throwing.
 */
#include "cli/allowed_option.h"

#include "cli/option_value.h"

#include "calc/numeric.h"
#include "calc/site_law.h"
#include "calc/vibration_calculator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr std::string_view kRockNames[] = {"hard", "medium", "soft"};

// The value as a number within (low, high].
std::optional<double> Within(const std::string& value, double low, double high) {
    const std::optional<double> number = OptionNumber(value);
    // Written as !(*number > low) so that a NaN is refused too; the low end itself is excluded,
    // the high end allowed.
    if (!number || !(*number > low) || *number > high) return std::nullopt;
    return number;
}

} // namespace

std::optional<std::string> TakeVibrationLimitOption(const std::vector<std::string>& args, std::size_t& i,
                                                    VibrationLimitOptions& options, bool& taken) {
    const ValueOption known[] = {{"--class", &options.structureClass},
                                 {"--distance", &options.distance},
                                 {"--K", &options.k},
                                 {"--alpha", &options.alpha},
                                 {"--rock", &options.rock}};
    return TakeValueOption(args, i, known, taken);
}

std::optional<std::string> ApplyVibrationLimit(const VibrationLimitOptions& options,
                                               FaceFiring::Settings& firing) {
    using VibrationCalculator::kClasses;
    using VibrationCalculator::kRockKinds;
    if (!options.given()) return std::nullopt;
    // Dispatch calls this after every argument is parsed, so a --allowed anywhere on the line has
    // already set firing.allowed.
    if (firing.allowed)
        return "--allowed 与 --class、--distance 不能同用：允许单段药量或直接给出，或由振速求得";
    if (!options.structureClass || !options.distance)
        return "--class 与 --distance 须同时给出（--K、--alpha 和 --rock 随之使用）";
    const auto number = Within(*options.structureClass, 0, static_cast<double>(kClasses.size()));
    // Example: "3" passes as 3; "2.5" lies within (0, 12] but fails the floor test; "0" and "13"
    // fail the range.
    if (!number || *number != std::floor(*number))
        return "--class 应为保护对象类别 1～12 的整数，而不是 " + *options.structureClass;
    const auto distance = Within(*options.distance, 0, 100000);
    if (!distance) return "--distance 应为大于 0、至多 100000 的米数，而不是 " + *options.distance;
    // Index 1 is "medium", the rock kind used when --rock is absent.
    std::size_t rock = 1;
    if (options.rock) {
        const auto at = std::find(std::begin(kRockNames), std::end(kRockNames), *options.rock);
        if (at == std::end(kRockNames)) return "--rock 只能是 hard、medium 或 soft，不能是 " + *options.rock;
        rock = static_cast<std::size_t>(at - std::begin(kRockNames));
    }
    // Without a site's own factors, the rock kind's end that gives the smaller charge: the largest K and
    // the smallest α (V < K, so a smaller α lowers (V/K)^(3/α)).
    const auto& kind = kRockKinds[rock];
    double k = kind.kHigh, alpha = kind.alphaLow;
    if (options.k) {
        const auto given = Within(*options.k, 0, 10000);
        if (!given) return "--K 应为大于 0、至多 10000 的场地系数（cm/s），而不是 " + *options.k;
        k = *given;
    }
    if (options.alpha) {
        const auto given = Within(*options.alpha, 0, 10);
        if (!given) return "--alpha 应为大于 0、至多 10 的衰减指数，而不是 " + *options.alpha;
        alpha = *given;
    }
    // The class number is counted from 1, the table from 0.
    const auto& structure = kClasses[static_cast<std::size_t>(*number) - 1];
    const std::optional<double> charge = SiteLaw::MaxCharge(k, alpha, structure.permissible, *distance);
    // A missing, infinite or non-positive charge becomes 0, which the next test refuses.
    const double allowed =
        charge && std::isfinite(*charge) && *charge > 0 ? SiteLaw::RoundedDown(*charge) : 0;
    if (!(allowed > 0))
        return "由 --class、--distance 求得的允许单段药量不是正数，请核对 --distance、--K 和 --alpha";
    firing.allowed = allowed;
    // Names the factors taken from the rock kind, so the source text says which values were
    // assumed; empty when both K and α were given.
    const std::string taken = !options.k && !options.alpha ? "K、α"
                              : !options.k                 ? "K"
                              : !options.alpha             ? "α"
                                                           : "";
    firing.allowedSource =
        "爆破振动验算：第" + *options.structureClass + "类 " + std::string(structure.text) +
        "，V = " + ToText(structure.permissible) + " cm/s，R = " + ToText(*distance) +
        " m，K = " + ToText(k) + "，α = " + ToText(alpha) +
        (taken.empty() ? "" : "（" + taken + "按" + std::string(kind.name) + "取值范围中偏于安全的一端）");
    return std::nullopt;
}
