#pragma once

#include "calc/face_layout.h"

// Depth, angle and bottom of every hole but the cut's (which its design sets): auxiliary holes square to the
// face at the round, perimeter holes looking out by the look-out at their bottom, floor holes looking down
// and sub-drilled below the round.
namespace FaceDepth {

void Set(FaceLayout::Layout& layout, const FaceLayout::Inputs& in);

} // namespace FaceDepth
