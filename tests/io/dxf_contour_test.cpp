/*
 * Tests reading an excavation contour out of DXF text. Small helpers build the group-code text: a
 * header with an optional $INSUNITS, lines, arcs, and lightweight polylines with bulges.
 * DxfContour::Read turns that text into segments, and FaceProfile::FromContour turns the segments
 * into a profile whose area, floor width and height are checked against hand-computed values. The
 * cases cover a drawing written by FaceLayoutDxf being read back, polylines and loose line-and-arc
 * chains in declared or inferred units, the exact message for each input that holds no single
 * closed contour, and ReadProfile from a file.
 */
#include "io/dxf_contour.h"

#include "calc/face/profile.h"
#include "io/dxf.h"
#include "io/file_access.h"
#include "io/program_paths.h"

#include "../support/blasting_example.h"
#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Seventeen significant digits let any double survive the trip through text, so values such as
// tan(π/6) reach the reader exactly. The stream default of six digits would shift them.
std::string Number(double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

// A text DXF of these entities, with $INSUNITS when `units` is given.
std::string Drawing(const std::string& entities, int units = 0) {
    // The header uses CRLF and codes padded with spaces, while the entity helpers use bare LF and
    // unpadded codes, so every drawing here mixes both forms.
    std::string s = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n";
    // A `units` of 0 writes no $INSUNITS at all. The cases pass 4 for millimetres, 5 for
    // centimetres and 6 for metres.
    if (units) s += "  9\r\n$INSUNITS\r\n 70\r\n" + std::to_string(units) + "\r\n";
    return s + "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + entities +
           "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// A LINE on layer 0, with both z values (codes 30 and 31) written as 0.
std::string Line(double x1, double y1, double x2, double y2) {
    return "0\nLINE\n8\n0\n10\n" + Number(x1) + "\n20\n" + Number(y1) + "\n30\n0\n11\n" + Number(x2) +
           "\n21\n" + Number(y2) + "\n31\n0\n";
}

// An ARC on layer 0, with its start and end angles in degrees under codes 50 and 51. For example,
// Arc(4000, 1500, 4000, 0, 180) runs from (8000, 1500) over the top to (0, 1500).
std::string Arc(double cx, double cy, double r, double from, double to) {
    return "0\nARC\n8\n0\n10\n" + Number(cx) + "\n20\n" + Number(cy) + "\n40\n" + Number(r) + "\n50\n" +
           Number(from) + "\n51\n" + Number(to) + "\n";
}

// x, y and the bulge to the next vertex.
std::string Polyline(const std::vector<std::array<double, 3>>& vertices, bool closed) {
    // Code 90 carries the vertex count, and flag 70 = 1 marks the polyline closed.
    std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(vertices.size()) + "\n70\n" +
                    (closed ? "1" : "0") + "\n";
    for (const auto& [x, y, bulge] : vertices) {
        s += "10\n" + Number(x) + "\n20\n" + Number(y) + "\n";
        // A zero bulge is left out, because a straight segment is the default. A bulge of 1 gives
        // a semicircle and tan(π/6) gives a 120° arc; a negative bulge turns the other way.
        if (bulge != 0) s += "42\n" + Number(bulge) + "\n";
    }
    return s;
}

// 6 m wide, walls 2 m, a semicircle over them, as one closed polyline whose top is a bulge.
std::string ArchPolyline(double unit) {
    // `u` scales metres into drawing units. For example, unit 0.001 gives u = 1000, so the arch is
    // drawn 6000 by 2000 with a 3000 radius.
    const double u = 1 / unit;
    // The bulge of 1 on the vertex (6u, 2u) makes the edge back to (0, 2u) a semicircle of radius
    // 3 m. That gives a height of 2 + 3 = 5 m and an area of 6·2 + π·3²/2 = 12 + 4.5π m².
    return Polyline({{{0, 0, 0}}, {{6 * u, 0, 0}}, {{6 * u, 2 * u, 1}}, {{0, 2 * u, 0}}}, true);
}

// Failures use non-fatal EXPECTs, and a default Profile is returned, so a bad read shows up as
// wrong numbers in the caller rather than stopping the whole loop.
FaceLayout::Profile ProfileOf(const std::string& dxf) {
    const DxfContour::Contour c = DxfContour::Read(dxf);
    EXPECT_EQ(c.error, "");
    std::string error;
    const auto p = FaceProfile::FromContour(c.segments, &error);
    EXPECT_TRUE(p) << error;
    return p.value_or(FaceLayout::Profile{});
}

// Runs once with the profile the worked example derives and once with the highway arch, both drawn
// by FaceLayoutDxf.
TEST(DxfContour, ReadsOurOwnDrawingBack) {
    // The pattern's drawing holds holes, texts and dimensions besides the contour on its own layer.
    FaceLayout::Inputs in = FaceLayout::ReadInputs(BlastingWorkedExample());
    const FaceLayout::Layout derived = FaceLayout::Build(in);
    in.profile = FaceProfile::Make(FaceProfile::TwoLaneHighwayExample(), nullptr);
    const FaceLayout::Layout arch = FaceLayout::Build(in);
    for (const FaceLayout::Layout* l : {&derived, &arch}) {
        ASSERT_TRUE(l->drawable()) << l->error;
        // With a closed frame on another layer, the contour layer's line is the one.
        std::string dxf = FaceLayoutDxf(*l, in);
        // Inserting before the first ENDSEC after "ENTITIES" puts a closed 16000 by 10000 frame on
        // layer 0 inside the entities section. That frame must not be taken in place of the
        // contour.
        dxf.insert(
            dxf.find("0\r\nENDSEC", dxf.find("ENTITIES")),
            Polyline({{{-8000, -1000, 0}}, {{8000, -1000, 0}}, {{8000, 9000, 0}}, {{-8000, 9000, 0}}}, true));
        const FaceLayout::Profile p = ProfileOf(dxf);
        EXPECT_NEAR(p.area, l->profile.area, 1e-6); // written to the micrometre
        EXPECT_NEAR(p.floorWidth, l->profile.floorWidth, 1e-6);
        EXPECT_NEAR(p.height, l->profile.height, 1e-6);
        EXPECT_NEAR(p.outlineLength, l->profile.outlineLength, 1e-6);
    }
}

TEST(DxfContour, ReadsPolylinesAndChainsInEitherUnit) {
    // The millimetre chain has 8 m by 1.5 m walls under a half circle of radius 4, so its area is
    // 12 + 8π and its height is 1.5 + 4 = 5.5.
    const double area = 12 + kPi * 4.5, mmArea = 8 * 1.5 + kPi * 8;
    const std::string mmChain = // 8 m wide under a 4 m radius, in any order and direction, ends 0.5 mm apart
        Arc(4000, 1500, 4000, 0, 180) + Line(0, 1500.5, 0, 0) + Line(8000, 0, 0, 0) +
        Line(8000, 1500, 8000, 0.4);
    // The clockwise case runs its bulge of −1 from (0, 2) to (6, 2), which still bows upward. Its
    // area and height therefore match the counterclockwise arch.
    const struct {
        const char* what;
        std::string dxf;
        double area, width, height;
    } cases[] = {
        {"polyline in metres", Drawing(ArchPolyline(1)), area, 6, 5},
        // A third of a circle over the walls: radius 2√3, the segment's area r²/2·(2π/3 − sin 120°).
        {"polyline with a flatter arch",
         Drawing(Polyline({{{0, 0, 0}}, {{6, 0, 0}}, {{6, 2, std::tan(kPi / 6)}}, {{0, 2, 0}}}, true)),
         12 + 6 * (2 * kPi / 3 - std::sin(2 * kPi / 3)), 6, 2 + std::sqrt(3.0)},
        {"polyline in metres, said so", Drawing(ArchPolyline(1), 6), area, 6, 5},
        {"polyline in millimetres, by its size", Drawing(ArchPolyline(0.001)), area, 6, 5},
        {"polyline in millimetres, said so", Drawing(ArchPolyline(0.001), 4), area, 6, 5},
        {"polyline in centimetres, said so", Drawing(ArchPolyline(0.01), 5), area, 6, 5},
        {"lines and arcs in millimetres", Drawing(mmChain, 4), mmArea, 8, 5.5},
        {"lines and arcs in millimetres, by their size", Drawing(mmChain), mmArea, 8, 5.5},
        {"a clockwise polyline, open but ending where it starts",
         Drawing(Polyline({{{0, 0, 0}}, {{0, 2, -1}}, {{6, 2, 0}}, {{6, 0, 0}}, {{0, 0, 0}}}, false)), area,
         6, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FaceLayout::Profile p = ProfileOf(c.dxf);
        // The tolerance here is in m² and m. It is looser than the 1e-6 used where the file holds
        // micrometre-exact coordinates.
        EXPECT_NEAR(p.area, c.area, 1e-3);
        EXPECT_NEAR(p.floorWidth, c.width, 1e-3);
        EXPECT_NEAR(p.height, c.height, 1e-3);
    }
}

TEST(DxfContour, RefusesWhatHoldsNoSingleContourNamingWhatItFound) {
    // This polyline carries no code 90 count, so only its kMaxVertices + 1 vertices can trip the
    // limit.
    std::string many = "0\nLWPOLYLINE\n8\n0\n70\n1\n";
    // x = i % 1000 and y = i / 1000 lay the points on a grid, so no two vertices coincide.
    for (std::size_t i = 0; i <= DxfContour::kMaxVertices; ++i)
        many += "10\n" + std::to_string(i % 1000) + "\n20\n" + std::to_string(i / 1000) + "\n";
    const struct {
        const char* what;
        std::string dxf, message;
    } cases[] = {
        {"pieces that do not meet",
         Drawing(Line(0, 0, 6, 0) + Line(6, 0, 6, 2) + Line(0, 2, 0, 0) + Arc(3, 2, 3, 0, 90) +
                 Arc(3, 2, 3, 100, 180)),
         "未找到闭合轮廓：文件中有 3 条直线、2 段圆弧，未连成闭合线"},
        {"a chain open by 5 mm",
         Drawing(Line(0, 0, 6000, 0) + Line(6000, 0, 6000, 2000) + Line(0, 2000, 0, 5) +
                     Arc(3000, 2000, 3000, 0, 180),
                 4),
         "未找到闭合轮廓：文件中有 3 条直线、1 段圆弧，未连成闭合线"},
        {"two contours", Drawing(ArchPolyline(1) + ArchPolyline(0.5)),
         "找到 2 条闭合轮廓，请只保留开挖轮廓线"},
        {"nothing drawn", Drawing(""), "未找到闭合轮廓：文件中没有直线、圆弧或多段线"},
        {"an empty file", "", "未找到闭合轮廓：文件中没有直线、圆弧或多段线"},
        {"garbage bytes", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "不是可读的 DXF 文件：第1行应为组码"},
        {"a coordinate that is no number", Drawing("0\nLINE\n10\nabc\n"),
         "不是可读的 DXF 文件：第14行应为数值"},
        {"a coordinate beyond any drawing", Drawing("0\nLINE\n10\n1e300\n"),
         "不是可读的 DXF 文件：第14行应为数值"},
        {"a code without its value", "0\nSECTION\n2", "不是可读的 DXF 文件：第3行之后缺少组值"},
        {"binary DXF", "AutoCAD Binary DXF\r\n\x1a",
         "不能读取二进制 DXF 文件，请在 CAD 中另存为文本（ASCII）DXF"},
        {"too many vertices", Drawing(many), "轮廓顶点超过100000个，不是断面轮廓图"},
        {"over 16 MB", std::string(DxfContour::kMaxBytes + 1, ' '), "轮廓文件超过16 MB，不是断面轮廓图"},
    };
    // Every refusal must also leave `segments` empty, so no partial contour comes back along with
    // the message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DxfContour::Contour contour = DxfContour::Read(c.dxf);
        EXPECT_EQ(contour.error, c.message);
        EXPECT_TRUE(contour.segments.empty());
    }
}

TEST(DxfContour, ReadsAProfileFromAFile) {
    TempFolder folder;
    // A Chinese file name exercises reading through a non-ASCII path.
    const std::filesystem::path file = folder / Utf8Path("开挖轮廓.dxf");
    // A false result from WriteFileAtomically means the write succeeded. The file is a millimetre
    // arch, so it reads back as 12 + 4.5π m².
    ASSERT_FALSE(WriteFileAtomically(file, Drawing(ArchPolyline(0.001), 4)));
    std::string error;
    const auto p = DxfContour::ReadProfile(file, &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->type, FaceLayout::ProfileType::Contour);
    EXPECT_NEAR(p->area, 12 + kPi * 4.5, 1e-6);
    EXPECT_EQ(p->source, PathText(file));
    // A file that cannot be read, and a closed contour with no floor line to stand on.
    EXPECT_FALSE(DxfContour::ReadProfile(folder / "missing.dxf", &error));
    EXPECT_TRUE(error.starts_with("无法读取轮廓文件：")) << error;
    // The two arcs, 0→180 and 180→0, close into a full circle of radius 3. Reading succeeds, but
    // the profile is refused because it has no straight floor.
    ASSERT_FALSE(WriteFileAtomically(file, Drawing(Arc(0, 0, 3, 0, 180) + Arc(0, 0, 3, 180, 0))));
    EXPECT_FALSE(DxfContour::ReadProfile(file, &error));
    EXPECT_EQ(error, "轮廓底部没有水平的底板线，无法布置底板眼");
}

} // namespace
