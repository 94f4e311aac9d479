#pragma once

#include <optional>
#include <string>
#include <vector>

// A fan as its maker's sample book gives it: per running state (高速/低速, 单级/双级) a curve of total
// pressure over air volume, with the shaft power or the efficiency where the book prints them. Curves are
// interpolated monotonically between their points and never beyond them.
namespace Fan {

inline constexpr std::size_t kFewestPoints = 4;

struct Point {
    double volume = 0;                // m³/min
    double pressure = 0;              // total pressure, Pa
    std::optional<double> power;      // shaft power, kW
    std::optional<double> efficiency; // %
};

struct Curve {
    std::string state;
    std::vector<Point> points; // by rising volume
};

struct Fan {
    std::string name;
    std::string model;  // the maker's model text
    std::string source; // where the curves come from (the sample book, its page)
    std::vector<Curve> curves;
};

// Why a curve cannot be used, or nothing: at least four points, every number finite, volumes rising
// strictly, pressures not negative, power and efficiency above 0 (efficiency at most 100).
struct CurveFault {
    std::size_t point = 0; // the point at fault (with too few points, the last)
    std::string message;
};
std::optional<CurveFault> CheckCurve(const Curve& curve);

// A monotone piecewise cubic through the points (Fritsch–Carlson slopes): between two points it stays
// between their values, so a curve never shows a hump its maker did not draw.
class MonotoneCubic {
public:
    MonotoneCubic() = default;
    MonotoneCubic(std::vector<double> x, std::vector<double> y);
    // Only for x within the points; outside them the nearer end's value.
    double operator()(double x) const;

private:
    std::vector<double> m_x, m_y, m_slope;
};

// How the fans run: at a speed ratio n to the curve's (Q ∝ n, H ∝ n², power ∝ n³) and as `series`
// identical fans one behind the other (pressures added at equal volume).
struct Drive {
    double speed = 1;
    int series = 1;
};

// One state's curve as the drive runs it.
class Operating {
public:
    Operating(const Curve& curve, Drive drive);

    double minVolume() const { return m_minVolume; }
    double maxVolume() const { return m_maxVolume; }
    // Where the falling branch starts: from here to the last point the pressure never rises.
    double fallingFrom() const { return m_fallingFrom; }
    bool onCurve(double volume) const { return volume >= m_minVolume && volume <= m_maxVolume; }

    // Within the curve only.
    double pressure(double volume) const;
    // All fans together, kW, and their efficiency, %; nothing when the curve has neither column.
    std::optional<double> power(double volume) const;
    std::optional<double> efficiency(double volume) const;

private:
    double reference(double volume) const { return volume / m_drive.speed; }

    Drive m_drive;
    double m_minVolume = 0, m_maxVolume = 0, m_fallingFrom = 0;
    MonotoneCubic m_pressure;
    std::optional<MonotoneCubic> m_power, m_efficiency;
};

// The air power, kW, of a volume (m³/min) against a pressure (Pa).
double AirPower(double volume, double pressure);

} // namespace Fan
