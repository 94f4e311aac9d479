/*
 * Writes tunnel-face blast layouts as DXF text in the AC1015 format. DxfDrawing collects layers
 * and entity text without handles. bytes() then writes the header, the tables, the two blocks, the
 * entities and the objects. It numbers layers from kFirstFree and entities after them, and
 * converts the whole text to CP936. FaceLayoutDxf registers every layer first, then draws the
 * outline, the holes with their delay labels and the empty holes. After those come the dimensions,
 * the section traces, the parameter table and the sections, all in millimetres from the layout's
 * metres.
 */
#include "io/dxf.h"

#include "calc/face/parameter_text.h"
#include "calc/face/section.h"
#include "calc/utf8.h"
#include "io/text_codec.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Fixed handles of the tables and objects every drawing has; layers and entities follow from kFirstFree.
enum Handle : int {
    // These fixed handles stay below kFirstFree, where layer 0's handle 0x20 starts; the added
    // layers and then the entities follow.
    kBlockRecordTable = 0x1,
    kLayerTable = 0x2,
    kStyleTable = 0x3,
    kLinetypeTable = 0x5,
    kViewTable = 0x6,
    kUcsTable = 0x7,
    kViewportTable = 0x8,
    kAppIdTable = 0x9,
    kDimStyleTable = 0xA,
    kRootDictionary = 0xC,
    kGroupDictionary = 0xD,
    kByBlock = 0x10,
    kByLayer = 0x11,
    kContinuous = 0x12,
    kStandardStyle = 0x13,
    kChineseStyle = 0x14,
    kAcadAppId = 0x15,
    kStandardDimStyle = 0x16,
    kModelSpaceRecord = 0x17,
    kPaperSpaceRecord = 0x18,
    kModelSpaceBlock = 0x19,
    kModelSpaceEnd = 0x1A,
    kPaperSpaceBlock = 0x1B,
    kPaperSpaceEnd = 0x1C,
    kActiveViewport = 0x1D,
    kFirstFree = 0x20,
};

// SimSun is on every Chinese Windows, so CAD finds the font without asking for a substitute.
constexpr std::string_view kChineseStyleName = "HZ";
constexpr std::string_view kChineseFont = "simsun.ttc";

// Upper-case hex, the form handles take under codes 5, 105, 330 and 350; 26 becomes "1A".
std::string Hex(int handle) {
    std::array<char, 16> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), handle, 16).ptr;
    std::string text(buffer.data(), end);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The shortest text that reads back to the same double, so coordinates keep full precision.
std::string Real(double value) {
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// Accumulates DXF group-code/value pairs, each code and each value on its own CRLF-ended line.
class Codes {
public:
    void add(int code, std::string_view value) {
        m_text += std::to_string(code);
        m_text += "\r\n";
        m_text += value;
        m_text += "\r\n";
    }
    void add(int code, int value) { add(code, std::to_string(value)); }
    void real(int code, double value) { add(code, Real(value)); }
    void handle(int code, int handle) { add(code, Hex(handle)); }
    // A point is x under code, y under code+10 and z = 0 under code+20, so a start point uses 10,
    // 20 and 30.
    void point(int code, double x, double y) {
        real(code, x);
        real(code + 10, y);
        real(code + 20, 0);
    }
    std::string& text() { return m_text; }

private:
    std::string m_text;
};

// Opens a symbol table owned by handle 0 with its entry count under 70; the caller writes the
// records and ENDTAB.
void BeginTable(Codes& c, std::string_view name, int handle, int entries) {
    c.add(0, "TABLE");
    c.add(2, name);
    c.handle(5, handle);
    c.handle(330, 0);
    c.add(100, "AcDbSymbolTable");
    c.add(70, entries);
}

void BeginRecord(Codes& c, std::string_view type, int handle, int table, std::string_view subclass,
                 std::string_view name) {
    c.add(0, type);
    // A DIMSTYLE record carries its handle under code 105 instead of 5.
    c.handle(type == "DIMSTYLE" ? 105 : 5, handle);
    c.handle(330, table);
    c.add(100, "AcDbSymbolTableRecord");
    c.add(100, subclass);
    c.add(2, name);
    c.add(70, 0);
}

// A BLOCK/ENDBLK pair owned by the given block record, on layer 0; paper-space ones carry 67 = 1.
void Block(Codes& c, int begin, int end, int record, std::string_view name, bool paper) {
    const auto head = [&](std::string_view type, int handle, std::string_view subclass) {
        c.add(0, type);
        c.handle(5, handle);
        c.handle(330, record);
        c.add(100, "AcDbEntity");
        if (paper) c.add(67, 1);
        c.add(8, "0");
        c.add(100, subclass);
    };
    head("BLOCK", begin, "AcDbBlockBegin");
    c.add(2, name);
    c.add(70, 0);
    c.point(10, 0, 0);
    c.add(3, name);
    c.add(1, "");
    head("ENDBLK", end, "AcDbBlockEnd");
}

} // namespace

// Layers are written in the order added, after layer 0, and each takes the next handle, from
// kFirstFree + 1 on.
void DxfDrawing::addLayer(std::string_view name, int colour) {
    m_layers.push_back({std::string(name), colour});
}

namespace {

// The head every entity shares, still without handle and owner. bytes() inserts those right after
// the type line, so the type must stay first.
std::string Entity(std::string_view type, std::string_view layer, std::string_view subclass) {
    Codes c;
    c.add(0, type);
    c.add(100, "AcDbEntity");
    c.add(8, layer);
    c.add(100, subclass);
    return std::move(c.text());
}

} // namespace

void DxfDrawing::line(std::string_view layer, double x1, double y1, double x2, double y2) {
    Codes c;
    c.point(10, x1, y1);
    c.point(11, x2, y2);
    m_entities.push_back(Entity("LINE", layer, "AcDbLine") + c.text());
}

// Angles are degrees, the arc running counter-clockwise from fromDegrees to toDegrees; it is a
// circle subclass followed by AcDbArc.
void DxfDrawing::arc(std::string_view layer, double x, double y, double radius, double fromDegrees,
                     double toDegrees) {
    Codes c;
    c.point(10, x, y);
    c.real(40, radius);
    c.add(100, "AcDbArc");
    c.real(50, fromDegrees);
    c.real(51, toDegrees);
    m_entities.push_back(Entity("ARC", layer, "AcDbCircle") + c.text());
}

void DxfDrawing::circle(std::string_view layer, double x, double y, double radius) {
    Codes c;
    c.point(10, x, y);
    c.real(40, radius);
    m_entities.push_back(Entity("CIRCLE", layer, "AcDbCircle") + c.text());
}

// Centred text sets code 72 = 1 and code 73 = 2 and repeats the insertion point as the alignment
// point under code 11; 73 goes after the second AcDbText marker.
void DxfDrawing::text(std::string_view layer, double x, double y, double height, std::string_view text,
                      bool centred) {
    Codes c;
    c.point(10, x, y);
    c.real(40, height);
    c.add(1, text);
    c.add(7, kChineseStyleName);
    if (centred) {
        c.add(72, 1);
        c.point(11, x, y);
    }
    c.add(100, "AcDbText");
    if (centred) c.add(73, 2);
    m_entities.push_back(Entity("TEXT", layer, "AcDbText") + c.text());
}

std::string DxfDrawing::bytes() const {
    // Layer 0 and each added layer hold handles from kFirstFree on, so with 3 layers they use
    // 0x20–0x23 and the first entity gets 0x24. The seed is one past the last entity's handle.
    const int firstEntity = kFirstFree + static_cast<int>(m_layers.size()) + 1;
    const int seed = firstEntity + static_cast<int>(m_entities.size());
    Codes c;
    c.add(0, "SECTION");
    c.add(2, "HEADER");
    c.add(9, "$ACADVER");
    c.add(1, "AC1015");
    c.add(9, "$DWGCODEPAGE");
    // The code page matches the CP936 conversion of the whole text at the end.
    c.add(3, "ANSI_936");
    c.add(9, "$HANDSEED");
    c.handle(5, seed);
    c.add(9, "$INSUNITS");
    c.add(70, 4); // millimetres
    c.add(9, "$MEASUREMENT");
    c.add(70, 1); // metric
    c.add(9, "$TEXTSTYLE");
    c.add(7, kChineseStyleName);
    c.add(0, "ENDSEC");
    c.add(0, "SECTION");
    c.add(2, "CLASSES");
    c.add(0, "ENDSEC");

    c.add(0, "SECTION");
    c.add(2, "TABLES");
    BeginTable(c, "VPORT", kViewportTable, 1);
    BeginRecord(c, "VPORT", kActiveViewport, kViewportTable, "AcDbViewportTableRecord", "*ACTIVE");
    c.add(0, "ENDTAB");
    BeginTable(c, "LTYPE", kLinetypeTable, 3);
    // The three line types a drawing needs, each with zero dash items (73 = 0) and total length 0.
    for (const auto& [handle, name, description] : {std::tuple{kByBlock, "ByBlock", ""},
                                                    {kByLayer, "ByLayer", ""},
                                                    {kContinuous, "Continuous", "Solid line"}}) {
        BeginRecord(c, "LTYPE", handle, kLinetypeTable, "AcDbLinetypeTableRecord", name);
        c.add(3, description);
        c.add(72, 65);
        c.add(73, 0);
        c.real(40, 0);
    }
    c.add(0, "ENDTAB");
    // The count includes layer 0, which is written before the added layers.
    BeginTable(c, "LAYER", kLayerTable, static_cast<int>(m_layers.size()) + 1);
    int handle = kFirstFree;
    // handle is shared: this lambda advances it per layer, and the entity loop later reuses the
    // variable from firstEntity.
    const auto layer = [&](std::string_view name, int colour) {
        BeginRecord(c, "LAYER", handle++, kLayerTable, "AcDbLayerTableRecord", name);
        c.add(62, colour);
        c.add(6, "Continuous");
    };
    layer("0", 7);
    for (const Layer& l : m_layers)
        layer(l.name, l.colour);
    c.add(0, "ENDTAB");
    BeginTable(c, "STYLE", kStyleTable, 2);
    // Two text styles: Standard, and the Chinese style that every TEXT entity and $TEXTSTYLE name.
    for (const auto& [h, name, font] :
         {std::tuple{kStandardStyle, std::string_view("Standard"), std::string_view("txt")},
          {kChineseStyle, kChineseStyleName, kChineseFont}}) {
        BeginRecord(c, "STYLE", h, kStyleTable, "AcDbTextStyleTableRecord", name);
        c.real(40, 0);
        c.real(41, 1);
        c.real(50, 0);
        c.add(71, 0);
        c.real(42, 2.5);
        c.add(3, font);
        c.add(4, "");
    }
    c.add(0, "ENDTAB");
    BeginTable(c, "VIEW", kViewTable, 0);
    c.add(0, "ENDTAB");
    BeginTable(c, "UCS", kUcsTable, 0);
    c.add(0, "ENDTAB");
    BeginTable(c, "APPID", kAppIdTable, 1);
    BeginRecord(c, "APPID", kAcadAppId, kAppIdTable, "AcDbRegAppTableRecord", "ACAD");
    c.add(0, "ENDTAB");
    BeginTable(c, "DIMSTYLE", kDimStyleTable, 1);
    c.add(100, "AcDbDimStyleTable");
    BeginRecord(c, "DIMSTYLE", kStandardDimStyle, kDimStyleTable, "AcDbDimStyleTableRecord", "Standard");
    c.add(0, "ENDTAB");
    // Model and paper space records; the BLOCKS section and every entity's owner refer to these
    // handles.
    BeginTable(c, "BLOCK_RECORD", kBlockRecordTable, 2);
    BeginRecord(c, "BLOCK_RECORD", kModelSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord",
                "*Model_Space");
    BeginRecord(c, "BLOCK_RECORD", kPaperSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord",
                "*Paper_Space");
    c.add(0, "ENDTAB");
    c.add(0, "ENDSEC");

    c.add(0, "SECTION");
    c.add(2, "BLOCKS");
    Block(c, kModelSpaceBlock, kModelSpaceEnd, kModelSpaceRecord, "*Model_Space", false);
    Block(c, kPaperSpaceBlock, kPaperSpaceEnd, kPaperSpaceRecord, "*Paper_Space", true);
    c.add(0, "ENDSEC");

    c.add(0, "SECTION");
    c.add(2, "ENTITIES");
    handle = firstEntity;
    for (const std::string& entity : m_entities) {
        // The handle and the owner go right after the entity's type.
        const std::size_t afterType = entity.find("\r\n", entity.find("\r\n") + 2) + 2;
        c.text() += entity.substr(0, afterType);
        c.handle(5, handle++);
        c.handle(330, kModelSpaceRecord);
        c.text() += entity.substr(afterType);
    }
    c.add(0, "ENDSEC");

    c.add(0, "SECTION");
    c.add(2, "OBJECTS");
    c.add(0, "DICTIONARY");
    c.handle(5, kRootDictionary);
    c.handle(330, 0);
    c.add(100, "AcDbDictionary");
    c.add(281, 1);
    c.add(3, "ACAD_GROUP");
    c.handle(350, kGroupDictionary);
    c.add(0, "DICTIONARY");
    c.handle(5, kGroupDictionary);
    c.handle(330, kRootDictionary);
    c.add(100, "AcDbDictionary");
    c.add(281, 1);
    c.add(0, "ENDSEC");
    c.add(0, "EOF");
    // The whole file goes to CP936 so Chinese layer names and labels match $DWGCODEPAGE.
    return Utf8ToCp936(c.text());
}

namespace {

// About how wide CAD sets a text of SimSun: the Chinese characters square, the others half as wide.
double TextWidth(std::string_view text, double height) {
    // Code points below 0x2E80 count half a height: "B=3000" at height 100 is 6 × 50 = 300.
    double width = 0;
    for (std::size_t i = 0; i < text.size();)
        width += NextCodePoint(text, i) < 0x2E80 ? 0.5 * height : height;
    return width;
}

// Rows of text in ruled cells, the first row the header, its top left corner at (left, top); gives the
// table's bottom.
double TextTable(DxfDrawing& dxf, std::string_view layer, double left, double top,
                 const std::vector<std::vector<std::string>>& rows, double height) {
    // Rows are 2.2 heights tall; each column is its widest cell plus one height of padding on each
    // side.
    const double rowHeight = 2.2 * height, pad = height;
    std::vector<double> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Columns grow to the longest row seen, so a shorter row leaves its later cells empty.
            widths.resize(std::max(widths.size(), row.size()));
            widths[c] = std::max(widths[c], TextWidth(row[c], height) + 2 * pad);
        }
    double right = left;
    for (const double w : widths)
        right += w;
    const double bottom = top - rowHeight * static_cast<double>(rows.size());
    // rows.size() + 1 rules bound the rows: 3 rows give 4 horizontal lines.
    for (std::size_t r = 0; r <= rows.size(); ++r)
        dxf.line(layer, left, top - rowHeight * static_cast<double>(r), right,
                 top - rowHeight * static_cast<double>(r));
    double x = left;
    // Runs one past the last column to draw the right border, then stops before widths is indexed.
    for (std::size_t c = 0; c <= widths.size(); ++c) {
        dxf.line(layer, x, top, x, bottom);
        if (c == widths.size()) break;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (c < rows[r].size() && !rows[r][c].empty())
                dxf.text(layer, x + widths[c] / 2, top - rowHeight * (static_cast<double>(r) + 0.5), height,
                         rows[r][c], true);
        x += widths[c];
    }
    return bottom;
}

// One section with its top left corner at (left, top), millimetres; gives its right edge, labels included.
double Section(DxfDrawing& dxf, FaceSection::View view, double left, double top) {
    using FaceLayout::Point;
    // Metres scale by 1000; kBehind shifts the drawing 0.6 m right, so the face plane's x = 0 lies
    // 600 mm inside left.
    constexpr double mm = 1000, kText = 120, kBehind = 0.6;
    // view is a copy, so spreading its labels leaves the caller's view unchanged.
    FaceSection::SpreadLabels(view, 0.3);
    // 600 mm below the top, plus the view's highest y, leaves room for the title above.
    const double origin = top - 600 - view.high * mm; // y of the plane's 0 across
    const auto line = [&](Point a, Point b) {
        dxf.line(kSectionLayer, left + (a.x + kBehind) * mm, origin + a.y * mm, left + (b.x + kBehind) * mm,
                 origin + b.y * mm);
    };
    dxf.text(kSectionLayer, left, top - 250, 250, view.title);
    const double end = view.deepest + 0.3;
    for (const double y : {view.low, view.high})
        line({-kBehind, y}, {end, y});
    line({0, view.low}, {0, view.high});
    line({view.round, view.low}, {view.round, view.high});
    for (const FaceSection::EmptyHole& e : view.empty) {
        const double h = e.diameter / 2;
        line({0, e.y - h}, {e.depth, e.y - h});
        line({0, e.y + h}, {e.depth, e.y + h});
        line({e.depth, e.y - h}, {e.depth, e.y + h});
    }
    for (const FaceSection::Hole& h : view.holes)
        line(h.collar, h.bottom);
    double right = left + (end + kBehind) * mm;
    // right grows to the end of the widest label, so the next section starts clear of it.
    for (const FaceSection::Label& l : view.labels) {
        line(l.anchor, l.at);
        const double x = left + (l.at.x + kBehind) * mm + 50;
        dxf.text(kSectionLayer, x, origin + l.at.y * mm - kText / 2, kText, l.text);
        right = std::max(right, x + TextWidth(l.text, kText));
    }
    // The round's dimension below.
    const double below = view.low - 0.4;
    line({0, below}, {view.round, below});
    line({0, below - 0.1}, {0, below + 0.1});
    line({view.round, below - 0.1}, {view.round, below + 0.1});
    dxf.text(kSectionLayer, left + (view.round / 2 + kBehind) * mm, origin + (below - 0.3) * mm, 150,
             "进尺 L=" + std::to_string(std::lround(view.round * mm)), true);
    return right;
}

} // namespace

std::string FaceLayoutDxf(const FaceLayout::Layout& layout, const FaceLayout::Inputs& in,
                          const FaceFiring::Plan* firing) {
    using namespace FaceLayout;
    // A layout that cannot be drawn gives empty bytes rather than a drawing.
    if (!layout.drawable()) return {};
    const double holeDiameterMm = in.holeDiameterMm;
    constexpr double mm = 1000;
    constexpr double kTextHeight = 100;
    constexpr std::array<int, 4> colours = {1, 3, 5, 6}; // red, green, blue, magenta by hole type
    DxfDrawing dxf;
    dxf.addLayer(kOutlineLayer, 7);
    // Hole types 0–3 get a layer each, in that order, coloured by colours[type].
    for (int type = 0; type < 4; ++type)
        dxf.addLayer(TypeName(static_cast<HoleType>(type)), colours[type]);
    dxf.addLayer(kEmptyHoleLayer, 8);
    dxf.addLayer(kDelayLayer, 2);
    dxf.addLayer(kDimensionLayer, 4);
    dxf.addLayer(kParameterLayer, 7);
    dxf.addLayer(kSectionLayer, 7);

    const Profile& p = layout.profile;
    for (const Segment& s : p.outline) {
        if (!s.arc) {
            dxf.line(kOutlineLayer, s.start.x * mm, s.start.y * mm, s.end.x * mm, s.end.y * mm);
            continue;
        }
        // DXF arcs run counter-clockwise, so a negative sweep starts at startAngle + sweep. A
        // start of 90° with a sweep of −90° becomes an arc from 0° to 90°.
        const double from = (s.sweep < 0 ? s.startAngle + s.sweep : s.startAngle) * 180 / std::numbers::pi;
        dxf.arc(kOutlineLayer, s.centre.x * mm, s.centre.y * mm, s.radius * mm, from,
                from + std::abs(s.sweep) * 180 / std::numbers::pi);
    }
    const double half = p.floorWidth / 2 * mm;
    dxf.line(kOutlineLayer, -half, 0, half, 0);

    // A zero, negative or non-finite diameter draws the holes at radius 20 mm.
    const double radius = holeDiameterMm > 0 && std::isfinite(holeDiameterMm) ? holeDiameterMm / 2 : 20;
    // The plan's times and segments are the holes', in the same order.
    const bool planned = firing && firing->times.size() == layout.holes.size();
    for (std::size_t i = 0; i < layout.holes.size(); ++i) {
        const Hole& h = layout.holes[i];
        dxf.circle(TypeName(h.type), h.at.x * mm, h.at.y * mm, radius);
        const std::string label = !planned                   ? std::to_string(h.delay)
                                  : firing->segments.empty() ? std::to_string(firing->times[i]) + "ms"
                                                             : std::to_string(firing->segments[i]);
        dxf.text(kDelayLayer, h.at.x * mm + radius + 20, h.at.y * mm + radius + 20, kTextHeight, label);
    }
    // Empty holes at their own, larger diameter.
    const double emptyRadius = layout.emptyHoleDiameter > 0 ? layout.emptyHoleDiameter * mm / 2 : radius;
    for (const Point e : layout.emptyHoles)
        dxf.circle(kEmptyHoleLayer, e.x * mm, e.y * mm, emptyRadius);

    // Dimensions below the floor and to the right of the face, in whole millimetres.
    const auto round = [](double metres) { return std::to_string(std::lround(metres * mm)); };
    // The floor dimension lies 600 mm below the floor, and the height dimension 600 mm beyond the
    // right of the floor.
    const double below = -600, right = half + 600, height = p.height * mm;
    dxf.line(kDimensionLayer, -half, below, half, below);
    dxf.line(kDimensionLayer, -half, below - 100, -half, below + 100);
    dxf.line(kDimensionLayer, half, below - 100, half, below + 100);
    dxf.text(kDimensionLayer, 0, below - 200, 150, "底板宽 B=" + round(p.floorWidth), true);
    dxf.line(kDimensionLayer, right, 0, right, height);
    dxf.line(kDimensionLayer, right - 100, height, right + 100, height);
    dxf.line(kDimensionLayer, right - 100, 0, right + 100, 0);
    dxf.text(kDimensionLayer, right + 150, height / 2, 150, "高 H=" + round(p.height));
    // The wall height dimension is drawn on the left only when the profile has a wall.
    if (p.wallHeight > 0) {
        const double wall = p.wallHeight * mm;
        dxf.line(kDimensionLayer, -half - 600, 0, -half - 600, wall);
        dxf.line(kDimensionLayer, -half - 700, wall, -half - 500, wall);
        dxf.line(kDimensionLayer, -half - 700, 0, -half - 500, 0);
        dxf.text(kDimensionLayer, -half - 750, wall / 2, 150, "墙高 " + round(p.wallHeight), true);
    }

    // Where the sections are taken, numbered at both ends.
    for (const FaceSection::View& v : FaceSection::Make(layout, in.round)) {
        dxf.line(kDimensionLayer, v.traceFrom.x * mm, v.traceFrom.y * mm, v.traceTo.x * mm, v.traceTo.y * mm);
        // Beyond each end, away from the holes.
        const double out = 200;
        for (const double side : {-1.0, 1.0}) {
            const Point end = side < 0 ? v.traceFrom : v.traceTo;
            dxf.text(kDimensionLayer, end.x * mm + (v.horizontal ? side * out : 0),
                     end.y * mm + (v.horizontal ? 0 : side * out), 150, v.trace, true);
        }
    }

    // The parameter table to the right, clear of the height's dimension text.
    const FaceParameters::Table table = FaceParameters::Make(layout, in);
    std::vector<std::vector<std::string>> rows = {
        {FaceParameterText::kHeader.begin(), FaceParameterText::kHeader.end()}};
    for (auto& row : FaceParameterText::Rows(table, layout))
        rows.push_back(std::move(row));
    // 2000 mm past the height dimension line leaves room for its text.
    const double tableLeft = right + 2000;
    dxf.text(kParameterLayer, tableLeft, height + 300, 250, FaceParameterText::kTitle);
    // The table's cells use text height 120, and the summary sits 300 mm below the bottom that
    // TextTable returns.
    const double tableBottom = TextTable(dxf, kParameterLayer, tableLeft, height, rows, 120);
    dxf.text(kParameterLayer, tableLeft, tableBottom - 300, 120, FaceParameterText::Summary(table));

    // The sections side by side below the floor's dimension.
    double left = -half - 1500;
    // Sections go left to right, each 1500 mm past the previous one's right edge including its
    // labels; Make is called again for them.
    for (const FaceSection::View& view : FaceSection::Make(layout, in.round))
        left = Section(dxf, view, left, below - 1000) + 1500;
    return dxf.bytes();
}
