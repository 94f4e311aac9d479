#include "calc/site_law.h"

#include "calc/numeric.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>

namespace SiteLaw {

namespace {
constexpr double kOutlierLimit = 2;
// Logarithms of scaled charges closer than this (relative) are the same scaled charge.
constexpr double kSameScaledCharge = 1e-12;

bool Positive(double value) {
    return std::isfinite(value) && value > 0;
}
} // namespace

std::optional<std::string> Invalidity(const Record& r) {
    if (!Positive(r.charge)) return "药量Q须大于0";
    if (!Positive(r.distance)) return "距离R须大于0";
    if (!Positive(r.velocity)) return "振速v须大于0";
    return std::nullopt;
}

double ScaledLog(double charge, double distance) {
    return std::log(std::pow(charge, kCubeRootExponent) / distance);
}

double Fit::lnBound(double x) const {
    const double dx = x - xMean;
    return lnMean(x) + t * s * std::sqrt(1 + 1.0 / n + dx * dx / sxx);
}

double Fit::residual(const Record& r) const {
    return std::log(r.velocity) - lnMean(ScaledLog(r.charge, r.distance));
}

bool Fit::outlier(const Record& r) const {
    // An exact fit has no scatter to measure a record against.
    return s > 0 && std::abs(residual(r) / s) > kOutlierLimit;
}

std::optional<std::string> CheckConfidence(double c) {
    if (!(c > 0.5 && c < 1)) return "置信度须大于0.5且小于1";
    return std::nullopt;
}

FitResult FitRecords(const std::vector<Record>& records, double confidence) {
    if (auto problem = CheckConfidence(confidence)) return {std::nullopt, std::move(*problem)};
    std::vector<double> xs;
    std::vector<double> ys;
    for (const Record& r : records) {
        if (!r.included || Invalidity(r)) continue;
        xs.push_back(ScaledLog(r.charge, r.distance));
        ys.push_back(std::log(r.velocity));
    }
    const std::size_t n = xs.size();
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
    if (spread <= kSameScaledCharge * std::max(1.0, std::abs(xMean)))
        return {std::nullopt, "各组监测数据的比例药量相同，无法回归"};

    Fit fit;
    fit.n = static_cast<int>(n);
    fit.alpha = sxy / sxx;
    fit.lnK = yMean - fit.alpha * xMean;
    fit.K = std::exp(fit.lnK);
    fit.xMean = xMean;
    fit.sxx = sxx;
    double sse = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // About the means, like the sums above.
        const double e = (ys[i] - yMean) - fit.alpha * (xs[i] - xMean);
        sse += e * e;
    }
    if (sst > 0) fit.r2 = 1 - sse / sst;
    fit.s = std::sqrt(sse / static_cast<double>(n - 2));
    fit.confidence = confidence;
    fit.z = boost::math::quantile(boost::math::normal_distribution<double>(), confidence);
    fit.t = boost::math::quantile(boost::math::students_t_distribution<double>(static_cast<double>(n - 2)),
                                  confidence);
    fit.Kc = std::exp(fit.lnK + fit.z * fit.s);
    return {fit, {}};
}

double KUsed(const Fit& fit, Line line) {
    return line == Line::Design ? fit.Kc : fit.K;
}

std::optional<double> MaxCharge(double k, double alpha, double permissible, double distance) {
    if (!(alpha > 0)) return std::nullopt;
    return distance * distance * distance * std::pow(permissible / k, 3 / alpha);
}

std::optional<double> MaxCharge(const Fit& fit, Line line, double permissible, double distance) {
    return MaxCharge(KUsed(fit, line), fit.alpha, permissible, distance);
}

std::optional<double> MinDistance(const Fit& fit, Line line, double permissible, double charge) {
    if (!(fit.alpha > 0)) return std::nullopt;
    return std::pow(charge, kCubeRootExponent) * std::pow(KUsed(fit, line) / permissible, 1 / fit.alpha);
}

} // namespace SiteLaw
