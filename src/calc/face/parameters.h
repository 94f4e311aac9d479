#pragma once

#include "calc/face_layout.h"

#include <string>
#include <vector>

// The parameter table of a drill pattern: one row per kind of hole (the buffer ring apart from the other
// auxiliary holes), with the totals.
namespace FaceParameters {

struct Row {
    std::string group; // "cut", "auxiliary", "buffer", "perimeter", "floor"
    int count = 0;
    double spacing = 0; // m, between neighbouring holes
    double burden = 0;  // m, to the free face they break to
    double depth = 0;   // m, the deepest hole of the group, square to the face
    double angle = 90;  // degrees to the face, the flattest of the group
    double holeCharge = 0;
    int cartridges = 0;  // per hole
    double stemming = 0; // m, the hole's length not charged
    int firstDelay = 0, lastDelay = 0;
};

struct Table {
    std::vector<Row> rows;
    int holes = 0;
    double charge = 0; // kg
    int cartridges = 0;
    double drilled = 0; // m of hole, empty holes included
};

Table Make(const FaceLayout::Layout& layout, const FaceLayout::Inputs& in);

} // namespace FaceParameters
