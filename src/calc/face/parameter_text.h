#pragma once

#include "calc/face/parameters.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parameter table as text, the same in the window and in the DXF: a header, one row per kind of hole,
// the totals. Lengths in metres to the millimetre, charges in kilograms.
namespace FaceParameterText {

inline constexpr std::string_view kTitle = "炮眼参数表";
inline constexpr std::array<std::string_view, 11> kHeader = {
    "炮眼类别",     "眼数",         "间距(m)",     "抵抗线(m)", "眼深(m)",     "角度(°)",
    "单孔药量(kg)", "单孔药卷(卷)", "堵塞长度(m)", "段别",      "药量小计(kg)"};

// The type of the holes a row of the table counts; nullopt when no hole carries the row's key.
std::optional<FaceLayout::HoleType> KindOf(const FaceLayout::Layout& layout, std::string_view group);
// "掏槽眼", …: the name of the kind the holes of a row carry; the row's own key for a kind no hole names.
std::string KindName(const FaceLayout::Layout& layout, std::string_view group);

// Rows of kHeader.size() cells: each kind, then "合计" with the holes and the charge.
std::vector<std::vector<std::string>> Rows(const FaceParameters::Table& table,
                                           const FaceLayout::Layout& layout);

// What the totals row cannot hold: the cartridges and the length drilled, empty holes included.
std::string Summary(const FaceParameters::Table& table);

} // namespace FaceParameterText
