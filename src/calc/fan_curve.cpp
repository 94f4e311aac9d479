/*
 * Checks sample-book fan curves and evaluates them as a drive runs them. CheckCurve walks the
 * points in order and reports only the first fault it meets. MonotoneCubic computes its slopes
 * once in the constructor and evaluates by a binary search for the piece. Operating builds a
 * pressure cubic from the volume and pressure columns, plus power and efficiency cubics only when
 * every point has them. Each query scales the volume back to the curve's speed before
 * interpolating, then scales the result by the fan laws.
 */
#include "calc/fan_curve.h"

#include <algorithm>
#include <cmath>

namespace Fan {

namespace {

// A column is the curve's only when every point has it.
template <typename Get> std::optional<std::vector<double>> Column(const Curve& curve, Get get) {
    std::vector<double> values;
    for (const Point& point : curve.points) {
        const std::optional<double> value = get(point);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::string PointText(std::size_t index) {
    return "第" + std::to_string(index + 1) + "点";
}

} // namespace

std::optional<CurveFault> CheckCurve(const Curve& curve) {
    const std::string name = "曲线“" + curve.state + "”";
    // For a short curve the fault names its last point, for example point 2 of three, or 0 when
    // the curve is empty.
    if (curve.points.size() < kFewestPoints)
        return CurveFault{curve.points.empty() ? 0 : curve.points.size() - 1,
                          name + "只有" + std::to_string(curve.points.size()) + "个点，至少需要" +
                              std::to_string(kFewestPoints) + "个"};
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        const Point& p = curve.points[i];
        if (!std::isfinite(p.volume) || !std::isfinite(p.pressure) || p.volume < 0 || p.pressure < 0)
            return CurveFault{i, name + PointText(i) + "的风量或全压不是有效数值"};
        // The negated comparison rejects equal volumes too; the cubic divides by each volume step,
        // so a zero step must never reach it.
        if (i > 0 && !(p.volume > curve.points[i - 1].volume))
            return CurveFault{i, name + PointText(i) + "的风量未按从小到大排列"};
        if (p.power && !(std::isfinite(*p.power) && *p.power > 0))
            return CurveFault{i, name + PointText(i) + "的功率应大于0"};
        if (p.efficiency && !(std::isfinite(*p.efficiency) && *p.efficiency > 0 && *p.efficiency <= 100))
            return CurveFault{i, name + PointText(i) + "的效率应在0～100%之间"};
    }
    return std::nullopt;
}

MonotoneCubic::MonotoneCubic(std::vector<double> x, std::vector<double> y)
    : m_x(std::move(x)), m_y(std::move(y)), m_slope(m_x.size(), 0) {
    const std::size_t n = m_x.size();
    // With fewer than two points the slopes stay zero and evaluation only returns end values.
    if (n < 2) return;
    std::vector<double> h(n - 1), delta(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = m_x[i + 1] - m_x[i];
        delta[i] = (m_y[i + 1] - m_y[i]) / h[i];
    }
    // The ends take their piece's secant.
    m_slope.front() = delta.front();
    m_slope.back() = delta.back();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // A turning point is flat; elsewhere a weighted harmonic mean of the two secants, which never
        // exceeds three times the smaller one and so keeps each piece monotone.
        if (delta[i - 1] * delta[i] <= 0) continue;
        const double w1 = 2 * h[i] + h[i - 1], w2 = h[i] + 2 * h[i - 1];
        // With equal steps of 1 and secants 1 and 3, w1 = w2 = 3, giving 6 / (3 + 1) = 1.5.
        m_slope[i] = (w1 + w2) / (w1 / delta[i - 1] + w2 / delta[i]);
    }
}

double MonotoneCubic::operator()(double x) const {
    if (m_x.empty()) return 0;
    if (x <= m_x.front()) return m_y.front();
    if (x >= m_x.back()) return m_y.back();
    // upper_bound finds the first point above x; x lies strictly inside the range, so i + 1 always
    // exists.
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin()) - 1;
    const double h = m_x[i + 1] - m_x[i];
    const double t = (x - m_x[i]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * m_y[i] + (t3 - 2 * t2 + t) * h * m_slope[i] +
           (-2 * t3 + 3 * t2) * m_y[i + 1] + (t3 - t2) * h * m_slope[i + 1];
}

Operating::Operating(const Curve& curve, Drive drive) : m_drive(drive) {
    std::vector<double> volumes, pressures;
    for (const Point& p : curve.points) {
        volumes.push_back(p.volume);
        pressures.push_back(p.pressure);
    }
    if (volumes.empty()) return;
    m_minVolume = volumes.front() * drive.speed;
    m_maxVolume = volumes.back() * drive.speed;
    // Walks back from the last point while pressures do not rise. For 500, 600, 550, 400 it stops
    // at index 1.
    std::size_t falling = pressures.size() - 1;
    while (falling > 0 && pressures[falling - 1] >= pressures[falling])
        --falling;
    m_fallingFrom = volumes[falling] * drive.speed;
    m_pressure = MonotoneCubic(volumes, pressures);
    if (auto power = Column(curve, [](const Point& p) { return p.power; })) m_power.emplace(volumes, *power);
    if (auto efficiency = Column(curve, [](const Point& p) { return p.efficiency; }))
        m_efficiency.emplace(volumes, *efficiency);
}

double Operating::pressure(double volume) const {
    // Pressure scales with the speed squared and adds up across the fans in series.
    return m_drive.series * m_drive.speed * m_drive.speed * m_pressure(reference(volume));
}

std::optional<double> Operating::power(double volume) const {
    if (m_power) return m_drive.series * std::pow(m_drive.speed, 3) * (*m_power)(reference(volume));
    // Without a power column, shaft power is the air power divided by the efficiency as a
    // fraction.
    if (m_efficiency) return AirPower(volume, pressure(volume)) / ((*m_efficiency)(reference(volume)) / 100);
    return std::nullopt;
}

std::optional<double> Operating::efficiency(double volume) const {
    // The fan laws keep the efficiency; in series each fan runs at the same point of its curve.
    if (m_efficiency) return (*m_efficiency)(reference(volume));
    // power() cannot be empty here because m_power is set.
    if (m_power) return AirPower(volume, pressure(volume)) / *power(volume) * 100;
    return std::nullopt;
}

double AirPower(double volume, double pressure) {
    // Dividing by 60 gives m³/s, and Pa·m³/s is watts. For example, 600 m³/min at 2000 Pa is 20
    // kW.
    return volume / 60 * pressure / 1000;
}

} // namespace Fan
