#include "calc/face/fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>

namespace FaceFill {

namespace {

using FaceLayout::Point;
using FaceLayout::Profile;
using FaceLayout::Rect;

constexpr int kMaxAdded = 2000;
constexpr double kInside = 0.5;  // of the spacing: the grid keeps this far from the buffer ring's holes
constexpr double kOnAxis = 0.25; // of the spacing: a corner hole this near x = 0 goes onto it
constexpr int kPasses = 5;
constexpr double kCountTolerance = 0.04; // of the calculator's count: close enough to stop widening

bool InZone(const Rect& z, Point p) {
    return p.x > z.left && p.x < z.right && p.y > z.bottom && p.y < z.top;
}

// How far either side a line at height y keeps `margin` to the contour.
double HalfFace(const Profile& p, double y, double margin) {
    double low = 0, high = FaceLayout::HalfWidth(p);
    if (FaceLayout::Clearance(p, {0, y}) < margin) return 0;
    for (int i = 0; i < 60; ++i)
        (FaceLayout::Clearance(p, {(low + high) / 2, y}) >= margin ? low : high) = (low + high) / 2;
    return low;
}

// The buffer ring: holes at most a apart along the line `buffer` inside the contour, from the middle of its
// floor round, so that they lie symmetric about x = 0. The line is traced on rays from a point inside it.
std::vector<Point> BufferRing(const Profile& p, double buffer, double a) {
    const auto inside = [&](Point q) { return FaceLayout::Clearance(p, q) >= buffer; };
    if (!inside({0, buffer})) return {};
    const double far = p.height + 2 * FaceLayout::HalfWidth(p);
    double low = buffer, high = p.height;
    for (int i = 0; i < 60; ++i)
        (inside({0, (low + high) / 2}) ? low : high) = (low + high) / 2;
    const Point centre{0, (buffer + low) / 2};
    constexpr int kRays = 720;
    std::vector<Point> line;
    for (int i = 0; i <= kRays; ++i) {
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / kRays;
        const Point u{std::cos(angle), std::sin(angle)};
        double in = 0, out = far;
        for (int k = 0; k < 50; ++k) {
            const double t = (in + out) / 2;
            (inside({centre.x + t * u.x, centre.y + t * u.y}) ? in : out) = t;
        }
        line.push_back({centre.x + in * u.x, centre.y + in * u.y});
    }
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    const int n = std::max(3, static_cast<int>(std::ceil(length / a - 1e-9)));
    std::vector<Point> ring;
    double along = 0, next = 0;
    for (std::size_t i = 1; i < line.size() && static_cast<int>(ring.size()) < n; ++i) {
        const double piece = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        while (next <= along + piece && static_cast<int>(ring.size()) < n) {
            const double t = piece > 0 ? (next - along) / piece : 0;
            const Point q{line[i - 1].x + t * (line[i].x - line[i - 1].x),
                          line[i - 1].y + t * (line[i].y - line[i - 1].y)};
            ring.push_back({std::abs(q.x) < 1e-9 ? 0 : q.x, q.y});
            next += length / n;
        }
        along += piece;
    }
    return ring;
}

// From a point too near the contour inwards until it has `buffer` to it, along the clearance's slope.
Point Inwards(const Profile& p, Point q, double buffer) {
    constexpr double h = 1e-4;
    for (int i = 0; i < 20; ++i) {
        const double c = FaceLayout::Clearance(p, q);
        if (c >= buffer - 1e-6) break;
        const double gx =
            (FaceLayout::Clearance(p, {q.x + h, q.y}) - FaceLayout::Clearance(p, {q.x - h, q.y})) / (2 * h);
        const double gy =
            (FaceLayout::Clearance(p, {q.x, q.y + h}) - FaceLayout::Clearance(p, {q.x, q.y - h})) / (2 * h);
        const double g = std::hypot(gx, gy);
        if (g < 1e-9) break;
        q = {q.x + gx / g * (buffer - c), q.y + gy / g * (buffer - c)};
    }
    return q;
}

// Cell centres of a regular grid over the profile: the face sampled, with each sample's nearest hole
// distance kept up to date as holes are added.
class Samples {
public:
    Samples(const Profile& profile, const Rect& zone, double step, double cap) : m_step(step), m_cap(cap) {
        m_left = -FaceLayout::HalfWidth(profile);
        m_columns = static_cast<int>(std::ceil(2 * FaceLayout::HalfWidth(profile) / step));
        m_rows = static_cast<int>(std::ceil(profile.height / step));
        m_clearance.resize(static_cast<std::size_t>(m_columns) * m_rows);
        m_gap.assign(m_clearance.size(), cap);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c) {
                const Point p = at(c, r);
                const double clearance = FaceLayout::Clearance(profile, p);
                // Outside the face or in the cut: not a point to cover.
                m_clearance[index(c, r)] = InZone(zone, p) ? -1 : clearance;
            }
    }

    Point at(int c, int r) const { return {m_left + (c + 0.5) * m_step, (r + 0.5) * m_step}; }
    std::size_t index(int c, int r) const { return static_cast<std::size_t>(r) * m_columns + c; }
    double clearance(int c, int r) const { return m_clearance[index(c, r)]; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    double gap(int c, int r) const { return m_gap[index(c, r)]; }

    void add(Point hole) {
        const int reach = static_cast<int>(std::ceil(m_cap / m_step));
        const int c0 = static_cast<int>(std::floor((hole.x - m_left) / m_step));
        const int r0 = static_cast<int>(std::floor(hole.y / m_step));
        for (int r = std::max(0, r0 - reach); r <= std::min(m_rows - 1, r0 + reach); ++r)
            for (int c = std::max(0, c0 - reach); c <= std::min(m_columns - 1, c0 + reach); ++c) {
                const Point p = at(c, r);
                double& gap = m_gap[index(c, r)];
                gap = std::min(gap, std::hypot(p.x - hole.x, p.y - hole.y));
            }
    }

    double area(double buffer) const {
        std::size_t n = 0;
        for (const double c : m_clearance)
            n += c >= buffer ? 1 : 0;
        return n * m_step * m_step;
    }

private:
    double m_step, m_cap, m_left = 0;
    int m_columns = 0, m_rows = 0;
    std::vector<double> m_clearance;
    std::vector<double> m_gap;
};

// One fill at spacing a: the buffer ring, the grid inside it, then a hole at each corner the two leave open.
Fill Place(const Profile& profile, const Rect& zone, double buffer, double a,
           const std::vector<Point>& fixed) {
    Fill fill;
    fill.spacing = a;
    const auto place = [&](Point p) {
        fill.holes.push_back(p);
        fill.clearance.push_back(FaceLayout::Clearance(profile, p));
    };
    const std::vector<Point> ring = BufferRing(profile, buffer, a);
    for (const Point p : ring)
        if (!InZone(zone, p)) place(p);
    fill.buffer = static_cast<int>(fill.holes.size());
    const auto clearOfRing = [&](Point p) {
        return std::none_of(ring.begin(), ring.end(),
                            [&](Point q) { return std::hypot(p.x - q.x, p.y - q.y) < kInside * a; });
    };
    // Columns spread evenly across the filled width at the buffer ring's height, at most a apart, and rows
    // spaced so that each hole still has a² to itself; every other row shifted by half a column.
    const double half = HalfFace(profile, buffer, buffer);
    const int columns = std::max(1, static_cast<int>(std::ceil(2 * half / a - 1e-9)));
    const double dx = columns > 0 && half > 0 ? 2 * half / columns : a;
    const double dy = a * a / dx;
    int row = 0;
    for (double y = buffer; y <= profile.height; y += dy, ++row)
        for (double x = -half + (row % 2 == 1 ? dx / 2 : 0); x <= half + 1e-9; x += dx) {
            const Point p{std::abs(x) < 1e-9 ? 0 : x, y};
            if (FaceLayout::Clearance(profile, p) >= buffer && clearOfRing(p) && !InZone(zone, p)) place(p);
        }

    // Where the grid meets the buffer ring and the cut, corners stay open: a hole for the worst point each
    // time, moved in to half the buffer from the contour. A point that such a hole would not reach is the
    // perimeter's to cover.
    // Between samples h apart the gap grows by at most h/√2: aim that much under the reach.
    const double h = std::clamp(a / 15, 0.02, 0.08);
    const double target = kReach * a - h * 0.7072;
    if (target < 0.5 * a) return fill;    // spacings of a few centimetres: a typing slip, not a face
    Samples samples(profile, zone, h, a); // farther than a is a gap whatever its size
    for (const Point p : fixed)
        samples.add(p);
    for (const Point p : fill.holes)
        samples.add(p);
    const auto put = [&](Point p) {
        place(p);
        samples.add(p);
    };
    // Half the buffer from the contour, outside the cut.
    const auto keeps = [&](Point p) {
        return !InZone(zone, p) && FaceLayout::Clearance(profile, p) >= buffer / 2 - 1e-6;
    };
    // Worst first: gaps only shrink as holes are added, so a stale entry is put back with its new gap.
    std::priority_queue<std::pair<double, std::pair<int, int>>> worst;
    for (int r = 0; r < samples.rows(); ++r)
        for (int c = 0; c < samples.columns(); ++c)
            if (samples.clearance(c, r) >= 0 && samples.gap(c, r) > target)
                worst.push({samples.gap(c, r), {c, r}});
    for (int added = 0; added < kMaxAdded && !worst.empty();) {
        const auto [gap, cell] = worst.top();
        worst.pop();
        const auto [c, r] = cell;
        if (samples.gap(c, r) < gap) {
            if (samples.gap(c, r) > target) worst.push({samples.gap(c, r), cell});
            continue;
        }
        const Point where = samples.at(c, r);
        Point hole = Inwards(profile, where, buffer / 2);
        // The pattern stays symmetric about x = 0 where the face is: a pair, or one hole on the axis where
        // a pair would stand too close.
        if (std::abs(hole.x) < kOnAxis * a) hole.x = 0;
        if (std::hypot(hole.x - where.x, hole.y - where.y) > target || !keeps(hole)) continue;
        put(hole);
        ++added;
        if (const Point mirror{-hole.x, hole.y}; hole.x != 0 && keeps(mirror)) put(mirror);
    }
    return fill;
}

} // namespace

Fill Design(const Profile& profile, const Rect& zone, double buffer, int count, double spacing,
            const std::vector<Point>& fixed) {
    const Samples face(profile, zone, 0.05, 0);
    const double area = face.area(buffer);
    const auto finish = [area](Fill fill) {
        fill.area = area;
        return fill;
    };
    // The first guess shares out the area the ring and the grid cover together, up to half a burden from
    // the contour where the perimeter's own strip begins.
    double a = spacing > 0 ? spacing : std::sqrt(face.area(buffer / 2) / std::max(count, 1));
    if (!(a > 0) || !std::isfinite(a)) return finish({});
    if (spacing > 0) return finish(Place(profile, zone, buffer, a, fixed));
    // The ring and the corner holes come out of the same count as the grid: widen a until all of them
    // together are about the calculator's number. The count falls roughly as 1/a².
    Fill best;
    for (int pass = 0; pass < kPasses; ++pass) {
        Fill fill = Place(profile, zone, buffer, a, fixed);
        const double ratio = static_cast<double>(fill.holes.size()) / std::max(count, 1);
        const bool closer = best.holes.empty() || std::abs(static_cast<int>(fill.holes.size()) - count) <
                                                      std::abs(static_cast<int>(best.holes.size()) - count);
        if (closer) best = std::move(fill);
        if (std::abs(ratio - 1) <= kCountTolerance || best.holes.empty()) break;
        a *= std::clamp(std::sqrt(ratio), 0.7, 1.5);
    }
    return finish(std::move(best));
}

} // namespace FaceFill
