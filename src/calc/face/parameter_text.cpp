#include "calc/face/parameter_text.h"

#include "calc/numeric.h"

#include <algorithm>

namespace FaceParameterText {

namespace {

std::string Fixed(double value, int decimals) {
    return ToText(Round(value, decimals));
}

// A spacing or burden the group does not have (a single hole, a wedge's pairs) is no length of 0.
std::string Length(double value) {
    return value > 0 ? Fixed(value, 3) : "—";
}

} // namespace

std::optional<FaceLayout::HoleType> KindOf(const FaceLayout::Layout& layout, std::string_view group) {
    const auto hole = std::find_if(layout.holes.begin(), layout.holes.end(),
                                   [group](const FaceLayout::Hole& h) { return TypeKey(h.type) == group; });
    if (hole == layout.holes.end()) return std::nullopt;
    return hole->type;
}

std::string KindName(const FaceLayout::Layout& layout, std::string_view group) {
    // The buffer ring is the auxiliary ring next to the contour, named as its group is.
    if (group == "buffer")
        return FaceLayout::GroupName({std::string(group), FaceLayout::HoleType::Auxiliary, 0});
    const auto kind = KindOf(layout, group);
    return kind ? std::string(TypeName(*kind)) : std::string(group);
}

std::vector<std::vector<std::string>> Rows(const FaceParameters::Table& table,
                                           const FaceLayout::Layout& layout) {
    std::vector<std::vector<std::string>> rows;
    for (const FaceParameters::Row& r : table.rows) {
        // One delay, or the first and the last of a group fired in steps or rings.
        const std::string delay = r.firstDelay == r.lastDelay
                                      ? std::to_string(r.firstDelay)
                                      : std::to_string(r.firstDelay) + "～" + std::to_string(r.lastDelay);
        rows.push_back({KindName(layout, r.group), std::to_string(r.count), Length(r.spacing),
                        Length(r.burden), Fixed(r.depth, 3), Fixed(r.angle, 1), Fixed(r.holeCharge, 3),
                        std::to_string(r.cartridges), Fixed(r.stemming, 3), delay,
                        Fixed(r.count * r.holeCharge, 3)});
    }
    if (!rows.empty())
        rows.push_back(
            {"合计", std::to_string(table.holes), "", "", "", "", "", "", "", "", Fixed(table.charge, 3)});
    return rows;
}

std::string Summary(const FaceParameters::Table& table) {
    return "药卷共" + std::to_string(table.cartridges) + "卷，钻孔总长" + Fixed(table.drilled, 2) +
           " m（含空孔）";
}

} // namespace FaceParameterText
