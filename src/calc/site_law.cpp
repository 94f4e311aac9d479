/*
 * Fits a site's attenuation law by least squares of ln v on x = ln(Q^(1/3)/R) over the valid,
 * included records, then answers design questions from that fit. FitRecords produces the Fit that
 * studentized, outlier, Invert and EquivalentK all read, so it must succeed first. Invert turns a
 * permissible velocity into the scaled charge where the mean line or the upper prediction bound
 * reaches it, and MaxCharge and MinDistance turn that x into kg or m. Assess repeats this for
 * every structure class, with the band taken from the records' lowest frequency unless the design
 * names one.
 */
#include "calc/site_law.h"

#include "calc/numeric.h"
#include "calc/vibration_calculator.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>

namespace SiteLaw {

namespace {
// Logarithms of scaled charges closer than this (relative) are the same scaled charge.
constexpr double kSameScaledCharge = 1e-12;
// A scatter this small in ln v is the rounding of records on an exact law, not a measurement: no record
// can deviate from it.
constexpr double kRoundingScatter = 1e-10;
// A record whose leverage leaves less than this of its own residual is the fit's slope by itself.
constexpr double kFullLeverage = 1e-12;

// Checks run in this order, so NaN and infinity get the first message, zero and negatives the
// second, and a value equal to the largest still passes.
std::optional<std::string> Check(double value, const std::string& name, const Plausible& range) {
    if (!std::isfinite(value)) return name + "不是有限数值";
    if (!(value > 0)) return name + "须大于0";
    if (value > range.largest) return name + "须在0～" + ToText(range.largest) + " " + range.unit + "之间";
    return std::nullopt;
}

// The value exceeded with probability upperTail; for 10 records judged together, outlier asks for
// upperTail 0.05/20 = 0.0025 on 7 degrees of freedom.
double StudentT(double degrees, double upperTail) {
    return boost::math::quantile(
        boost::math::complement(boost::math::students_t_distribution<double>(degrees), upperTail));
}

bool InFit(const Record& r) {
    return r.included && !Invalidity(r);
}
} // namespace

// Strict comparison keeps the earlier component on a tie, and a NaN velocity never replaces the
// current largest.
Component Largest(const std::array<Component, 3>& components) {
    Component largest = components[0];
    for (const Component& c : components)
        if (c.velocity > largest.velocity) largest = c;
    return largest;
}

// The first failing check is the one reported, and component messages carry the component's name,
// so a bad transverse velocity is named before the record's own v.
std::optional<std::string> Invalidity(const Record& r) {
    if (auto problem = Check(r.charge, kChargeRange.name, kChargeRange)) return problem;
    if (auto problem = Check(r.distance, kDistanceRange.name, kDistanceRange)) return problem;
    if (r.components) {
        for (std::size_t i = 0; i < 3; ++i) {
            const Component& c = (*r.components)[i];
            const std::string name = kComponentNames[i];
            if (auto problem = Check(c.velocity, name + "振速", kVelocityRange)) return problem;
            if (c.frequency)
                if (auto problem = Check(*c.frequency, name + "频率", kFrequencyRange)) return problem;
        }
    }
    if (auto problem = Check(r.velocity, kVelocityRange.name, kVelocityRange)) return problem;
    if (r.frequency)
        if (auto problem = Check(*r.frequency, kFrequencyRange.name, kFrequencyRange)) return problem;
    return std::nullopt;
}

// Example: Q = 8 kg at R = 20 m gives ln(2/20) ≈ -2.303.
double ScaledLog(double charge, double distance) {
    return std::log(std::pow(charge, kCubeRootExponent) / distance);
}

double Fit::lnBound(double x) const {
    const double dx = x - xMean;
    // The prediction spread is narrowest at xMean and widens with the distance of x from it.
    return lnMean(x) + t * s * std::sqrt(1 + 1.0 / n + dx * dx / sxx);
}

double Fit::residual(const Record& r) const {
    return std::log(r.velocity) - lnMean(ScaledLog(r.charge, r.distance));
}

std::optional<double> Fit::studentized(const Record& r) const {
    if (Invalidity(r)) return std::nullopt;
    const double e = residual(r);
    const double dx = ScaledLog(r.charge, r.distance) - xMean;
    // Leverage hᵢᵢ of this record's x in the fit.
    const double h = 1.0 / n + dx * dx / sxx;
    if (!r.included) {
        // Left out, the record is already judged against the others alone.
        if (!(s > kRoundingScatter)) return std::nullopt;
        return e / (s * std::sqrt(1 + h));
    }
    // With n < 4 the others keep no degree of freedom, and 1 - h near zero means the record alone
    // sets the slope.
    if (n < 4 || !(1 - h > kFullLeverage)) return std::nullopt;
    // The scatter of the others: SSE less this record's share, on one degree of freedom fewer.
    const double others = (s * s * (n - 2) - e * e / (1 - h)) / (n - 3);
    if (!(others > kRoundingScatter * kRoundingScatter)) return std::nullopt;
    return e / (std::sqrt(others) * std::sqrt(1 - h));
}

bool Fit::outlier(const Record& r) const {
    // A left-out record would be one more in the fit, so it is judged among n + 1.
    const int among = InFit(r) ? n : n + 1;
    if (among < kOutlierMinimum) return false;
    const std::optional<double> rStar = studentized(r);
    // Two-sided Bonferroni limit split over all records compared.
    return rStar && std::abs(*rStar) > StudentT(among - 3, kOutlierLevel / (2 * among));
}

std::optional<std::string> CheckConfidence(double c) {
    if (!(c > 0.5 && c < 1)) return "置信度须大于0.5且小于1";
    return std::nullopt;
}

FitResult FitRecords(const std::vector<Record>& records, double confidence) {
    // A bad confidence is reported before any record is read.
    if (auto problem = CheckConfidence(confidence)) return {std::nullopt, std::move(*problem)};
    std::vector<double> xs;
    std::vector<double> ys;
    for (const Record& r : records) {
        if (!InFit(r)) continue;
        xs.push_back(ScaledLog(r.charge, r.distance));
        ys.push_back(std::log(r.velocity));
    }
    const std::size_t n = xs.size();
    // Fewer than 3 points leave no degree of freedom for s and t.
    if (n < 3) return {std::nullopt, "有效监测数据不足3组，无法回归"};

    // Two passes: the sums of squares about the means, never differences of large raw sums.
    double xSum = 0;
    double ySum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        xSum += xs[i];
        ySum += ys[i];
    }
    const double xMean = xSum / static_cast<double>(n);
    const double yMean = ySum / static_cast<double>(n);
    double sxx = 0;
    double sxy = 0;
    double sst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = xs[i] - xMean;
        const double dy = ys[i] - yMean;
        sxx += dx * dx;
        sxy += dx * dy;
        sst += dy * dy;
    }
    // Scaled charges that are equal on paper differ in their last bits after the cube root and the
    // logarithm; a spread at that level is no spread, and α would be noise.
    double spread = 0;
    for (const double x : xs)
        spread = std::max(spread, std::abs(x - xMean));
    // The threshold scales with |xMean| when that exceeds 1; at xMean = -2 any spread up to 2e-12
    // is treated as none.
    if (spread <= kSameScaledCharge * std::max(1.0, std::abs(xMean)))
        return {std::nullopt, "各组监测数据的比例药量相同，无法回归"};

    Fit fit;
    fit.n = static_cast<int>(n);
    // Slope and intercept of ordinary least squares; the line passes through (xMean, yMean).
    fit.alpha = sxy / sxx;
    fit.lnK = yMean - fit.alpha * xMean;
    fit.K = std::exp(fit.lnK);
    fit.xMean = xMean;
    fit.sxx = sxx;
    fit.xMin = *std::ranges::min_element(xs);
    fit.xMax = *std::ranges::max_element(xs);
    double sse = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // About the means, like the sums above.
        const double e = (ys[i] - yMean) - fit.alpha * (xs[i] - xMean);
        sse += e * e;
    }
    // When every ln v is equal sst is 0 and r2 stays empty.
    if (sst > 0) fit.r2 = 1 - sse / sst;
    fit.s = std::sqrt(sse / static_cast<double>(n - 2));
    fit.confidence = confidence;
    // One-sided quantile: confidence 0.95 with 10 records uses 8 degrees of freedom.
    fit.t = boost::math::quantile(boost::math::students_t_distribution<double>(static_cast<double>(n - 2)),
                                  confidence);
    return {fit, {}};
}

std::vector<std::string> SampleWarnings(const Fit& fit) {
    std::vector<std::string> warnings;
    if (fit.n < kFewRecords) warnings.push_back("监测数据少于10组，回归结果离散较大，宜补充监测");
    if (fit.n < kOutlierMinimum) warnings.push_back("组数过少，无法判别异常点");
    return warnings;
}

Inversion Invert(const Fit& f, Line line, double permissible) {
    Inversion inversion;
    if (!(f.alpha > 0)) {
        inversion.problem = "衰减指数α不大于0，振速不随距离衰减，不存在最大单段药量和最小安全距离";
        return inversion;
    }
    // With u = x - x̄, the bound reads α u + T √(c₀ + u²/Sxx) = b. It rises with u for every u only when
    // α² > T²/Sxx; then squaring gives (α² - T²/Sxx) u² - 2αb u + b² - T²c₀ = 0, whose smaller root is the
    // one on the bound (the larger lies on its mirror α u - T √(…) = b).
    const double a = f.alpha;
    // T is 0 for the mean line, which reduces the equation to α u = b.
    const double T = line == Line::Bound ? f.t * f.s : 0;
    // lnMean(xMean) equals yMean, so b is ln V measured from the fit's centre.
    const double b = std::log(permissible) - f.lnMean(f.xMean);
    double u = b / a;
    if (T > 0) {
        const double A = a * a - T * T / f.sxx;
        if (!(A > 0)) {
            inversion.problem = "监测数据离散过大或组数过少，按置信度" + ToText(f.confidence) +
                                "无法给出最大单段药量，请补充监测";
            return inversion;
        }
        const double c0 = 1 + 1.0 / f.n;
        const double root = T * std::sqrt(c0 * A + b * b / f.sxx);
        const double c = b * b - T * T * c0;
        // The root formula that subtracts nothing of like sign.
        u = a * b >= 0 ? c / (a * b + root) : (a * b - root) / A;
    }
    inversion.x = f.xMean + u;
    // Set from the inversion alone; Assess decides whether it matters for the design.
    inversion.extrapolated = *inversion.x < f.xMin || *inversion.x > f.xMax;
    return inversion;
}

double MaxCharge(const Inversion& inversion, double distance) {
    // From x = ln(Q^(1/3)/R): x = ln 0.1 at R = 50 m gives (50 × 0.1)³ = 125 kg. Needs an
    // inversion with x.
    return std::pow(distance * std::exp(*inversion.x), 3);
}

double MinDistance(const Inversion& inversion, double charge) {
    // The inverse of MaxCharge: 125 kg at x = ln 0.1 gives 5 × 10 = 50 m.
    return std::pow(charge, kCubeRootExponent) * std::exp(-*inversion.x);
}

std::optional<double> MaxCharge(double k, double alpha, double permissible, double distance) {
    if (!(alpha > 0)) return std::nullopt;
    // From V = K (Q^(1/3)/R)^α solved for Q.
    return distance * distance * distance * std::pow(permissible / k, 3 / alpha);
}

double RoundedDown(double charge) {
    // Small charges keep three significant figures: 0.01234 has floor(log10) = -2, so 4 decimals
    // give 0.0123; 123.456 keeps 2 decimals, 123.45.
    const int decimals = std::max(2, 2 - static_cast<int>(std::floor(std::log10(charge))));
    const double scale = std::pow(10.0, decimals);
    // floor before rounding keeps the result at or below the input.
    return Round(std::floor(charge * scale) / scale, decimals);
}

double EquivalentK(const Fit& fit, Line line, double charge, double distance) {
    const double x = ScaledLog(charge, distance);
    // ln K = ln v - αx; on the mean line this is the fit's own K at any point, on the bound it
    // grows away from xMean.
    return std::exp((line == Line::Bound ? fit.lnBound(x) : fit.lnMean(x)) - fit.alpha * x);
}

VibrationStandard::Band BandOf(double frequency) {
    using VibrationStandard::Band;
    // Boundaries belong to the lower band: 10 Hz is Low, 50 Hz is Middle.
    return frequency <= 10 ? Band::Low : frequency <= 50 ? Band::Middle : Band::High;
}

BandChoice BandFromRecords(const std::vector<Record>& records) {
    std::optional<double> lowest;
    for (const Record& r : records)
        if (InFit(r) && r.frequency && (!lowest || *r.frequency < *lowest)) lowest = r.frequency;
    if (!lowest)
        return {VibrationStandard::Band::High,
                "未记录主振频率，按GB 6722—2014地下浅孔爆破主振频率60～300 Hz取f > 50 Hz频段", false};
    return {BandOf(*lowest), "按实测主振频率最低值所在频段（f = " + ToText(*lowest) + " Hz）", true};
}

std::optional<std::string> CheckPermissible(std::size_t k, VibrationStandard::Band band, double v) {
    // Both ends are inclusive.
    if (v >= VibrationStandard::LowestPermissible(k, band) && v <= VibrationStandard::Permissible(k, band))
        return std::nullopt;
    return "安全允许振速须在" +
           std::string(VibrationStandard::kRanges.at(k).at(static_cast<std::size_t>(band))) + " cm/s之间";
}

Assessment Assess(const std::vector<Record>& records, const Fit* fit, const Design& design) {
    Assessment a;
    const BandChoice measured = BandFromRecords(records);
    // A designer's band overrides the measured one; the statement still records the measured band
    // when they differ.
    a.band = design.band.value_or(measured.band);
    const auto bandName = [](VibrationStandard::Band band) {
        return std::string(VibrationStandard::kBandNames[static_cast<std::size_t>(band)]);
    };
    a.bandStatement = "安全允许振速按主振频率 " + bandName(a.band) + " 频段取值：";
    if (!design.band)
        a.bandStatement += measured.reason;
    else
        a.bandStatement += "由计算人员选定" + (a.band != measured.band ? "（" + measured.reason + "应为 " +
                                                                             bandName(measured.band) + "）"
                                                                       : std::string());
    for (std::size_t k = 0; k < VibrationStandard::kClassCount; ++k) {
        ClassLimit limit;
        limit.structure = VibrationCalculator::kClasses[k].text;
        limit.lowest = VibrationStandard::LowestPermissible(k, a.band);
        limit.highest = VibrationStandard::Permissible(k, a.band);
        // Without a chosen V the class uses the top of its range for the band.
        limit.permissible = design.permissible[k].value_or(limit.highest);
        if (fit) {
            const Inversion inversion = Invert(*fit, design.line, limit.permissible);
            if (inversion.x && design.distance) limit.charge = MaxCharge(inversion, *design.distance);
            if (inversion.x && design.charge) limit.distance = MinDistance(inversion, *design.charge);
            // Flagged only when a charge or distance was asked and could be computed.
            limit.extrapolated = inversion.x && (design.distance || design.charge) && inversion.extrapolated;
            // Invert's problem depends on the fit alone, so every class overwrites it with the
            // same text.
            if (!inversion.x) a.noInversion = inversion.problem;
        }
        a.classes.push_back(limit);
    }
    // Without a fit no warnings are gathered, not even about the band.
    if (!fit) return a;
    a.warnings = SampleWarnings(*fit);
    // Warns when the chosen band disagrees with the measured one, or when no record gave a
    // frequency to choose it from.
    if (design.band ? a.band != measured.band : !measured.measured) a.warnings.push_back(a.bandStatement);
    if (!a.noInversion.empty()) a.warnings.push_back(a.noInversion);
    if (std::ranges::any_of(a.classes, [](const ClassLimit& c) { return c.extrapolated; }))
        a.warnings.emplace_back(kExtrapolationNote);
    return a;
}

} // namespace SiteLaw
