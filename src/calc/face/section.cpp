#include "calc/face/section.h"

#include "calc/numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace FaceSection {

namespace {

using FaceLayout::HoleType;
using FaceLayout::Point;

constexpr double kDegree = std::numbers::pi / 180;

// How far from the plane a hole's collar may lie and still be shown in the section: half the auxiliary
// spacing takes one row of the grid.
double Band(const FaceLayout::Layout& layout) {
    return layout.auxiliarySpacing > 0 ? 0.5 * layout.auxiliarySpacing : 0.25;
}

// The face's extent along a horizontal line at height y: where the clearance to the contour runs out.
double HalfWidth(const FaceLayout::Profile& p, double y) {
    double low = 0, high = std::max({p.floorWidth, p.height, p.radius}) + 1;
    for (int i = 0; i < 60; ++i)
        (FaceLayout::Clearance(p, {(low + high) / 2, y}) >= 0 ? low : high) = (low + high) / 2;
    return low;
}

std::string Text(double value, int decimals) {
    return ToText(Round(value, decimals));
}

// The holes near the plane, seen in it; labels for each kind and depth.
void Fill(View& view, const FaceLayout::Layout& layout) {
    const double band = Band(layout);
    // Across in the view from a point of the face.
    const auto across = [&view](Point p) { return view.horizontal ? -p.x : p.y; };
    const auto off = [&view](Point p) { return std::abs((view.horizontal ? p.y : p.x) - view.plane); };
    std::set<std::string> labelled;
    for (const FaceLayout::Hole& h : layout.holes) {
        if (off(h.at) > band + 1e-9) continue;
        Hole s{h.type, {0, across(h.at)}, {h.depth, across(h.bottom)}, h.depth, 90};
        const double drift = std::abs(s.bottom.y - s.collar.y);
        s.angle = drift > 0 ? std::atan2(h.depth, drift) / kDegree : 90;
        view.deepest = std::max(view.deepest, h.depth);
        const std::string text = std::string(FaceLayout::TypeName(h.type)) + " 眼深" + Text(h.depth, 2) +
                                 " m，" + Text(s.angle, 1) + "°";
        if (labelled.insert(text).second) view.labels.push_back({s.bottom, s.bottom, text});
        view.holes.push_back(s);
    }
    for (const Point e : layout.emptyHoles)
        if (off(e) <= band + 1e-9) {
            view.empty.push_back({across(e), layout.emptyHoleDepth, layout.emptyHoleDiameter});
            view.deepest = std::max(view.deepest, layout.emptyHoleDepth);
        }
    if (!view.empty.empty())
        view.labels.push_back({{view.empty.front().depth, view.empty.front().y},
                               {view.empty.front().depth, view.empty.front().y},
                               "空孔 φ" + Text(layout.emptyHoleDiameter * 1000, 0) + " mm，深" +
                                   Text(layout.emptyHoleDepth, 2) + " m"});
    view.deepest = std::max(view.deepest, view.round);
}

} // namespace

std::vector<View> Make(const FaceLayout::Layout& layout, double round) {
    if (!layout.drawable()) return {};
    const FaceLayout::Profile& p = layout.profile;
    // Through the row of cut holes nearest the cut's centre; half way up the face without a cut.
    const bool cut = layout.cutZone.top > layout.cutZone.bottom;
    double row = cut ? (layout.cutZone.bottom + layout.cutZone.top) / 2 : p.height / 2;
    const double centre = row;
    double nearest = INFINITY;
    for (const FaceLayout::Hole& h : layout.holes)
        if (h.type == HoleType::Cut && std::abs(h.at.y - centre) < nearest) {
            nearest = std::abs(h.at.y - centre);
            row = h.at.y;
        }
    View a;
    a.title = cut ? "1–1 剖面（水平，过掏槽）" : "1–1 剖面（水平）";
    a.trace.push_back('1'); // not a literal assigned: MinGW's -O3 takes that for an overlapping copy
    a.horizontal = true;
    a.plane = row;
    const double half = HalfWidth(p, row);
    a.low = -half;
    a.high = half;
    a.round = round;
    a.traceFrom = {-half - 0.25, row};
    a.traceTo = {half + 0.25, row};
    Fill(a, layout);

    View b;
    b.title = "2–2 剖面（竖直，沿隧道中线）";
    b.trace.push_back('2');
    b.horizontal = false;
    b.plane = 0;
    b.low = 0;
    b.high = p.height;
    b.round = round;
    b.traceFrom = {0, -0.25};
    b.traceTo = {0, p.height + 0.2};
    Fill(b, layout);
    return {a, b};
}

void SpreadLabels(View& view, double gap) {
    auto& labels = view.labels;
    std::sort(labels.begin(), labels.end(),
              [](const Label& l, const Label& r) { return l.anchor.y < r.anchor.y; });
    // Upwards from the lowest, each at least a gap above the one before.
    double previous = -INFINITY;
    for (Label& l : labels) {
        l.at = {view.deepest + gap, std::max(l.anchor.y, previous + gap)};
        previous = l.at.y;
    }
    // A column pushed over the top of the excavation comes down as a whole.
    if (labels.empty()) return;
    const double excess = labels.back().at.y - std::max(labels.back().anchor.y, view.high);
    if (excess > 0)
        for (Label& l : labels)
            l.at.y -= excess;
}

} // namespace FaceSection
