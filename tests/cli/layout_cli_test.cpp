#include "calc/face_layout.h"
#include "io/file_access.h"
#include "io/program_paths.h"

#include "run_tool.h"

#include "../io/fixtures.h"
#include "../support/blasting_example.h"
#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

using Result = ToolResult;

std::vector<std::string> WorkedExample(std::vector<std::string> more, std::string arc = "18") {
    std::vector<std::string> args = {
        "blasting",          "编辑框1_断面面积=60",         "编辑框1_隧道进尺=2",
        "编辑框1_底板长=10", "编辑框1_开挖面外弧长=" + arc, "编辑框2_掏槽眼数量=5"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Every number after "name": in the order printed.
std::vector<double> Numbers(const std::string& json, const std::string& name) {
    std::vector<double> numbers;
    const std::string key = "\"" + name + "\": ";
    for (auto at = json.find(key); at != std::string::npos; at = json.find(key, at + 1))
        numbers.push_back(std::strtod(json.c_str() + at + key.size(), nullptr));
    return numbers;
}

TEST(CliLayout, PrintsThePatternExactlyAndWritesTheDrawing) {
    TempFolder folder;
    const std::string dxf = PathText(folder / Utf8Path("面.dxf"));
    const Result r =
        RunTool(WorkedExample({"--layout", dxf, "--cut", "parallel", "--delays", "auxiliary1=11,buffer=19"}));
    ASSERT_EQ(r.code, 0) << r.err;

    FaceLayout::Inputs in = FaceLayout::ReadInputs(BlastingWorkedExample());
    in.cut = FaceLayout::CutType::Parallel;
    in.delays = {{"auxiliary1", 11}, {"buffer", 19}};
    const FaceLayout::Layout expected = FaceLayout::Build(in);
    // Coordinates read back to the very same doubles: holes first, then the empty hole.
    std::vector<double> xs, ys;
    for (const auto& h : expected.holes) {
        xs.push_back(h.at.x);
        ys.push_back(h.at.y);
    }
    xs.push_back(expected.emptyHoles.at(0).x);
    ys.push_back(expected.emptyHoles.at(0).y);
    EXPECT_EQ(Numbers(r.out, "x"), xs);
    EXPECT_EQ(Numbers(r.out, "y"), ys);
    EXPECT_EQ(Numbers(r.out, "maxDelayCharge"), std::vector<double>{expected.maxDelayCharge});
    std::vector<double> depths;
    for (const auto& h : expected.holes)
        depths.push_back(h.depth);
    depths.push_back(2.2); // the empty hole, as deep as the cut
    const std::vector<double> printed = Numbers(r.out, "depth");
    ASSERT_GE(printed.size(), depths.size());
    EXPECT_EQ(std::vector<double>(printed.begin(), printed.begin() + depths.size()), depths);
    EXPECT_EQ(Numbers(r.out, "diameter").front(), 102); // the front view's; the sections' follow
    EXPECT_EQ(Numbers(r.out, "auxiliarySpacing"), std::vector<double>{expected.auxiliarySpacing});
    EXPECT_EQ(Numbers(r.out, "count").size(), 5u); // a parameter row per kind of hole, the buffer ring's too
    // The buffer ring fires on the number given to it.
    const FaceLayout::Group& buffer = expected.groups.at(expected.groups.size() - 3);
    ASSERT_EQ(buffer.key, "buffer");
    const std::vector<double> delays = Numbers(r.out, "delay");
    EXPECT_EQ(std::count(delays.begin(), delays.end(), 19.0), buffer.holes + 1); // and its row of delays[]
    for (const char* text :
         {"\"type\": \"wallsAndArch\"", "\"type\": \"cut\"", "\"type\": \"auxiliary\"",
          "\"type\": \"perimeter\"", "\"type\": \"floor\"", "断面面积与轮廓面积相差18.3%",
          "\"group\": \"cut\"", "\"delay\": \"1-8\"", "\"cartridges\": 5", "\"group\": \"buffer\""})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    EXPECT_EQ(ReadBytes(folder / Utf8Path("面.dxf")).substr(0, 12), "0\r\nSECTION\r\n");
}

TEST(CliLayout, PatternThatCannotBeDrawnWarnsWritesNothingAndFails) {
    TempFolder folder;
    const Result r = RunTool(WorkedExample({"--layout", (folder / "face.dxf").string()}, "9"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("\"warnings\": [\n      \"开挖面外弧长应大于底板长，无法绘制断面轮廓\""),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("\"holes\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "face.dxf"));
}

TEST(CliLayout, OnlyAskedForAndOnlyForBlasting) {
    EXPECT_EQ(RunTool(WorkedExample({})).out.find("\"layout\""), std::string::npos);
    const std::vector<std::vector<std::string>> misuses = {
        WorkedExample({"--cut", "spiral"}),
        WorkedExample({"--delays", "cut=21"}),
        WorkedExample({"--delays", "roof=3"}),
        WorkedExample({"--layout"}),
        {"vibration", "--cut", "wedge"},
        {"blasting", "--csv", "-", "--cut", "wedge"},
        WorkedExample({"--empty-holes", "0"}),
        WorkedExample({"--empty-holes", "1.5"}),
        WorkedExample({"--empty-holes", "7"}),
        WorkedExample({"--empty-diameter", "30"}),
        WorkedExample({"--empty-diameter", "102mm"}),
        WorkedExample({"--wedge-angle", "80"}),
        WorkedExample({"--wedge-angle", ""}),
        WorkedExample({"--wedge-angle"}),
        {"vibration", "--empty-holes", "2"},
        WorkedExample({"--profile"}),
        WorkedExample({"--profile", ""}),
        WorkedExample({"--profile", "three-centre:R1=5.7,theta1=55,R2=4.2"}), // one missing
        WorkedExample({"--profile", "three-centre:R1=5.7,theta1=55,R2=4.2,wallHeight=1.8,R3=1"}), // unknown
        WorkedExample({"--profile", "three-centre:R1=5.7m,theta1=55,R2=4.2,wallHeight=1.8"}),     // no number
        WorkedExample({"--profile", "three-centre:R1=5.7,theta1=55,R2=4.2,wallHeight=1.8,R1=6"}),
        WorkedExample({"--profile", "three-centre:R1=nan,theta1=55,R2=4.2,wallHeight=1.8"}),
        {"vibration", "--profile", "example"},
        WorkedExample({"--initiation", "nonel"}),
        WorkedExample({"--window", "0"}),
        WorkedExample({"--window", "8ms"}),
        WorkedExample({"--allowed", "0"}),
        WorkedExample({"--allowed", "abc"}),
        WorkedExample({"--allowed"}),
        {"vibration", "--allowed", "10"},
        {"blasting", "--csv", "-", "--initiation", "electronic"},
        WorkedExample({"--class", "0", "--distance", "50"}),
        WorkedExample({"--class", "13", "--distance", "50"}),
        WorkedExample({"--class", "2.5", "--distance", "50"}),
        WorkedExample({"--class", "2", "--distance", "0"}),
        WorkedExample({"--class", "2", "--distance", "-50"}),
        WorkedExample({"--class", "2", "--distance", "50m"}),
        WorkedExample({"--class", "2"}),
        WorkedExample({"--distance", "50"}),
        WorkedExample({"--K", "200"}),
        WorkedExample({"--class", "2", "--distance", "50", "--allowed", "10"}),
        WorkedExample({"--allowed", "10", "--class", "2", "--distance", "50"}),
        WorkedExample({"--class", "2", "--distance", "50", "--rock", "granite"}),
        WorkedExample({"--class", "2", "--distance", "50", "--K", "0"}),
        WorkedExample({"--class", "2", "--distance", "50", "--alpha", "-1.5"}),
        WorkedExample({"--class", "2", "--distance"}),
        {"vibration", "--class", "2", "--distance", "50"},
        WorkedExample({"--min-interval", "0"}),
        WorkedExample({"--min-interval", "2.5"}),
    };
    for (const auto& args : misuses) {
        const Result r = RunTool(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("tunnelcalc-cli: "), std::string::npos);
    }
}

// The cut's own options reach the design: two empty holes pull a longer round, a steeper wedge stays single.
TEST(CliLayout, CutOptionsDesignTheCut) {
    struct Case {
        std::vector<std::string> options;
        std::string round;
        std::string present, absent;
    };
    const Case cases[] = {
        {{"--cut", "parallel"}, "4", "空孔直径不足：本掏槽最大进尺约3.06 m", ""},
        {{"--cut", "parallel", "--empty-holes", "2"}, "4", "\"diameter\": 102", "空孔直径不足"},
        {{"--cut", "parallel", "--empty-diameter", "76"}, "2", "\"diameter\": 76", "空孔直径不足"},
        {{"--wedge-angle", "75"}, "2", "\"group\": \"cut\"", "\"delay\": \"1-2\""},
        {{"--wedge-angle", "55"}, "2", "\"delay\": \"1-2\"", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = WorkedExample(c.options);
        args.push_back("编辑框1_隧道进尺=" + c.round);
        const Result r = RunTool(args);
        SCOPED_TRACE(args.back() + " " + c.options.back());
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(c.present), std::string::npos);
        if (!c.absent.empty()) {
            EXPECT_EQ(r.out.find(c.absent), std::string::npos);
        }
    }
}

// The firing: an allowed charge met by sectors on the millisecond series and by the hole interval with
// electronic detonators, a hole heavier than it named, and edited delays that break the order warned of.
TEST(CliLayout, FiringMeetsTheAllowedChargeAndChecksTheOrder) {
    struct Case {
        std::vector<std::string> options;
        double largest; // the largest windowed charge may not exceed it
        std::string present, absent;
    };
    const Case cases[] = {
        {{"--cut", "wedge"}, 1000, "\"initiation\": \"ms\"", "先于"},
        {{"--allowed", "15"}, 15, "\"parts\": 2", "先于"},
        {{"--initiation", "electronic", "--allowed", "3"}, 3, "\"holeInterval\": ", "先于"},
        {{"--initiation", "electronic", "--allowed", "40", "--min-interval", "7"},
         40,
         "\"holeInterval\": 7,",
         ""},
        {{"--initiation", "electronic", "--allowed", "0.5", "--window", "20"},
         1000,
         "已超过允许单段药量0.5 kg",
         ""},
        {{"--delays", "cut=9,auxiliary=1,perimeter=1,floor=1"}, 1000, "辅助眼第1圈先于掏槽眼第1步起爆", ""},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(WorkedExample(c.options));
        SCOPED_TRACE(c.options.back());
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<double> largest = Numbers(r.out, "maxWindowCharge");
        ASSERT_EQ(largest.size(), 1u);
        EXPECT_LE(largest.front(), c.largest);
        EXPECT_NE(r.out.find(c.present), std::string::npos);
        if (!c.absent.empty()) {
            EXPECT_EQ(r.out.find(c.absent), std::string::npos);
        }
    }
}

// Q允许 from the vibration law: Q = R³ (V/K)^(3/α) with the class's V, rounded down to the hundredth (three
// figures when smaller), K and α the site's or the rock kind's safe end; its source goes with it.
TEST(CliLayout, AllowedChargeFromTheStructureClassAndDistance) {
    struct Case {
        std::vector<std::string> options;
        double allowed;
        std::string source;
    };
    const Case cases[] = {
        // 50³ × (2.5 / 250)^(3/1.5) = 12.5: medium rock's largest K and smallest α.
        {{"--class", "2", "--distance", "50"},
         12.5,
         "\"爆破振动验算：第2类 一般民用建筑物，V = 2.5 cm/s，R = 50 m，K = 250，α = "
         "1.5（K、α按中硬岩石取值范围中偏于"
         "安全的一端）\""},
        // 43.3258 down to the hundredth; the site's own K and α, no note.
        {{"--class", "2", "--distance", "50", "--K", "200", "--alpha", "1.65"},
         43.32,
         "R = 50 m，K = 200，α = 1.65\""},
        // 0.20138 to three figures; hard rock, V 0.9 of the first class.
        {{"--class", "1", "--distance", "30", "--rock", "hard"}, 0.201, "K = 150，α = 1.3（K、α按坚硬岩石"},
        // 41.988: the soft rock's α with the given K.
        {{"--class", "7", "--distance", "20", "--K", "350", "--rock", "soft"}, 41.98, "α = 1.8（α按软岩石"},
        {{"--allowed", "12"}, 12, "\"allowedSource\": \"设计输入\""},
        {{"--cut", "wedge"}, std::nan(""), "\"allowedSource\": null"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(WorkedExample(c.options));
        SCOPED_TRACE(c.options.back());
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<double> allowed = Numbers(r.out, "allowed");
        ASSERT_EQ(allowed.size(), 1u);
        if (std::isnan(c.allowed))
            EXPECT_NE(r.out.find("\"allowed\": null"), std::string::npos);
        else
            EXPECT_EQ(allowed.front(), c.allowed);
        EXPECT_NE(r.out.find(c.source), std::string::npos) << r.out.substr(r.out.find("\"allowed\""), 400);
    }
}

// The blasting report takes the command line's firing, Q允许 from the class and distance with its source.
TEST(CliLayout, ReportNamesWhereTheAllowedChargeCameFrom) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "bpo.docx";
    std::vector<std::string> args = WorkedExample(
        {"--initiation", "electronic", "--class", "2", "--distance", "50", "--report", PathText(file)});
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(RunCli(args, in, out, err, TC_PROGRAM_DIR), 0) << err.str();
    const std::string text = fixture::Text(fixture::Body(fixture::ReadFile(file)));
    for (const std::string shown :
         {"起爆采用数码电子雷管逐孔起爆", "Q允许 = 12.5 kg（爆破振动验算：第2类 一般民用建筑物"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

// The sections along the axis come with the pattern: two views, the empty hole at its diameter in mm as on
// the front view.
TEST(CliLayout, SectionsAreInTheJson) {
    const Result r = RunTool(WorkedExample({"--cut", "parallel"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"section\": ["), std::string::npos);
    EXPECT_NE(r.out.find("1–1 剖面（水平，过掏槽）"), std::string::npos);
    EXPECT_NE(r.out.find("2–2 剖面（竖直，沿隧道中线）"), std::string::npos);
    const std::vector<double> diameters = Numbers(r.out, "diameter");
    ASSERT_GE(diameters.size(), 2u); // the front view's empty hole and a section's that crosses it
    for (const double d : diameters)
        EXPECT_EQ(d, 102);
}

// A real profile carries the pattern: the example arch, an arch by its parameters, and the contour of a CAD
// drawing (here our own drawing of the worked example); a profile that cannot be made draws nothing.
TEST(CliLayout, PatternOnARealProfile) {
    TempFolder folder;
    const std::string own = PathText(folder / Utf8Path("轮廓.dxf")), two = PathText(folder / "two.dxf");
    ASSERT_EQ(RunTool(WorkedExample({"--layout", own})).code, 0);
    const std::string ownBytes = ReadBytes(folder / Utf8Path("轮廓.dxf"));
    const std::string box =
        "0\nLWPOLYLINE\n8\n0\n70\n1\n10\n0\n20\n0\n10\n6\n20\n0\n10\n6\n20\n5\n10\n0\n20\n5\n";
    ASSERT_FALSE(WriteFileAtomically(folder / "two.dxf",
                                     "0\nSECTION\n2\nENTITIES\n" + box + box + "0\nENDSEC\n0\nEOF\n"));
    struct Case {
        std::string profile;
        int code;
        std::vector<std::string> present;
    };
    const Case cases[] = {
        {"example", 0, {"\"kind\": \"threeCentre\"", "\"R1\": 5.7", "\"theta1\": 55", "\"area\": 60.450"}},
        {"three-centre:R1=6,theta1=50,R2=4,wallHeight=2", 0, {"\"R2\": 4", "\"wallHeight\": 2"}},
        {own,
         0,
         {"\"kind\": \"dxf\"", "\"type\": \"contour\"", "\"area\": 50.730", "断面面积与轮廓面积相差18.3%"}},
        {"three-centre:R1=4,theta1=50,R2=6,wallHeight=2", 1, {"拱腰半径不应大于拱顶半径，无法绘制断面轮廓"}},
        {two, 1, {"找到 2 条闭合轮廓，请只保留开挖轮廓线"}},
        {PathText(folder / "missing.dxf"), 1, {"无法读取轮廓文件"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const std::filesystem::path drawing = folder / "face.dxf";
        std::filesystem::remove(drawing);
        const Result r = RunTool(WorkedExample({"--profile", c.profile, "--layout", PathText(drawing)}));
        EXPECT_EQ(r.code, c.code) << r.err;
        for (const std::string& text : c.present)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out.substr(0, 600);
        EXPECT_EQ(std::filesystem::exists(drawing), c.code == 0);
    }
}

} // namespace
