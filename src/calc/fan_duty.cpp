/*
 * Finds where a fan's curve meets a duct's resistance and builds checks and remedies from that
 * point. FindDuty bisects the fan's pressure minus the duct's over volume. Supplies tests one
 * volume, and Reach bisects duct length over Supplies. SpeedFor, DiameterFor, SeriesFor and
 * RelayFor each solve for one change under which the demand is supplied. CheckFan runs them in
 * that order and writes the conclusion text, and Selection ranks every curve at its default drive.
 */
#include "calc/fan_duty.h"

#include "calc/numeric.h"
#include "calc/ventilation_calculator.h"

#include <algorithm>
#include <cmath>

namespace Fan {

namespace {

// Relative to |hi|; the 1e-300 floor lets an interval ending at 0 still close.
constexpr double kRelativeTolerance = 1e-9;
constexpr int kMostSteps = 400;
// The rising part is searched in this many steps from the peak down, for the largest crossing.
constexpr int kRisingSteps = 256;

// A root of f between lo, where f ≥ 0, and hi, where f < 0; the side where f ≥ 0 is returned.
template <typename F> double Bisect(F f, double lo, double hi) {
    // Halving stops once the width is within 1e-9 of |hi|. Bracketing 0 to 1000, that takes 30
    // steps (1000/2^30 ≈ 9.3e-7 < 1e-6), well under the 400 cap.
    for (int step = 0; step < kMostSteps && hi - lo > kRelativeTolerance * std::max(std::abs(hi), 1e-300);
         ++step) {
        const double mid = lo + (hi - lo) / 2;
        (f(mid) >= 0 ? lo : hi) = mid;
    }
    // Returning lo keeps f ≥ 0 at the result whenever it held at the starting lo.
    return lo;
}

// Rounds before formatting: 12.345 at 1 decimal becomes 123.45 scaled, whose fraction is below
// 0.5, so the text is "12.3".
std::string Number(double value, int decimals) {
    return ToText(Round(value, decimals));
}

} // namespace

double Duct::leakage() const {
    return VentilationCalculator::LeakageCoefficient(leakageRate, length);
}

// The friction is computed from both the fan's volume and the face's volume (fan volume divided by
// leakage).
double Duct::pressure(double fanVolume) const {
    const double friction =
        VentilationCalculator::Friction(length, faceVolume(fanVolume), fanVolume, diameter);
    return VentilationCalculator::LocalLoss(friction) + otherLoss + friction;
}

double Duct::velocity(double fanVolume) const {
    // From m³/min to m³/s, then over the DuctSection value for the diameter; 600 m³/min gives 10
    // m³/s before the division.
    return fanVolume / 60 / VentilationCalculator::DuctSection(diameter);
}

Duty FindDuty(const Operating& fan, const Duct& duct, double demand, const Limits& limits) {
    // Positive where the fan gives more pressure than the duct asks at that volume.
    const auto excess = [&](double volume) { return fan.pressure(volume) - duct.pressure(volume); };
    Duty duty;
    const double peak = fan.fallingFrom(), last = fan.maxVolume();
    // NaN from a broken duct compares false everywhere and ends as a point off the curve.
    std::optional<double> volume;
    // A crossing on the falling branch needs excess ≥ 0 at the peak and ≤ 0 at the last point. A
    // fan above the duct at both ends matches no branch and ends off the curve.
    if (excess(last) <= 0 && excess(peak) >= 0) {
        volume = Bisect(excess, peak, last);
        duty.stable = true;
    } else if (excess(peak) < 0) {
        // The scan walks down from the peak, so the first bracket found is the crossing at the
        // largest volume. It is skipped entirely when the peak is not above minVolume.
        for (int i = 1; i <= kRisingSteps && !volume && peak > fan.minVolume(); ++i) {
            // With peak 800 and minVolume 300, step 1 brackets about 798.05 to 800.
            const double lo = peak - (peak - fan.minVolume()) * i / kRisingSteps;
            const double hi = peak - (peak - fan.minVolume()) * (i - 1) / kRisingSteps;
            // hi is the peak on the first step, or the previous lo afterwards; excess there is
            // known to be negative.
            if (excess(lo) >= 0) volume = Bisect(excess, lo, hi);
        }
    }
    // Without a point only the off-curve warning is set, and found stays false.
    if (!volume) {
        duty.warnings.emplace_back(kOffCurve);
        return duty;
    }
    duty.found = true;
    duty.volume = *volume;
    duty.pressure = fan.pressure(*volume);
    duty.faceVolume = duct.faceVolume(*volume);
    // A face volume of 1100 against a demand of 1000 gives 10.
    duty.margin = (duty.faceVolume - demand) / demand * 100;
    duty.velocity = duct.velocity(*volume);
    duty.power = fan.power(*volume);
    duty.efficiency = fan.efficiency(*volume);
    if (!duty.stable) duty.warnings.emplace_back(kStall);
    // With kNearEndShare 0.1 and a last point of 1000, any volume from 900 up warns.
    if (duty.volume >= (1 - kNearEndShare) * last)
        duty.warnings.push_back("工作点接近风机特性曲线末端（末点风量的" + Number(kNearEndShare * 100, 0) +
                                "%以内），效率低、余量小");
    if (duty.velocity > limits.velocity)
        duty.warnings.push_back("风管风速" + Number(duty.velocity, 1) + "m/s超过限值" +
                                Number(limits.velocity, 1) + "m/s");
    if (limits.ductRating && duty.pressure > *limits.ductRating)
        duty.warnings.push_back("风机全压" + Number(duty.pressure, 0) + "Pa超过风管额定承压" +
                                Number(*limits.ductRating, 0) + "Pa");
    return duty;
}

bool Supplies(const Operating& fan, const Duct& duct, double demand) {
    // The volume the fan must move so that the face gets the demand after leakage.
    const double need = demand * duct.leakage();
    // Written negated so that a NaN need also fails.
    if (!(need <= fan.maxVolume())) return false;
    // A need below the peak is tested at the peak, so the fan must hold the duct there on its
    // falling branch.
    const double volume = std::max(need, fan.fallingFrom());
    return fan.pressure(volume) >= duct.pressure(volume);
}

double Reach(const Operating& fan, Duct duct, double demand) {
    // The duct is a by-value copy, so setting its length leaves the caller's duct unchanged.
    const auto supplies = [&](double length) {
        duct.length = length;
        return Supplies(fan, duct, demand);
    };
    if (!supplies(0)) return 0;
    double lo = 0, hi = 1000;
    // Tries 1000, 2000, … 64000, then 100000 (the cap). Supplying at the cap returns it as the
    // reach.
    while (supplies(hi)) {
        if (hi >= kLongestReach) return kLongestReach;
        lo = hi;
        hi = std::min(2 * hi, kLongestReach);
    }
    // The ±1 sign makes Bisect return the longest length it found still supplying, within 1e-9 of
    // hi.
    return Bisect([&](double length) { return supplies(length) ? 1.0 : -1.0; }, lo, hi);
}

std::optional<double> SpeedFor(const Curve& curve, int series, const Duct& duct, double demand) {
    // At speed n the face gets the demand when n² H(u) = the duct's pressure at the needed volume, with
    // u = that volume / n on the curve as drawn: H(u) / u² falls along the falling branch, so u is unique.
    const Operating drawn(curve, {1, series});
    const double need = demand * duct.leakage();
    // The duct's pressure scaled as a square of volume, taken at the needed volume.
    const double k = duct.pressure(need) / (need * need);
    const auto excess = [&](double u) { return drawn.pressure(u) / (u * u) - k; };
    const double a = drawn.fallingFrom(), b = drawn.maxVolume();
    if (!(need > 0 && b > 0 && excess(a) >= 0 && excess(b) <= 0)) return std::nullopt;
    // If the drawn curve crosses at u = 800 with need 900, the speed ratio is 1.125.
    return need / Bisect(excess, a, b);
}

std::optional<double> DiameterFor(const Operating& fan, const Duct& duct, double demand) {
    const double need = demand * duct.leakage();
    // The needed volume must lie on the falling branch.
    if (!(need >= fan.fallingFrom() && need <= fan.maxVolume())) return std::nullopt;
    const double available = fan.pressure(need) - duct.otherLoss;
    // Friction and its local share fall as d⁵: solve for d from their value on a 1 m duct.
    const double unit = VentilationCalculator::Friction(duct.length, duct.faceVolume(need), need, 1);
    const double loss = VentilationCalculator::LocalLoss(unit) + unit;
    if (!(available > 0 && loss > 0)) return std::nullopt;
    return std::pow(loss / available, 0.2);
}

std::optional<int> SeriesFor(const Curve& curve, Drive drive, const Duct& duct, double demand) {
    // Counts start one above the fans already in series.
    for (int n = drive.series + 1; n <= kMostInSeries; ++n)
        if (Supplies(Operating(curve, {drive.speed, n}), duct, demand)) return n;
    return std::nullopt;
}

std::optional<Relay> RelayFor(const Operating& fan, const Duct& duct, double demand) {
    const double reach = Reach(fan, duct, demand);
    // A relay is offered only when the fan reaches part, but not all, of the duct.
    if (!(reach > 0 && reach < duct.length)) return std::nullopt;
    // Whole metres, rounded towards the face so that the face section stays within the reach.
    Relay relay;
    // Length 3000 with reach 1800.4 gives distance 1200, leaving a 1800 m face section.
    relay.distance = std::ceil(duct.length - reach);
    Duct face = duct, portal = duct;
    face.length = duct.length - relay.distance;
    relay.supply = demand * face.leakage();
    portal.length = relay.distance;
    portal.otherLoss = 0; // counted once, on the face section
    // The portal fan must push the relay's supply through the first section.
    if (!Supplies(fan, portal, relay.supply)) return std::nullopt;
    return relay;
}

Check CheckFan(const Curve& curve, Drive drive, const Duct& duct, double demand, const Limits& limits) {
    const Operating fan(curve, drive);
    Check check;
    check.duty = FindDuty(fan, duct, demand, limits);
    check.reach = Reach(fan, duct, demand);
    check.speedForDemand = SpeedFor(curve, drive.series, duct, demand);
    const Duty& d = check.duty;
    // Any warning, such as an excessive velocity, fails the check even with a positive margin.
    check.satisfied = d.meets() && d.warnings.empty();
    if (check.satisfied) {
        check.conclusion = "满足：工作面风量" + Number(d.faceVolume, 0) + "m³/min，富余" +
                           Number(d.margin, 1) + "%，最大通风长度约" + Number(check.reach, 0) + "m。";
        return check;
    }
    std::vector<std::string> reasons;
    // A shortfall is described only when a point exists, since margin is unset otherwise.
    if (d.found && d.margin < 0)
        reasons.push_back("工作面风量" + Number(d.faceVolume, 0) + "m³/min小于需风量" + Number(demand, 0) +
                          "m³/min（差" + Number(-d.margin, 1) + "%）");
    reasons.insert(reasons.end(), d.warnings.begin(), d.warnings.end());
    check.conclusion = "不满足：";
    for (std::size_t i = 0; i < reasons.size(); ++i)
        check.conclusion += (i > 0 ? "；" : "") + reasons[i];
    check.conclusion += "。";
    // Remedies are sought only when the demand is not supplied. A fan failing on warnings alone
    // gets none.
    if (!Supplies(fan, duct, demand)) {
        Remedy remedy;
        remedy.diameter = DiameterFor(fan, duct, demand);
        remedy.series = SeriesFor(curve, drive, duct, demand);
        remedy.relay = RelayFor(fan, duct, demand);
        std::vector<std::string> ways;
        if (remedy.diameter)
            ways.push_back("将风管直径加大至" + Number(std::ceil(*remedy.diameter * 100) / 100, 2) + "m");
        if (remedy.series) ways.push_back("采用" + std::to_string(*remedy.series) + "台同型风机串联");
        if (remedy.relay)
            ways.push_back("在距洞口" + Number(remedy.relay->distance, 0) + "m处设同型接力风机（接力供风量" +
                           Number(remedy.relay->supply, 0) + "m³/min）");
        // Faster than its rated speed no fan is offered.
        if (check.speedForDemand && *check.speedForDemand > drive.speed && *check.speedForDemand <= 1)
            ways.push_back("变频调速至额定转速的" + Number(std::ceil(*check.speedForDemand * 100) / 100, 2) +
                           "倍");
        // Without any remedy, the text names the pressure a different fan would need at the needed
        // volume.
        if (ways.empty()) {
            const double need = demand * duct.leakage();
            remedy.sentence = "所选风机无法满足，须另选在风量" + Number(need, 0) + "m³/min时全压不低于" +
                              Number(duct.pressure(need), 0) + "Pa的风机，或减小风管漏风率、加大风管直径。";
        } else {
            remedy.sentence = "可";
            for (std::size_t i = 0; i < ways.size(); ++i)
                remedy.sentence += (i > 0 ? "；或" : "") + ways[i];
            remedy.sentence += "。";
        }
        check.conclusion += remedy.sentence;
        check.remedy = std::move(remedy);
    }
    return check;
}

std::vector<Choice> Selection(const std::vector<Fan>& fans, const Duct& duct, double demand,
                              const Limits& limits) {
    std::vector<Choice> choices;
    for (const Fan& fan : fans)
        for (const Curve& curve : fan.curves) {
            // The drive is default-constructed.
            const Operating operating(curve, {});
            choices.push_back({fan.name, curve.state, FindDuty(operating, duct, demand, limits),
                               Reach(operating, duct, demand)});
        }
    // Found points come first by margin, largest first. Stable sorting keeps the input order among
    // curves without a point and among equal margins.
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        if (a.duty.found != b.duty.found) return a.duty.found;
        return a.duty.found && a.duty.margin > b.duty.margin;
    });
    return choices;
}

} // namespace Fan
