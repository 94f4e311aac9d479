#pragma once

#include "calc/face/parameters.h"

#include <string>
#include <vector>

// The charging structure of each kind of hole: the cartridges from the bottom of the hole towards its
// collar, the detonator in the bottom cartridge (fired from the bottom), and the stemming in the rest of the
// hole. The perimeter's charge is decoupled: cartridges of the hole's diameter over the decoupling
// coefficient. Lengths in metres.
namespace FaceCharging {

struct Charge {
    std::string name;        // "掏槽眼", …
    double holeLength = 0;   // along the hole
    double holeDiameter = 0; // m
    double cartridgeDiameter = 0;
    double cartridgeLength = 0;
    int cartridges = 0;
    double chargeLength = 0;
    double stemming = 0; // negative when the cartridges do not fit the hole
    bool decoupled = false;
    double decoupling = 1; // hole over cartridge diameter
};

// One per row of the parameter table, in its order.
std::vector<Charge> Make(const FaceParameters::Table& table, const FaceLayout::Layout& layout,
                         const FaceLayout::Inputs& in);

} // namespace FaceCharging
