#pragma once

#include "calc/fan_curve.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a chosen fan runs on its duct, how far it reaches, and what would make it reach when it does not.
// Volumes in m³/min at the fan unless named the face's; pressures in Pa.
namespace Fan {

inline constexpr double kDefaultVelocityLimit = 20; // m/s in the duct
inline constexpr double kNearEndShare = 0.1;        // of the last point's volume
inline constexpr double kLongestReach = 100000;     // m: the reach is not looked for beyond this
inline constexpr int kMostInSeries = 6;

inline constexpr std::string_view kOffCurve = "工作点超出风机特性曲线范围";
inline constexpr std::string_view kStall = "工作点位于风机特性曲线的上升段（失速区），风机运行不稳定";

// The duct from the fan to the face, with the ventilation calculation's friction and leakage.
struct Duct {
    double length = 0;      // L, m
    double diameter = 0;    // d, m
    double leakageRate = 0; // β, per 100 m
    double otherLoss = 0;   // h_o, Pa

    double leakage() const; // P
    double faceVolume(double fanVolume) const { return fanVolume / leakage(); }
    // What the duct asks of the fan at a volume: friction to the face, its local share and the other losses.
    double pressure(double fanVolume) const;
    double velocity(double fanVolume) const; // m/s at the fan
};

struct Limits {
    double velocity = kDefaultVelocityLimit;
    std::optional<double> ductRating; // Pa; nothing: not checked
};

struct Duty {
    bool found = false;  // a point on the curve; nothing else is set without one
    bool stable = false; // on the falling branch
    double volume = 0, pressure = 0, faceVolume = 0, velocity = 0;
    double margin = 0; // % of the face's volume over the demand
    std::optional<double> power, efficiency;
    std::vector<std::string> warnings;

    bool meets() const { return found && stable && margin >= 0; }
};

// The intersection of the fan's and the duct's curves, by bisection to 1e-9 of the volume: first on the
// falling branch, then, when the duct asks more than the fan's peak, on the rising part (with a warning).
Duty FindDuty(const Operating& fan, const Duct& duct, double demand, const Limits& limits = {});

// Whether the face gets `demand` with the fan on its falling branch or beyond the volume that needs.
bool Supplies(const Operating& fan, const Duct& duct, double demand);
// The longest duct, m, that still supplies `demand` (bisection on L); 0 when none does.
double Reach(const Operating& fan, Duct duct, double demand);
// The speed ratio at which the face gets exactly `demand` on the falling branch; nothing when none can.
std::optional<double> SpeedFor(const Curve& curve, int series, const Duct& duct, double demand);
// The duct diameter, m, at which the face gets exactly `demand`; nothing when no duct makes the fan do it.
std::optional<double> DiameterFor(const Operating& fan, const Duct& duct, double demand);
// The fewest identical fans in series (up to kMostInSeries) that supply `demand`.
std::optional<int> SeriesFor(const Curve& curve, Drive drive, const Duct& duct, double demand);

// A second, identical fan part-way along the duct: the face section as long as the fan reaches, the
// portal fan carrying what the relay fan supplies.
struct Relay {
    double distance = 0; // from the portal, m
    double supply = 0;   // what the relay fan must receive and deliver, m³/min
};
std::optional<Relay> RelayFor(const Operating& fan, const Duct& duct, double demand);

struct Remedy {
    std::optional<double> diameter;
    std::optional<int> series;
    std::optional<Relay> relay;
    std::string sentence;
};

// The whole check of one fan in one state: the duty point, the reach, the speed for the demand, and
// when the face is short of air what would make it enough; with a plain conclusion.
struct Check {
    Duty duty;
    double reach = 0;
    std::optional<double> speedForDemand;
    std::optional<Remedy> remedy;
    bool satisfied = false;
    std::string conclusion; // "满足…" or "不满足…" with the remedy
};
Check CheckFan(const Curve& curve, Drive drive, const Duct& duct, double demand, const Limits& limits);

// One line of the selection table: every fan and state at its nominal speed, alone.
struct Choice {
    std::string fan;
    std::string state;
    Duty duty;
    double reach = 0;
};
// Sorted by margin, largest first; states without a point on their curve last.
std::vector<Choice> Selection(const std::vector<Fan>& fans, const Duct& duct, double demand,
                              const Limits& limits);

} // namespace Fan
