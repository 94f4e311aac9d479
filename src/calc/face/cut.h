#pragma once

#include "calc/face_layout.h"

#include <string>
#include <vector>

// The cut designed from the round: a parallel cut from its empty holes, or a wedge from the angle. Lengths in
// metres, x to the right and y up about the centre of the cut; angles in degrees to the face (90 is
// perpendicular).
namespace FaceCut {

inline constexpr double kDeeper = 0.2; // cut holes are drilled this much deeper than the round
inline constexpr double kDefaultEmptyDiameterMm = 102;
inline constexpr double kDefaultWedgeAngle = 65;
inline constexpr double kMinWedgeAngle = 55;
inline constexpr double kMaxWedgeAngle = 75;
inline constexpr double kWedgeBottomGap = 0.2; // between the bottoms of a pair

struct CutHole {
    FaceLayout::Point at;     // collar
    int step = 1;             // firing order within the cut, from 1
    double depth = 0;         // measured square to the face
    double angle = 90;        // to the face
    FaceLayout::Point bottom; // projected on the face
};

struct EmptyHole {
    FaceLayout::Point at;
    double diameter = 0; // m
    double depth = 0;
};

// One square of a parallel cut: its holes' distance from the opening it breaks to, and the width of the
// opening it leaves.
struct Square {
    double burden = 0;
    double opening = 0;
};

struct Design {
    std::vector<CutHole> holes;
    std::vector<EmptyHole> empty;
    std::vector<Square> squares;   // parallel cut
    double equivalentDiameter = 0; // φ, m
    double maxPull = 0;            // H, m
    double advance = 0;            // what the cut pulls: about 95 % of H
    bool doubleWedge = false;
    double halfWidth = 0; // of the holes' collars about the centre
    double halfHeight = 0;
    std::vector<std::string> warnings;
};

// The largest round a parallel cut pulls with empty holes of equivalent diameter φ (m): Holmberg.
double HolmbergPull(double phi);

struct ParallelInputs {
    double round = 0;             // m
    double emptyDiameter = 0.102; // m
    int emptyHoles = 1;
    double halfZone = 1; // the holes stay within ±halfZone of the centre
};
Design Parallel(const ParallelInputs& in);

struct WedgeInputs {
    double round = 0;
    double angle = kDefaultWedgeAngle;
    int holes = 0;         // the calculator's count; pairs are what is drilled
    double halfZone = 1;   // a single wedge's collars stay within it
    double halfFace = 1;   // a double wedge's collars stay within it
    double halfHeight = 1; // rows of pairs stay within ±halfHeight
};
Design Wedge(const WedgeInputs& in);

} // namespace FaceCut
