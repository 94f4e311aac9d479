/*
 * Turns a layout's charged holes into a firing plan. Shots maps each hole to the first group
 * matching its type and ring. Design then takes the millisecond path, where round-ordered groups
 * are split into charge-balanced sectors on segments when Q允许 is given. Otherwise it takes the
 * electronic path, with a time per hole and the hole interval raised until the windows keep within
 * the limit. Both paths fill plan.times before WindowCharges finds the largest window charge, and
 * Design last checks each group's span against the groups before it.
 */
#include "calc/face/firing.h"

#include "calc/numeric.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace FaceFiring {

using FaceLayout::Layout;

namespace {

std::string Kg(double charge) {
    return ToText(Round(charge, 2));
}

// The shots of one group in the order round the face's axis: up the right from the bottom, over the top and
// down the left, so that contiguous parts of a symmetric ring are symmetric too.
std::vector<std::size_t> RoundOrder(const std::vector<Shot>& shots, int group) {
    std::vector<std::size_t> order;
    // The centroid of the group's holes is the centre the angles are taken around.
    double cx = 0, cy = 0;
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (shots[i].group == group) {
            order.push_back(i);
            cx += shots[i].at.x;
            cy += shots[i].at.y;
        }
    if (order.empty()) return order;
    cx /= order.size();
    cy /= order.size();
    const auto turn = [&](std::size_t i) {
        // Measured from straight down, counter-clockwise, in [0, 2π).
        const double a = std::atan2(shots[i].at.y - cy, shots[i].at.x - cx) + std::acos(0.0);
        // Only holes below and left of the centroid come out negative here, and the full turn
        // 4·acos(0) = 2π brings them up.
        return a < 0 ? a + 4 * std::acos(0.0) : a;
    };
    // The stable sort keeps holes at the same angle in shot order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return turn(a) < turn(b); });
    return order;
}

// Contiguous parts of `order`, as few as keep each at most `limit`, their charges balanced: a hole goes to
// the part its middle falls in when the group's charge is cut into equal shares.
std::vector<int> Split(const std::vector<Shot>& shots, const std::vector<std::size_t>& order, double limit,
                       int* parts) {
    double total = 0;
    for (const std::size_t i : order)
        total += shots[i].charge;
    const int n = static_cast<int>(order.size());
    // Starts at the fewest parts the total could fit in and adds one part at a time until every
    // part keeps within the limit; 10 kg with a 4 kg limit starts at k = 3.
    for (int k = std::max(1, static_cast<int>(std::ceil(total / limit - 1e-9))); k <= n; ++k) {
        std::vector<int> part(order.size());
        std::vector<double> sum(k, 0);
        double before = 0;
        for (std::size_t j = 0; j < order.size(); ++j) {
            const double c = shots[order[j]].charge;
            // A hole's position is the middle of its charge along the running total; with no
            // charge at all, holes are spread by index instead.
            const double middle = total > 0 ? (before + c / 2) / total : (j + 0.5) / n;
            // With charges 1, 1, 2 and k = 2, the middles 0.125, 0.375 and 0.75 give parts 0, 0
            // and 1, each summing 2 kg.
            part[j] = std::min(k - 1, static_cast<int>(middle * k));
            sum[part[j]] += c;
            before += c;
        }
        // The relative 1e-12 lets a sum that equals the limit up to rounding pass.
        if (std::all_of(sum.begin(), sum.end(), [limit](double s) { return s <= limit * (1 + 1e-12); })) {
            *parts = k;
            return part;
        }
    }
    *parts = n;
    std::vector<int> part(order.size());
    std::iota(part.begin(), part.end(), 0);
    return part;
}

double LargestHole(const std::vector<Shot>& shots) {
    double most = 0;
    for (const Shot& s : shots)
        most = std::max(most, s.charge);
    return most;
}

void Windows(Plan& plan, const std::vector<Shot>& shots, double windowMs) {
    std::vector<double> charges;
    for (const Shot& s : shots)
        charges.push_back(s.charge);
    plan.windows = WindowCharges(plan.times, charges, windowMs);
    plan.maxCharge = 0;
    for (const Window& w : plan.windows)
        plan.maxCharge = std::max(plan.maxCharge, w.charge);
    plan.totalMs = plan.times.empty() ? 0 : *std::max_element(plan.times.begin(), plan.times.end());
}

void Millisecond(Plan& plan, const Layout& layout, const std::vector<Shot>& shots, const Settings& settings) {
    plan.segments.assign(shots.size(), 0);
    // The limit is never below the largest single hole, since no split puts less than one hole on
    // a segment; without Q允许 it is not used.
    const double limit = settings.allowed ? std::max(*settings.allowed, LargestHole(shots)) : 0;
    bool split = false;
    std::vector<std::vector<std::size_t>> orders;
    std::vector<std::vector<int>> parts;
    for (std::size_t g = 0; g < layout.groups.size(); ++g) {
        orders.push_back(RoundOrder(shots, static_cast<int>(g)));
        int count = 1;
        parts.push_back(settings.allowed ? Split(shots, orders.back(), limit, &count)
                                         : std::vector<int>(orders.back().size(), 0));
        split = split || count > 1;
    }
    // Unsplit, each group keeps its segment; split, every sector takes the next free segment in firing order,
    // every second one while that fits.
    int sectors = 0;
    for (const auto& p : parts)
        sectors += p.empty() ? 0 : *std::max_element(p.begin(), p.end()) + 1;
    // Every second segment is used when 2·sectors − 1 segments fit: 5 sectors then take segments
    // 1, 3, 5, 7, 9.
    const int step = 2 * sectors - 1 <= FaceLayout::kMaxDelay ? 2 : 1;
    int next = 1;
    for (std::size_t g = 0; g < layout.groups.size(); ++g) {
        const int count = parts[g].empty() ? 0 : *std::max_element(parts[g].begin(), parts[g].end()) + 1;
        for (int k = 0; k < count; ++k) {
            // Split, the sector takes the running next segment; unsplit, it keeps its group's own
            // delay and next is ignored.
            Sector sector{static_cast<int>(g), k + 1, count, split ? next : layout.groups[g].delay, 0, 0};
            next += step;
            for (std::size_t j = 0; j < orders[g].size(); ++j)
                if (parts[g][j] == k) {
                    ++sector.holes;
                    sector.charge += shots[orders[g][j]].charge;
                    plan.segments[orders[g][j]] = sector.segment;
                }
            sector.charge = Round(sector.charge, 6);
            plan.sectors.push_back(sector);
        }
    }
    // After the loop next is one step past the last segment handed out, so next − step is the
    // highest one.
    if (split && next - step > FaceLayout::kMaxDelay) {
        plan.warnings.push_back("段别不足：分区后需要" + std::to_string(sectors) + "段，毫秒导爆管雷管只有" +
                                std::to_string(FaceLayout::kMaxDelay) + "段，超出的分区按第" +
                                std::to_string(FaceLayout::kMaxDelay) + "段起爆");
    }
    // Segments above kMaxDelay, and any below 1, fire on the nearest allowed segment, as the
    // warning says.
    for (int& s : plan.segments)
        s = std::clamp(s, 1, FaceLayout::kMaxDelay);
    for (Sector& s : plan.sectors)
        s.segment = std::clamp(s.segment, 1, FaceLayout::kMaxDelay);
    // Each shot's segment gives its nominal time, which the window count reads.
    for (const int s : plan.segments)
        plan.times.push_back(FaceLayout::DelayTime(s));
    // One segment is one window, whatever Δt.
    Windows(plan, shots, 0);
}

// Hole by hole in firing order: the groups one after another `row` apart, the holes of a group `hole` apart,
// the cut's holes at least `row` apart, since each must find the opening cleared by the one before.
std::vector<int> ElectronicTimes(const Layout& layout, const std::vector<Shot>& shots, int hole, int row) {
    std::vector<int> times(shots.size(), 0);
    // Starting at −row lets the first group with holes begin at 0 once the row interval is added.
    int t = -row;
    for (std::size_t g = 0; g < layout.groups.size(); ++g) {
        const std::vector<std::size_t> order = RoundOrder(shots, static_cast<int>(g));
        // A group without holes takes no row interval.
        if (order.empty()) continue;
        t += row;
        // Hole 25 and row 50 give 50 ms between the cut's holes.
        const int gap = layout.groups[g].type == FaceLayout::HoleType::Cut ? std::max(hole, row) : hole;
        for (std::size_t j = 0; j < order.size(); ++j) {
            // A group's first hole fires at the group's start, each later one a gap after the one
            // before it in round order.
            if (j > 0) t += gap;
            times[order[j]] = t;
        }
    }
    return times;
}

void Electronic(Plan& plan, const Layout& layout, const std::vector<Shot>& shots, const Settings& settings) {
    const int row = std::max(settings.rowIntervalMs, 1);
    const int shortest = std::max(settings.minHoleIntervalMs, 1);
    plan.holeIntervalMs = std::max(settings.holeIntervalMs, 1);
    if (settings.allowed) {
        // The shortest interval, not below the minimum, that keeps every window within Q允许: from Δt on a
        // window holds one hole.
        const double limit = std::max(*settings.allowed, LargestHole(shots));
        // Past Δt each window holds one hole, and the limit is at least the largest hole, so the
        // search ends by Δt rounded up; if none passes, that last interval stays.
        const int longest = std::max(shortest, static_cast<int>(std::ceil(settings.windowMs)));
        for (int hole = shortest; hole <= longest; ++hole) {
            plan.holeIntervalMs = hole;
            // The row interval is raised to at least the hole interval, so groups never fire
            // closer together than holes.
            plan.times = ElectronicTimes(layout, shots, hole, std::max(row, hole));
            Windows(plan, shots, settings.windowMs);
            if (plan.maxCharge <= limit * (1 + 1e-12)) break;
        }
    } else {
        // Without Q允许 the typed interval is kept unless it is under the minimum.
        if (plan.holeIntervalMs < shortest) {
            plan.warnings.push_back("孔间延时" + std::to_string(plan.holeIntervalMs) + " ms小于最小孔间延时" +
                                    std::to_string(shortest) + " ms，按" + std::to_string(shortest) +
                                    " ms设计");
            plan.holeIntervalMs = shortest;
        }
        plan.times = ElectronicTimes(layout, shots, plan.holeIntervalMs, row);
        Windows(plan, shots, settings.windowMs);
    }
    if (plan.totalMs > kMaxElectronicMs)
        plan.warnings.push_back("总起爆时间" + std::to_string(plan.totalMs) + " ms超过电子雷管可设定的" +
                                std::to_string(kMaxElectronicMs) + " ms");
}

} // namespace

std::vector<Window> WindowCharges(const std::vector<int>& times, const std::vector<double>& charges,
                                  double windowMs) {
    // Shots are visited in time order, with equal times in shot order.
    std::vector<std::size_t> order(times.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    std::vector<Window> windows;
    std::size_t end = 0;
    for (std::size_t begin = 0; begin < order.size(); ++begin) {
        const int start = times[order[begin]];
        if (begin > 0 && times[order[begin - 1]] == start) continue; // one window per distinct time
        // Windows start later each time, so end only moves forward.
        end = std::max(end, begin);
        // Holes at the window's own start always count, even with Δt ≤ 0; times 0, 5, 10 with Δt 8
        // give windows at 0 with two holes, at 5 with two and at 10 with one.
        while (end < order.size() && (times[order[end]] == start || times[order[end]] - start < windowMs))
            ++end;
        Window w{start, static_cast<int>(end - begin), 0};
        for (std::size_t k = begin; k < end; ++k)
            w.charge += charges[order[k]];
        w.charge = Round(w.charge, 6);
        windows.push_back(w);
    }
    return windows;
}

std::vector<Shot> Shots(const Layout& layout) {
    std::vector<Shot> shots;
    for (const FaceLayout::Hole& h : layout.holes)
        for (std::size_t g = 0; g < layout.groups.size(); ++g)
            if (layout.groups[g].type == h.type && layout.groups[g].ring == h.ring) {
                shots.push_back({static_cast<int>(g), h.at, h.charge});
                break;
            }
    return shots;
}

Plan Design(const Layout& layout, const Settings& settings) {
    Plan plan;
    plan.system = settings.system;
    // A zero, negative, infinite or NaN Q允许 is dropped: the plan is made again without it and the
    // warning put first.
    if (settings.allowed && !(*settings.allowed > 0 && std::isfinite(*settings.allowed))) {
        Settings without = settings;
        without.allowed.reset();
        plan = Design(layout, without);
        plan.warnings.insert(plan.warnings.begin(), "允许单段药量须为正数，本次未采用");
        return plan;
    }
    const std::vector<Shot> shots = Shots(layout);
    if (settings.system == System::Millisecond)
        Millisecond(plan, layout, shots, settings);
    else
        Electronic(plan, layout, shots, settings);

    if (settings.allowed) {
        const double largest = LargestHole(shots);
        // A single hole above Q允许 is warned first, in place of the window warning, since every
        // window holding it is over too.
        if (largest > *settings.allowed)
            plan.warnings.insert(plan.warnings.begin(), "单孔装药量" + Kg(largest) + " kg已超过允许单段药量" +
                                                            Kg(*settings.allowed) + " kg");
        else if (plan.maxCharge > *settings.allowed)
            plan.warnings.push_back("最大单段药量" + Kg(plan.maxCharge) + " kg超过允许单段药量" +
                                    Kg(*settings.allowed) + " kg");
    }

    std::vector<GroupSpan> spans;
    for (std::size_t g = 0; g < layout.groups.size(); ++g) {
        GroupSpan span{FaceLayout::GroupName(layout.groups[g]),
                       layout.groups[g].type == FaceLayout::HoleType::Cut, 0, 0};
        bool any = false;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            if (shots[i].group != static_cast<int>(g)) continue;
            // Spans are in segments for the millisecond series and in ms for electronic firing,
            // the unit CheckSequence is told.
            const int at = settings.system == System::Millisecond ? plan.segments[i] : plan.times[i];
            span.first = any ? std::min(span.first, at) : at;
            span.last = any ? std::max(span.last, at) : at;
            any = true;
        }
        // Groups with no shots give no span, so spans keep group order but can skip groups.
        if (any) spans.push_back(span);
    }
    plan.sequenceWarnings = CheckSequence(spans, settings.system == System::Millisecond);
    return plan;
}

std::vector<std::string> CheckSequence(const std::vector<GroupSpan>& spans, bool segments) {
    std::vector<std::string> warnings;
    for (std::size_t j = 1; j < spans.size(); ++j)
        for (std::size_t i = 0; i < j; ++i) {
            const GroupSpan& before = spans[i];
            const GroupSpan& after = spans[j];
            // A group whose first firing, say 3, comes before an earlier group's last, say 4, is
            // out of order.
            if (after.first < before.last) {
                warnings.push_back(after.name + "先于" + before.name + "起爆");
                break;
            }
            // Sharing a time with an earlier group's last firing passes only when neither of the
            // two is the cut.
            if (after.first == before.last && (before.cut || after.cut)) {
                warnings.push_back(after.name + "与" + before.name + (segments ? "同段起爆" : "同时起爆"));
                break;
            }
        }
    return warnings;
}

} // namespace FaceFiring
