/*
 * Builds one charge per parameter-table row. Each charge copies the row's cartridge count and
 * stemming, and derives its charge length and hole length from them. Only perimeter holes are
 * decoupled, and only when the coefficient is finite and above 1.
 */
#include "calc/face/charging.h"

#include "calc/face/parameter_text.h"

#include <cmath>

namespace FaceCharging {

std::vector<Charge> Make(const FaceParameters::Table& table, const FaceLayout::Layout& layout,
                         const FaceLayout::Inputs& in) {
    std::vector<Charge> charges;
    // A non-finite or non-positive diameter gives 0, so both diameters come out 0; 42 mm becomes
    // 0.042 m.
    const double hole =
        std::isfinite(in.holeDiameterMm) && in.holeDiameterMm > 0 ? in.holeDiameterMm / 1000 : 0;
    for (const FaceParameters::Row& row : table.rows) {
        Charge c;
        c.name = FaceParameterText::KindName(layout, row.group);
        c.holeDiameter = hole;
        c.cartridgeLength = in.cartridgeLength;
        c.cartridges = row.cartridges;
        c.chargeLength = row.cartridges * in.cartridgeLength;
        c.stemming = row.stemming;
        c.holeLength = c.chargeLength + row.stemming;
        // Smooth blasting decouples the perimeter's charge by the calculator's coefficient.
        c.decoupled = FaceParameterText::KindOf(layout, row.group) == FaceLayout::HoleType::Perimeter &&
                      std::isfinite(in.decoupling) && in.decoupling > 1;
        // Without decoupling the divisor is 1, so the cartridge matches the hole's diameter.
        c.decoupling = c.decoupled ? in.decoupling : 1;
        c.cartridgeDiameter = hole / c.decoupling;
        charges.push_back(c);
    }
    return charges;
}

} // namespace FaceCharging
