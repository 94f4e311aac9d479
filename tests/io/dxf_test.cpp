/*
 * Tests writing DXF files. FaceLayoutDxf renders a built blasting layout, with holes as circles on
 * per-kind layers, the contour, dimensions, a parameter table, two sections and per-hole labels,
 * while DxfDrawing is the low-level writer underneath. Where python3 with ezdxf is present,
 * embedded scripts read the written file back through popen and print audits, counts, geometry and
 * per-layer extents, which are compared with text built from the same layout; without ezdxf those
 * tests skip. The other tests split the raw bytes into group-code pairs. They check CP936 text,
 * the labels in firing order, the z of points, layer colours and counts, and the handle seed.
 */
#include "io/dxf.h"

#include "calc/face/firing.h"
#include "calc/face/parameter_text.h"
#include "calc/face/parameters.h"
#include "calc/face/section.h"

#include "io/file_access.h"
#include "io/text_codec.h"

#include "../support/blasting_example.h"
#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>

using namespace FaceLayout;

namespace {

// Debian's ezdxf (installed by scripts/test) reads the file back, audits it and lists what it found
// (it adds the layer Defpoints itself).
constexpr const char* kReader = R"(
import collections, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("audit", len(auditor.errors), len(auditor.fixes))
print("version", doc.dxfversion, doc.header.get("$DWGCODEPAGE"), doc.header.get("$INSUNITS"))
print("layers", " ".join(sorted(l.dxf.name for l in doc.layers)))
msp = doc.modelspace()
# The sections are read apart (the test of their layer).
for (kind, layer), n in sorted(collections.Counter((e.dxftype(), e.dxf.layer) for e in msp if e.dxf.layer != "剖面").items()):
    print(kind, layer, n)
print("radii", " ".join(sorted({"%.3f" % c.dxf.radius for c in msp.query("CIRCLE")})))
for a in msp.query("ARC"):
    print("arc %.3f %.3f %.3f %.6f %.6f" % (a.dxf.center.x, a.dxf.center.y, a.dxf.radius, a.dxf.start_angle, a.dxf.end_angle))
for l in msp.query("LINE"):
    if l.dxf.layer == "轮廓":
        print("line %.3f %.3f %.3f %.3f" % (l.dxf.start.x, l.dxf.start.y, l.dxf.end.x, l.dxf.end.y))
print("styles", " ".join(sorted({t.dxf.style for t in msp.query("TEXT")})), doc.styles.get("HZ").dxf.font)
print("dimensions", " ".join(sorted(t.dxf.text for t in msp.query("TEXT") if t.dxf.layer == "尺寸")))
)";

// std::system returns 0 only when the interpreter exits with status 0, which means the import
// succeeded.
bool HaveEzdxf() {
    return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
}

// What a reading script prints about a file; `more` are further arguments.
std::string RunReader(const char* script, const std::filesystem::path& file, const TempFolder& folder,
                      const std::string& more = "") {
    // The script is rewritten to the same read.py on each call. Both paths are wrapped in single
    // quotes for the shell.
    WriteBytes(folder / "read.py", script);
    // PYTHONIOENCODING=utf-8 makes the Chinese layer names and texts print as UTF-8 whatever the
    // locale is, so they compare byte for byte with the literals here.
    const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + (folder / "read.py").string() +
                                "' '" + file.string() + "'" + more;
    std::string out;
    // If popen fails, or the script exits with an error, the output is empty or partial and the
    // comparisons fail. The exit status is not examined.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string ReadBack(const std::filesystem::path& file, const TempFolder& folder) {
    return RunReader(kReader, file, folder);
}

// For each cut type the whole ezdxf report is compared as one string, so an extra entity, layer or
// audit fix changes the result.
TEST(Dxf, WorkedExampleReadsBackWithItsLayersHolesAndOutline) {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed (scripts/test installs it)";
    struct Case {
        CutType cut;
        const char* emptyCircles;
        const char* radii; // the 102 mm empty hole at its own size
    };
    // Only the parallel cut draws a circle on the empty-hole layer, which also adds its 51.000 mm
    // radius to the sorted set of distinct radii.
    for (const Case c :
         {Case{CutType::Wedge, "", "17.500"}, Case{CutType::Parallel, "CIRCLE 空孔 1\n", "17.500 51.000"}}) {
        Inputs in = ReadInputs(BlastingWorkedExample());
        in.cut = c.cut;
        const Layout layout = Build(in);
        ASSERT_TRUE(layout.drawable());
        // These are hole counts indexed by the integer value of HoleType, which turn into the
        // circle counts expected on the cut and auxiliary layers.
        std::array<int, 4> holes{};
        for (const Hole& h : layout.holes)
            ++holes[static_cast<int>(h.type)];
        const auto n = [&holes](HoleType t) { return std::to_string(holes[static_cast<int>(t)]); };
        // The number of table rows drives the expected counts of ruling lines and cell texts
        // below.
        const std::size_t kinds = FaceParameters::Make(layout, in).rows.size(); // the buffer ring its own
        TempFolder folder;
        ASSERT_FALSE(WriteFileAtomically(folder / "face.dxf", FaceLayoutDxf(layout, in)));
        // Wall height (18 − 5π)/2 m = 1146.018 mm under a 5 m semicircle.
        const std::string expected =
            std::string("audit 0 0\n"
                        "version AC1015 ANSI_936 4\n"
                        "layers 0 Defpoints 剖面 参数表 周边眼 尺寸 底板眼 掏槽眼 段别 空孔 轮廓 辅助眼\n"
                        "ARC 轮廓 1\n"
                        "CIRCLE 周边眼 37\n"
                        "CIRCLE 底板眼 20\n"
                        "CIRCLE 掏槽眼 ") +
            n(HoleType::Cut) + "\n" + c.emptyCircles + "CIRCLE 辅助眼 " + n(HoleType::Auxiliary) +
            "\n"
            // Ruled: a line above the header, below it and below each kind's row and the totals, and 12
            // columns.
            "LINE 参数表 " +
            std::to_string(kinds + 3 + 12) +
            "\n"
            "LINE 尺寸 11\n" // the dimensions and the traces of the two sections
            "LINE 轮廓 3\n"
            "TEXT 参数表 " +
            std::to_string(1 + 11 + 11 * kinds + 3 + 1) + // title, header, the kinds' cells, totals, summary
            "\n"
            "TEXT 尺寸 7\n"
            "TEXT 段别 " +
            std::to_string(layout.holes.size()) +
            "\n"
            "radii " +
            c.radii +
            "\n"
            "arc 0.000 1146.018 5000.000 0.000000 180.000000\n"
            "line -5000.000 0.000 -5000.000 1146.018\n"
            "line 5000.000 1146.018 5000.000 0.000\n"
            "line -5000.000 0.000 5000.000 0.000\n"
            "styles HZ simsun.ttc\n"
            "dimensions 1 1 2 2 墙高 1146 底板宽 B=10000 高 H=6146\n";
        // The script sorts its counts by entity type and then by layer name, leaves out the
        // section layer, and prints radii, arcs and contour lines with three decimals. The
        // expected text must follow that same order and format.
        EXPECT_EQ(ReadBack(folder / "face.dxf", folder), expected);
    }
}

// Each layer's extent, and the texts of the parameter table.
constexpr const char* kExtents = R"(
import collections, sys, ezdxf
msp = ezdxf.readfile(sys.argv[1]).modelspace()
boxes = collections.defaultdict(lambda: [1e300, 1e300, -1e300, -1e300])
def grow(layer, x, y, r=0):
    b = boxes[layer]
    b[:] = [min(b[0], x - r), min(b[1], y - r), max(b[2], x + r), max(b[3], y + r)]
for e in msp:
    kind, layer = e.dxftype(), e.dxf.layer
    if kind == "LINE":
        grow(layer, e.dxf.start.x, e.dxf.start.y); grow(layer, e.dxf.end.x, e.dxf.end.y)
    elif kind == "CIRCLE":
        grow(layer, e.dxf.center.x, e.dxf.center.y, e.dxf.radius)
    elif kind == "ARC":
        for p in e.flattening(10):
            grow(layer, p.x, p.y)
    elif kind == "TEXT":  # a character at most as wide as high
        h, w = e.dxf.height, e.dxf.height * len(e.dxf.text)
        x = e.dxf.align_point.x - w / 2 if e.dxf.halign == 1 else e.dxf.insert.x
        y = e.dxf.align_point.y if e.dxf.halign == 1 else e.dxf.insert.y
        grow(layer, x, y - h); grow(layer, x + w, y + h)
for layer, b in sorted(boxes.items()):
    print("box", layer, " ".join("%.0f" % v for v in b))
for t in msp.query("TEXT"):
    if t.dxf.layer == sys.argv[2]:
        print("text", t.dxf.text)
)";

// clearOf uses strict comparisons, so boxes that only touch at an edge count as overlapping.
struct Box {
    double left, bottom, right, top;
    bool clearOf(const Box& o) const {
        return left > o.right || right < o.left || bottom > o.top || top < o.bottom;
    }
};

// The boxes of the file's layers and the texts of one layer, as ezdxf reads them.
std::pair<std::map<std::string, Box>, std::vector<std::string>>
Extents(const std::filesystem::path& file, std::string_view textLayer, const TempFolder& folder) {
    // The layer whose texts are wanted goes to the script as its second argument.
    const std::string out = RunReader(kExtents, file, folder, " '" + std::string(textLayer) + "'");
    std::map<std::string, Box> boxes;
    std::vector<std::string> texts;
    std::istringstream lines(out);
    // Each line is either "text " followed by a text, or a word, a layer name and four numbers.
    // Any line other than a text line is read as a box.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind;
        if (kind == "text") {
            // Taking the substring from position 5 drops the "text " prefix and keeps any spaces
            // inside the text.
            texts.push_back(line.substr(5));
        } else if (words >> name) {
            Box b{};
            words >> b.left >> b.bottom >> b.right >> b.top;
            boxes[name] = b;
        }
    }
    return {boxes, texts};
}

// The parameter table and the sections stand clear of the drawing and of each other, each on its own layer:
// the table with its header, a row per kind of hole and the totals; the sections with their titles, the
// round and a label per kind and depth.
TEST(Dxf, ParameterTableAndSectionsStandClearOfTheDrawing) {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed (scripts/test installs it)";
    for (const CutType cut : {CutType::Wedge, CutType::Parallel}) {
        SCOPED_TRACE(static_cast<int>(cut));
        Inputs in = ReadInputs(BlastingWorkedExample());
        in.cut = cut;
        const Layout layout = Build(in);
        ASSERT_TRUE(layout.drawable());
        TempFolder folder;
        ASSERT_FALSE(WriteFileAtomically(folder / "face.dxf", FaceLayoutDxf(layout, in)));
        // The script runs twice, once for each text layer. The boxes come from the first run, and
        // the second run supplies only the section texts.
        const auto [boxes, table] = Extents(folder / "face.dxf", kParameterLayer, folder);
        const auto section = Extents(folder / "face.dxf", kSectionLayer, folder).second;
        // The table and the sections must each be clear of every other layer's box, which includes
        // each other's.
        for (const std::string_view own : {kParameterLayer, kSectionLayer}) {
            ASSERT_TRUE(boxes.contains(std::string(own))) << own;
            for (const auto& [name, box] : boxes) {
                if (name == own) continue;
                const Box& b = boxes.at(std::string(own));
                EXPECT_TRUE(b.clearOf(box))
                    << own << " over " << name << ": " << b.left << " " << b.bottom << " " << b.right << " "
                    << b.top << " / " << box.left << " " << box.bottom << " " << box.right << " " << box.top;
            }
        }
        // A title or heading must appear exactly once on its layer, so a duplicated cell fails
        // too.
        const auto has = [](const std::vector<std::string>& texts, std::string_view t) {
            return std::ranges::count(texts, t) == 1;
        };
        EXPECT_TRUE(has(table, "炮眼参数表"));
        for (std::string_view title : FaceParameterText::kHeader)
            EXPECT_TRUE(has(table, title)) << title;
        for (const char* kind : {"掏槽眼", "辅助眼", "周边眼", "底板眼", "合计"})
            EXPECT_TRUE(has(table, kind)) << kind;
        EXPECT_TRUE(has(table, std::to_string(layout.holes.size()))); // the total

        const auto views = FaceSection::Make(layout, in.round);
        ASSERT_EQ(views.size(), 2u);
        for (const FaceSection::View& v : views) {
            EXPECT_TRUE(has(section, v.title)) << v.title;
            for (const FaceSection::Label& l : v.labels)
                EXPECT_GE(std::ranges::count(section, l.text), 1) << l.text;
        }
        // The advance label is expected once in each of the two sections.
        EXPECT_EQ(std::ranges::count(section, "进尺 L=2000"), 2);
    }
}

TEST(Dxf, ChineseIsStoredInCodePage936) {
    DxfDrawing dxf;
    dxf.addLayer("轮廓", 7);
    dxf.text("轮廓", 0, 0, 100, "段别 3");
    const std::string bytes = dxf.bytes();
    EXPECT_NE(bytes.find(Utf8ToCp936("轮廓")), std::string::npos);
    EXPECT_NE(bytes.find(Utf8ToCp936("段别 3")), std::string::npos);
    // CP936 bytes differ from UTF-8 bytes, so finding the UTF-8 form would mean some text was left
    // unconverted.
    EXPECT_EQ(bytes.find("轮廓"), std::string::npos); // no UTF-8 left
    // This is the code page the header declares, which the ezdxf report above reads as
    // $DWGCODEPAGE.
    EXPECT_NE(bytes.find("ANSI_936"), std::string::npos);
}

TEST(Dxf, NothingToDrawGivesNoDrawing) {
    Inputs in = ReadInputs(BlastingWorkedExample());
    // With outlineLength set to 9, the worked example has nothing to draw, and the writer must
    // return an empty string rather than a partial file.
    in.outlineLength = 9;
    EXPECT_EQ(FaceLayoutDxf(Build(in), in), "");
}

// The file's group codes as pairs, in order.
std::vector<std::pair<int, std::string>> GroupCodes(const std::string& bytes) {
    std::vector<std::pair<int, std::string>> pairs;
    std::istringstream in(bytes);
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        pairs.emplace_back(std::stoi(code), value);
    }
    return pairs;
}

// What CAD programs rely on and a forgiving reader would repair silently, checked in the raw file: the z of
// every point right after its y, each layer's colour, the layer count of the table and a handle seed past
// every handle given out.
// With a firing plan each hole is labelled as it fires: its segment, sectors included, or its time.
TEST(Dxf, HolesAreLabelledAsTheyFire) {
    const Inputs in = ReadInputs(BlastingWorkedExample());
    const Layout layout = Build(in);
    ASSERT_TRUE(layout.drawable());
    // The `split` settings keep the default system with allowed = 15. The `electronic` settings
    // pick the electronic system with allowed = 3.
    FaceFiring::Settings split, electronic;
    split.allowed = 15;
    electronic.system = FaceFiring::System::Electronic;
    electronic.allowed = 3;
    // nullptr stands for drawing without a firing plan, where each hole is labelled with its own
    // delay.
    const std::vector<const FaceFiring::Settings*> choices = {nullptr, &split, &electronic};
    for (const FaceFiring::Settings* settings : choices) {
        const FaceFiring::Plan plan = settings ? FaceFiring::Design(layout, *settings) : FaceFiring::Plan{};
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < layout.holes.size(); ++i)
            expected.push_back(!settings               ? std::to_string(layout.holes[i].delay)
                               : plan.segments.empty() ? std::to_string(plan.times[i]) + "ms"
                                                       : std::to_string(plan.segments[i]));
        std::vector<std::string> texts;
        const auto codes = GroupCodes(FaceLayoutDxf(layout, in, settings ? &plan : nullptr));
        // Collects the code-1 string of every TEXT entity, scanning its pairs up to the next code
        // 0.
        for (std::size_t i = 0; i + 1 < codes.size(); ++i)
            if (codes[i] == std::pair<int, std::string>{0, "TEXT"})
                for (std::size_t k = i + 1; k < codes.size() && codes[k].first != 0; ++k)
                    if (codes[k].first == 1) texts.push_back(codes[k].second);
        // std::search requires the labels as one unbroken run in hole order. Other texts may come
        // before or after that run.
        EXPECT_NE(std::search(texts.begin(), texts.end(), expected.begin(), expected.end()), texts.end())
            << (settings ? (plan.segments.empty() ? "electronic" : "sectors") : "group delays");
    }
}

TEST(Dxf, RawFileHasTheGroupCodesCadProgramsExpect) {
    DxfDrawing dxf;
    dxf.addLayer("A", 1);
    dxf.addLayer("B", 5);
    dxf.line("A", 0, 0, 10, 5);
    dxf.arc("B", 1, 2, 3, 0, 90);
    dxf.circle("B", 4, 5, 6);
    dxf.text("A", 0, 0, 2.5, "t", true);
    const auto codes = GroupCodes(dxf.bytes());
    ASSERT_FALSE(codes.empty());

    // A point is an x code from 10 to 18 followed by the y code 10 higher. For example, 10 then 20
    // must be followed by 30, and 11 then 21 by 31.
    for (std::size_t i = 0; i + 2 < codes.size(); ++i) {
        const int code = codes[i].first;
        if (code < 10 || code > 18 || codes[i + 1].first != code + 10) continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(codes[i + 2].first, code + 20) << "a point without its z";
    }
    const auto count = [&](int code, std::string_view value) {
        return std::count(codes.begin(), codes.end(), std::pair<int, std::string>{code, std::string(value)});
    };
    EXPECT_EQ(count(11, "10"), 1); // the line's end point, x
    EXPECT_EQ(count(31, "0"), 2);  // its z, and the centred text's second alignment point's

    std::map<std::string, int> colours;
    int layers = 0;
    int declared = -1;
    unsigned long highest = 0;
    unsigned long seed = 0;
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
        const auto& [code, value] = codes[i];
        // The LAYER table opens as "0 TABLE" then "2 LAYER". Its code 70, found before the next
        // code 0, is the count it declares.
        if (code == 2 && value == "LAYER" && codes[i - 1].second == "TABLE") {
            for (std::size_t k = i; k < codes.size() && !(codes[k].first == 0 && k > i); ++k)
                if (codes[k].first == 70) declared = std::stoi(codes[k].second);
        }
        // Each "0 LAYER" entry is counted, and its colour (code 62) is stored under its name (code
        // 2).
        if (code == 0 && value == "LAYER") {
            ++layers;
            std::string name;
            for (std::size_t k = i + 1; k < codes.size() && codes[k].first != 0; ++k) {
                if (codes[k].first == 2) name = codes[k].second;
                if (codes[k].first == 62) colours[name] = std::stoi(codes[k].second);
            }
        }
        // The seed is read as hexadecimal from the pair that follows $HANDSEED.
        if (code == 9 && value == "$HANDSEED") seed = std::stoul(codes[i + 1].second, nullptr, 16);
        // The value right after $HANDSEED is itself written under code 5, so it is excluded to
        // stop the seed being compared against itself.
        if ((code == 5 || code == 105) && i > 0 && codes[i - 1].second != "$HANDSEED")
            highest = std::max(highest, std::stoul(value, nullptr, 16));
    }
    // Layer 0 appears with colour 7 although only A and B were added, so the writer supplies it.
    EXPECT_EQ(colours, (std::map<std::string, int>{{"0", 7}, {"A", 1}, {"B", 5}}));
    EXPECT_EQ(declared, layers);
    EXPECT_EQ(layers, 3);
    // The seed must lie strictly above every handle given out, so a new handle cannot repeat an
    // existing one.
    EXPECT_GT(seed, highest);
}

} // namespace
