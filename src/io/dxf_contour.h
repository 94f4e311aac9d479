#pragma once

#include "calc/face_layout.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The excavation contour of a tunnel from a CAD drawing (text DXF): one closed LWPOLYLINE (its arcs given
// by bulges), or LINE, ARC and open LWPOLYLINE pieces that meet end to end within a millimetre. Lengths in
// millimetres or metres: $INSUNITS says which, else lines and arcs spreading wider than 100 units are taken
// as millimetres.
namespace DxfContour {

inline constexpr std::size_t kMaxBytes = 16u << 20;
inline constexpr std::size_t kMaxVertices = 100000;

struct Contour {
    std::vector<FaceLayout::Segment> segments; // metres, each starting where the one before ends
    std::string error;                         // why there is none, for the user
};

Contour Read(std::string_view dxf);

// The file's contour as a profile on its floor; nullopt with the message when the file cannot be read or
// holds no usable contour.
std::optional<FaceLayout::Profile> ReadProfile(const std::filesystem::path& file, std::string* error);

} // namespace DxfContour
