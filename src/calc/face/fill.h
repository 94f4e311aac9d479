#pragma once

#include "calc/face_layout.h"

#include <vector>

// The auxiliary holes: the buffer ring one burden inside the contour, a staggered grid over the whole area
// between the cut and that ring, and holes added where a corner of that area is still farther than the
// grid's own reach from every hole.
namespace FaceFill {

inline constexpr double kReach = 0.8; // of the spacing: no point of the face outside the cut farther away

struct Fill {
    double area = 0;                      // m², between the cut zone and the buffer ring
    double spacing = 0;                   // a, m
    std::vector<FaceLayout::Point> holes; // the buffer ring's first
    int buffer = 0;                       // holes of the buffer ring, one burden inside the contour
    std::vector<double> clearance;        // of each hole to the contour, for the rings
};

// `buffer`: distance of the filled area from the contour (floor included). `spacing` 0 takes a from the
// area and `count`: the ring, the grid and the corner holes together come to about `count`. `fixed`: the
// holes already placed (cut, perimeter, floor), which cover what they reach.
Fill Design(const FaceLayout::Profile& profile, const FaceLayout::Rect& cutZone, double buffer, int count,
            double spacing, const std::vector<FaceLayout::Point>& fixed);

} // namespace FaceFill
