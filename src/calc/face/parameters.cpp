/*
 * Condenses a laid-out face into its parameter table. Make walks five kinds in a fixed order (cut,
 * auxiliary, buffer, perimeter, floor) and collects the layout's holes of each kind. A kind with
 * no holes gets no row. For every other kind it fills one row, and it adds that row's holes,
 * charge, cartridges and drilled length to the table's totals. The buffer ring is told apart from
 * the other auxiliary holes only by ring 0. The rows keep this order of kinds.
 */
#include "calc/face/parameters.h"

#include "calc/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FaceParameters {

namespace {

using FaceLayout::Hole;
using FaceLayout::HoleType;

double Length(const Hole& h) {
    // Drilled length along the hole's axis, from its depth square to the face: at 90° it is the
    // depth, and at 60° a 2 m depth gives 2 / 0.866 ≈ 2.31 m.
    return h.depth / std::sin(h.angle * std::acos(-1.0) / 180);
}

// The typical distance to the nearest neighbour in the group: the median, so one close pair does not speak
// for the whole group.
double Spacing(const std::vector<const Hole*>& holes) {
    std::vector<double> nearest;
    for (const Hole* a : holes) {
        double d = std::numeric_limits<double>::infinity();
        for (const Hole* b : holes)
            if (a != b) d = std::min(d, std::hypot(a->at.x - b->at.x, a->at.y - b->at.y));
        // A lone hole finds no neighbour and adds nothing, so a one-hole group returns 0, which
        // the text table shows as a dash.
        if (std::isfinite(d)) nearest.push_back(d);
    }
    if (nearest.empty()) return 0;
    // Only the middle element is put in place, with no full sort; with an even count it is the
    // upper of the two middles, so 0.5, 0.6, 0.7 and 0.8 m give 0.7 m.
    std::nth_element(nearest.begin(), nearest.begin() + nearest.size() / 2, nearest.end());
    return nearest[nearest.size() / 2];
}

} // namespace

Table Make(const FaceLayout::Layout& layout, const FaceLayout::Inputs& in) {
    Table table;
    // Centimetres to metres; this is the burden of the perimeter and floor rows.
    const double burden = in.burdenCm / 100;
    // The buffer ring is an auxiliary ring with a row of its own.
    struct Kind {
        std::string_view group;
        HoleType type;
        bool buffer;
    };
    constexpr Kind kinds[] = {{"cut", HoleType::Cut, false},
                              {"auxiliary", HoleType::Auxiliary, false},
                              {"buffer", HoleType::Auxiliary, true},
                              {"perimeter", HoleType::Perimeter, false},
                              {"floor", HoleType::Floor, false}};
    for (const Kind& kind : kinds) {
        std::vector<const Hole*> holes;
        // An auxiliary hole joins the buffer row only when its ring is 0 and the auxiliary row
        // only otherwise; the other types match by type alone.
        for (const Hole& h : layout.holes)
            if (h.type == kind.type && (h.type != HoleType::Auxiliary || (h.ring == 0) == kind.buffer))
                holes.push_back(&h);
        if (holes.empty()) continue;
        Row row;
        row.group = kind.group;
        row.count = static_cast<int>(holes.size());
        row.spacing = Spacing(holes);
        // Every hole of a group is taken to carry the first hole's charge.
        row.holeCharge = holes.front()->charge;
        // Rounding the quotient to six decimals first keeps a binary tail just above a whole
        // number from adding a cartridge, so 0.45 kg over 0.15 kg cartridges gives 3; no cartridge
        // weight gives 0.
        row.cartridges = in.cartridgeWeight > 0
                             ? static_cast<int>(std::ceil(Round(row.holeCharge / in.cartridgeWeight, 6)))
                             : 0;
        row.firstDelay = row.lastDelay = holes.front()->delay;
        // depth starts at 0 and angle at 90 from the Row defaults, so the loop keeps the deepest
        // hole, the flattest angle and the longest drilled length.
        double longest = 0;
        for (const Hole* h : holes) {
            row.depth = std::max(row.depth, h->depth);
            row.angle = std::min(row.angle, h->angle);
            longest = std::max(longest, Length(*h));
            row.firstDelay = std::min(row.firstDelay, h->delay);
            row.lastDelay = std::max(row.lastDelay, h->delay);
            table.drilled += Length(*h);
        }
        // The longest hole, less its cartridges laid end to end, is what is left for stemming.
        row.stemming = longest - row.cartridges * in.cartridgeLength;
        switch (kind.type) {
        case HoleType::Cut:
            // The first square's first value is its burden; a cut without squares gets 0.
            row.burden = layout.cutDesign.squares.empty() ? 0 : layout.cutDesign.squares.front()[0];
            break;
        case HoleType::Auxiliary:
            row.burden = layout.auxiliarySpacing;
            break;
        case HoleType::Perimeter:
        case HoleType::Floor:
            row.burden = burden;
            break;
        }
        table.holes += row.count;
        table.charge += row.count * row.holeCharge;
        table.cartridges += row.count * row.cartridges;
        table.rows.push_back(row);
    }
    // Empty holes count in the drilled length but not in holes, charge or cartridges.
    table.drilled += layout.emptyHoles.size() * layout.emptyHoleDepth;
    // Rounded to the milligram, so a sum of many products shows no binary tail.
    table.charge = Round(table.charge, 6);
    return table;
}

} // namespace FaceParameters
