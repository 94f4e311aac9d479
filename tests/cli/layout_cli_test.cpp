#include "calc/face_layout.h"
#include "io/program_paths.h"

#include "run_tool.h"

#include "../support/blasting_example.h"
#include "../support/temp_folder.h"

#include <gtest/gtest.h>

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
        RunTool(WorkedExample({"--layout", dxf, "--cut", "parallel", "--delays", "auxiliary1=11"}));
    ASSERT_EQ(r.code, 0) << r.err;

    FaceLayout::Inputs in = FaceLayout::ReadInputs(BlastingWorkedExample());
    in.cut = FaceLayout::CutType::Parallel;
    in.delays = {{"auxiliary1", 11}};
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
    EXPECT_EQ(Numbers(r.out, "maxDelayCharge"), std::vector<double>{33.3}); // ring 1 and perimeter on 11
    for (const char* text :
         {"\"type\": \"wallsAndArch\"", "\"type\": \"cut\"", "\"type\": \"auxiliary\"",
          "\"type\": \"perimeter\"", "\"type\": \"floor\"", "\"time\": 460", "断面面积与轮廓面积相差18.3%"})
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
        WorkedExample({"--cut", "spiral"}),    WorkedExample({"--delays", "cut=21"}),
        WorkedExample({"--delays", "roof=3"}), WorkedExample({"--layout"}),
        {"vibration", "--cut", "wedge"},       {"blasting", "--csv", "-", "--cut", "wedge"},
    };
    for (const auto& args : misuses) {
        const Result r = RunTool(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("tunnelcalc-cli: "), std::string::npos);
    }
}

} // namespace
