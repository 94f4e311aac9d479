#pragma once

#include "calc/face/firing.h"
#include "calc/face_layout.h"

#include <string>
#include <string_view>
#include <vector>

// An ASCII DXF drawing for CAD: AutoCAD 2000 (AC1015), millimetres. Texts and names are stored in code
// page 936 and the header says so ($DWGCODEPAGE ANSI_936): that is how CAD programs on Chinese Windows
// write and read drawings of this version, and programs that ignore the header fall back to the system's
// code page, which is 936 there too.
class DxfDrawing {
public:
    // `colour` is an AutoCAD colour index.
    void addLayer(std::string_view name, int colour);
    void line(std::string_view layer, double x1, double y1, double x2, double y2);
    // Counter-clockwise from `fromDegrees` to `toDegrees`.
    void arc(std::string_view layer, double x, double y, double radius, double fromDegrees, double toDegrees);
    void circle(std::string_view layer, double x, double y, double radius);
    // Left-aligned at (x, y), or centred on (x, y).
    void text(std::string_view layer, double x, double y, double height, std::string_view text,
              bool centred = false);

    // The whole file.
    std::string bytes() const;

private:
    struct Layer {
        std::string name;
        int colour = 7;
    };
    std::vector<Layer> m_layers;
    std::vector<std::string> m_entities; // group codes without handles; handles are given out on writing
};

// Layer names of the drill pattern.
inline constexpr std::string_view kOutlineLayer = "轮廓";
inline constexpr std::string_view kDelayLayer = "段别";
inline constexpr std::string_view kDimensionLayer = "尺寸";
inline constexpr std::string_view kEmptyHoleLayer = "空孔";
inline constexpr std::string_view kParameterLayer = "参数表";
inline constexpr std::string_view kSectionLayer = "剖面";

// The drill pattern: the outline as lines and exact arcs, each hole a circle of the drill diameter on its
// group's layer, the delay numbers and the main dimensions as text; to the right of it the parameter table
// as lines and text, below it the sections along the axis. `in` are the inputs the pattern was built from.
// With a firing plan each hole is labelled by the segment or the time (ms) it fires at; without, by its
// group's delay. Nothing to draw gives no drawing.
std::string FaceLayoutDxf(const FaceLayout::Layout& layout, const FaceLayout::Inputs& in,
                          const FaceFiring::Plan* firing = nullptr);
