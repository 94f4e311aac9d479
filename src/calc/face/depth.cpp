/*
 * Sets depth, bottom point and angle in degrees for every non-cut hole of the layout in one pass,
 * leaving cut holes untouched.
 */
#include "calc/face/depth.h"

#include <cmath>
#include <numbers>

namespace FaceDepth {

namespace {

using FaceLayout::Point;

constexpr double kDegree = std::numbers::pi / 180;

} // namespace

void Set(FaceLayout::Layout& layout, const FaceLayout::Inputs& in) {
    using FaceLayout::HoleType;
    for (FaceLayout::Hole& h : layout.holes) {
        Point out{0, 0};
        switch (h.type) {
        case HoleType::Cut:
            continue;
        case HoleType::Auxiliary:
            h.depth = in.round;
            break;
        case HoleType::Perimeter:
            h.depth = in.round;
            out = FaceLayout::NearestOnOutline(layout.profile, h.at).outward;
            break;
        case HoleType::Floor:
            h.depth = in.round + in.subDrill;
            out = {0, -1};
            break;
        }
        const double lookout = h.type == HoleType::Auxiliary ? 0 : in.lookout;
        h.bottom = {h.at.x + lookout * out.x, h.at.y + lookout * out.y};
        // With no look-out, atan2(depth, 0) gives 90°, square to the face; depth 3 with look-out
        // 0.1 gives about 88.1°.
        h.angle = std::atan2(h.depth, lookout) / kDegree;
    }
}

} // namespace FaceDepth
