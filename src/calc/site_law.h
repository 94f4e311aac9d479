#pragma once

#include "calc/vibration_standard.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The site's own attenuation law from blasting-vibration monitoring records (Sadovsky's form
// v = K (Q^(1/3) / R)^α, fitted by least squares in logarithms), and what follows from it for every
// class of protected structure: the largest charge per delay at a distance and the smallest distance for a
// charge, on the one-sided upper prediction bound of the fit (or, on request, on the mean line).
namespace SiteLaw {

// One component of a three-component record (radial, transverse, vertical).
struct Component {
    double velocity = 0;             // cm/s
    std::optional<double> frequency; // Hz
};
inline constexpr std::array<const char*, 3> kComponentNames = {"径向", "切向", "垂直"};

struct Record {
    double charge = 0;               // Q, kg per delay
    double distance = 0;             // R, m, from the charge to the measuring point
    double velocity = 0;             // v, cm/s: the peak, or the largest component's
    std::optional<double> frequency; // f, Hz (dominant), of v
    std::string note;
    bool included = true; // the user may leave a valid record out of the fit
    int line = 0;         // where it came from (a line of a file, a row of a table), for messages
    // The three components when the record was measured so; velocity and frequency are then theirs.
    std::optional<std::array<Component, 3>> components;
    // Why the user left the record out ("仪器松动"); empty while it is included.
    std::string exclusionReason;
};

// v and f of three components: the largest velocity with its own frequency, as the blasting safety
// standard takes the peak particle velocity.
Component Largest(const std::array<Component, 3>& components);

inline constexpr double kDefaultConfidence = 0.95;
inline constexpr int kFewRecords = 10;        // below this many, the scatter of the fit deserves a warning
inline constexpr int kOutlierMinimum = 6;     // with fewer, one record's deviation cannot be judged
inline constexpr double kOutlierLevel = 0.05; // family-wise, over all records (Bonferroni)

// The plausible range of each measured quantity; anything outside is a slip, not a record.
struct Plausible {
    const char* name;
    const char* unit;
    double largest;
};
inline constexpr Plausible kChargeRange{"药量Q", "kg", 100000};
inline constexpr Plausible kDistanceRange{"距离R", "m", 100000};
inline constexpr Plausible kVelocityRange{"振速v", "cm/s", 1000};
inline constexpr Plausible kFrequencyRange{"频率f", "Hz", 10000};

// Why a record cannot take part, or nothing when it can: Q, R, v (each component's) and a given f finite,
// above 0 and within its plausible range.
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
    double xMin = 0; // the range of the included records' scaled charges (as x)
    double xMax = 0;
    double confidence = kDefaultConfidence;
    double t = 0; // Student's t quantile of the confidence with n - 2 degrees of freedom

    // ln v on the fitted line and on the one-sided upper prediction bound at x.
    double lnMean(double x) const { return lnK + alpha * x; }
    double lnBound(double x) const;
    // eᵢ = ln v - ln v̂.
    double residual(const Record& record) const;
    // The externally studentized residual: for a record in the fit eᵢ / (s₍ᵢ₎ √(1 - hᵢᵢ)), for one left
    // out its deviation from the fit of the others in the same measure, eᵢ / (s √(1 + hᵢᵢ)). Nothing when
    // too few records or no scatter (an exact law) leave nothing to measure against.
    std::optional<double> studentized(const Record& record) const;
    // Whether |r*| exceeds the Bonferroni limit t(1 - 0.05 / (2N), N - 3) of the N records it is judged
    // among; never with N < 6.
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

// The notes a fit deserves whatever is asked of it: too few records.
std::vector<std::string> SampleWarnings(const Fit& fit);

enum class Line { Bound, Mean }; // the upper prediction bound at the confidence, or the fitted line

// The largest x whose velocity on the line does not exceed V; both the largest charge at a distance and
// the smallest distance for a charge follow from it.
struct Inversion {
    std::optional<double> x;
    std::string problem;       // why there is none: the same for every V
    bool extrapolated = false; // x lies outside the scaled charges of the included records
};
Inversion Invert(const Fit& fit, Line line, double permissible);
// Q_max = R³ e^(3x), kg, and R_min = Q^(1/3) e^(-x), m.
double MaxCharge(const Inversion& inversion, double distance);
double MinDistance(const Inversion& inversion, double charge);

// Q_max = R³ (V / K)^(3/α) of a plain law, kg. Nothing unless α > 0: a velocity that does not fall with
// distance has no largest charge.
std::optional<double> MaxCharge(double k, double alpha, double permissible, double distance);

// A largest charge as it is handed on as a design's safe charge per delay: rounded down, never above the
// law's figure, to the hundredth, or to three figures when smaller.
double RoundedDown(double charge);

// The K of the plain law v = K (Q^(1/3)/R)^α that gives the line's velocity at the design point (Q, R).
double EquivalentK(const Fit& fit, Line line, double charge, double distance);

// The frequency band whose limits apply: that of the lowest dominant frequency among the valid, included
// records, or with none recorded the band of underground shallow-hole blasting; with the reason stated.
struct BandChoice {
    VibrationStandard::Band band = VibrationStandard::Band::High;
    std::string reason;
    bool measured = false; // whether any record has its f
};
VibrationStandard::Band BandOf(double frequency);
BandChoice BandFromRecords(const std::vector<Record>& records);

// A chosen permissible velocity must lie within its class's range for the band.
std::optional<std::string> CheckPermissible(std::size_t classIndex, VibrationStandard::Band band, double v);

// What the designer asks of a fit.
struct Design {
    Line line = Line::Bound;
    std::optional<VibrationStandard::Band> band; // nothing: from the records' frequencies
    // V per class, within its range for the band; nothing for the upper value (the vibration check's rule).
    std::array<std::optional<double>, VibrationStandard::kClassCount> permissible{};
    std::optional<double> distance; // for Q_max, m
    std::optional<double> charge;   // for R_min, kg
};
struct ClassLimit {
    std::string_view structure;
    double lowest = 0, highest = 0; // the standard's range of V in the band, cm/s
    double permissible = 0;         // V used
    std::optional<double> charge;   // Q_max at the distance, kg
    std::optional<double> distance; // R_min for the charge, m
    bool extrapolated = false;      // the design scaled charge lies outside the included records'
};
struct Assessment {
    VibrationStandard::Band band = VibrationStandard::Band::High;
    std::string bandStatement; // which band is used and why
    std::vector<ClassLimit> classes;
    std::string noInversion; // why no Q_max or R_min can be given, or empty
    // Few records, a band not from measured frequencies, no inversion, extrapolation.
    std::vector<std::string> warnings;
};
// fit may be null: the classes then carry their V only.
Assessment Assess(const std::vector<Record>& records, const Fit* fit, const Design& design);
inline constexpr const char* kExtrapolationNote =
    "标有“外推”的数值，其设计比例药量超出参与回归数据的比例药量范围，系外推所得";

} // namespace SiteLaw
