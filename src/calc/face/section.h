#pragma once

#include "calc/face_layout.h"

#include <string>
#include <vector>

// Sections along the tunnel axis through the cut, to scale: the holes near the section plane with their
// depths and angles, the face and the round. Each view has its own plane coordinates in metres: x along the
// axis from the face into the rock, y across (up in the vertical section; in the horizontal one, seen from
// above with the advance to the right, the face's right hand side down).
namespace FaceSection {

struct Hole {
    FaceLayout::HoleType type = FaceLayout::HoleType::Cut;
    FaceLayout::Point collar; // on the face, x = 0
    FaceLayout::Point bottom;
    double depth = 0;  // of the hole, square to the face
    double angle = 90; // to the face, as drawn
};

struct EmptyHole {
    double y = 0;
    double depth = 0;
    double diameter = 0;
};

// A text beside the view, with the point it names: one per kind of hole and depth.
struct Label {
    FaceLayout::Point anchor;
    FaceLayout::Point at; // the text's left middle
    std::string text;
};

struct View {
    std::string title; // "1–1 剖面（水平，过掏槽）"
    std::string trace; // "1" or "2": the number at each end of the plane's trace on the front view
    bool horizontal = true;
    double plane = 0;                     // y of a horizontal plane or x of a vertical one, on the face
    double low = 0, high = 0;             // across: the excavation's edges in the plane
    double round = 0;                     // the advance: the next face
    FaceLayout::Point traceFrom, traceTo; // the plane's trace on the front view, a little past the contour
    double deepest = 0;                   // the deepest bottom drawn
    std::vector<Hole> holes;
    std::vector<EmptyHole> empty;
    std::vector<Label> labels;
};

// The horizontal section through the row of cut holes nearest the cut's centre, and the vertical one along
// the tunnel's centre line. `round` is the advance. Nothing for a layout that is not drawable.
std::vector<View> Make(const FaceLayout::Layout& layout, double round);

// The labels' texts moved apart across to at least `gap` (in the view's metres), kept in order, right of
// the deepest bottom by `gap`.
void SpreadLabels(View& view, double gap);

} // namespace FaceSection
