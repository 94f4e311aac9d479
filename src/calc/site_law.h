#pragma once

#include "calc/vibration_standard.h"

#include <optional>
#include <string>
#include <vector>

// The site's own attenuation law from blasting-vibration monitoring records (Sadovsky's form
// v = K (Q^(1/3) / R)^α, fitted by least squares in logarithms), and what follows from it for every
// class of protected structure: the largest charge per delay at a distance, the smallest distance for a
// charge.
namespace SiteLaw {

struct Record {
    double charge = 0;               // Q, kg per delay
    double distance = 0;             // R, m
    double velocity = 0;             // v, cm/s
    std::optional<double> frequency; // f, Hz (dominant)
    std::string note;
    bool included = true; // the user may leave a valid record out of the fit
    int line = 0;         // where it came from (a line of a file, a row of a table), for messages
};

inline constexpr double kDefaultConfidence = 0.95;

// Why a record cannot take part, or nothing when it can: Q, R and v finite and above 0.
std::optional<std::string> Invalidity(const Record& record);

// The scaled charge's logarithm x = ln(Q^(1/3) / R), with the cube root the vibration check uses.
double ScaledLog(double charge, double distance);

struct Fit {
    int n = 0; // valid, included records
    double alpha = 0;
    double lnK = 0;
    double K = 0;
    std::optional<double> r2; // nothing when all velocities are equal
    double s = 0;             // residual standard error in ln v
    double xMean = 0;
    double sxx = 0;
    double confidence = kDefaultConfidence;
    double z = 0;  // standard normal quantile of the confidence
    double t = 0;  // Student's t quantile of the confidence with n - 2 degrees of freedom
    double Kc = 0; // the design line's K: K e^(z s)

    // ln v on the fitted line and on the upper prediction bound at x.
    double lnMean(double x) const { return lnK + alpha * x; }
    double lnBound(double x) const;
    // eᵢ = ln v - ln v̂, and whether |eᵢ / s| > 2.
    double residual(const Record& record) const;
    bool outlier(const Record& record) const;
};

struct FitResult {
    std::optional<Fit> fit;
    std::string error; // the user's message when there is no fit
};

// The confidence must lie strictly between 0.5 and 1.
std::optional<std::string> CheckConfidence(double confidence);

// Fits the valid, included records.
FitResult FitRecords(const std::vector<Record>& records, double confidence = kDefaultConfidence);

enum class Line { Design, Mean }; // K_c or K

double KUsed(const Fit& fit, Line line);
// Q_max = R³ (V / K)^(3/α), kg. Nothing unless α > 0: a velocity that does not fall with distance
// has no largest charge.
std::optional<double> MaxCharge(double k, double alpha, double permissible, double distance);
std::optional<double> MaxCharge(const Fit& fit, Line line, double permissible, double distance);
// R_min = Q^(1/3) (K / V)^(1/α), m; nothing unless α > 0.
std::optional<double> MinDistance(const Fit& fit, Line line, double permissible, double charge);

} // namespace SiteLaw
