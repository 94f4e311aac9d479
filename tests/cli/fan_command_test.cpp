/*
 * Tests the ventilation calculator's fan options by running the command-line tool in the test's
 * own process. Each test gets a temporary folder holding a fan-curve CSV that the fixture writes
 * before the test body runs. The worked example is run at a chosen tunnel length with the fan
 * options added. The JSON output is flattened to one line and searched for expected fragments. The
 * first test covers a satisfied fan, an undersized fan with its remedy, and a run without --fans;
 * the second checks that every misuse exits with code 2, prints nothing to stdout and gives its
 * reason on stderr.
 */
#include "io/file_access.h"
#include "io/program_paths.h"
#include "run_tool.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// The tool's output on one line, so that members read as written here: a line break and the indent after
// it go.
ToolResult RunOneLine(const std::vector<std::string>& args) {
    ToolResult result = RunTool(args);
    std::string compact;
    // Each newline is dropped along with the spaces that follow it, so "[\n    1,\n    2\n  ]"
    // becomes "[1,2]"; spaces elsewhere, such as after a colon, are kept.
    for (std::size_t i = 0; i < result.out.size(); ++i) {
        if (result.out[i] != '\n') {
            compact += result.out[i];
            continue;
        }
        // The bound check stops the skip at the end of the output when it ends in a newline and
        // spaces.
        while (i + 1 < result.out.size() && result.out[i + 1] == ' ')
            ++i;
    }
    result.out = compact;
    return result;
}

// The worked example of the ventilation window at a given length, with the fan options after it.
std::vector<std::string> Example(std::string_view length, std::vector<std::string> options) {
    std::vector<std::string> args = {"ventilation",
                                     "编辑框1_隧道开挖面积=100",
                                     "编辑框1_隧道开挖进尺=3",
                                     "编辑框1_隧道最大作业人数=50",
                                     "编辑框3_挖机数量=1",
                                     "编辑框3_装载机数量=1",
                                     "编辑框3_自卸车重载数=2",
                                     "编辑框3_自卸空载数=2"};
    // The length is appended after the fixed inputs, and the caller's options come last, after
    // every input.
    args.push_back("编辑框1_隧道通风长度=" + std::string(length));
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

// 甲 is the example fan's high speed; 乙 has 1.2 times its volumes and 1.3 times its pressures.
std::string Fans() {
    std::string csv = "风机,状态,风量(m³/min),全压(Pa),效率(%)\n";
    // Each row is one curve point: volume, total pressure and efficiency, in the order of the
    // header's last three columns; there are nine points.
    const double rows[][3] = {{1000, 3300, 55}, {1400, 3600, 65}, {1600, 3450, 70},
                              {1800, 3500, 74}, {2200, 3150, 80}, {2600, 2600, 82},
                              {3000, 1900, 80}, {3400, 1050, 72}, {3800, 300, 45}};
    for (const auto& r : rows)
        csv += "甲,高速," + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) +
               "\n";
    // Only volume and pressure are scaled, and efficiency is copied unchanged; std::to_string
    // writes six decimals, so 1000 × 1.2 becomes "1200.000000".
    for (const auto& r : rows)
        csv += "乙,单级," + std::to_string(r[0] * 1.2) + "," + std::to_string(r[1] * 1.3) + "," +
               std::to_string(r[2]) + "\n";
    return csv;
}

class FanCommandTest : public testing::Test {
protected:
    // The members are initialised in declaration order, folder, then file, then path, before this
    // body runs, so the CSV goes into the fresh folder; reordering the members would build file
    // from an unconstructed folder. These tests treat a false result from WriteFileAtomically as
    // success.
    FanCommandTest() { EXPECT_FALSE(WriteFileAtomically(file, Fans())); }
    TempFolder folder;
    std::filesystem::path file = folder / "风机.csv";
    std::string path = PathText(file);
};

TEST_F(FanCommandTest, AddsTheCheckedFanAndTheSelectionToTheJson) {
    const ToolResult first = RunOneLine(Example("1000", {"--fans", path}));
    ASSERT_EQ(first.code, 0) << first.err;
    for (const char* expected :
         {"\"fan\": {\"name\": \"甲\",\"state\": \"高速\",\"Q\": 3024.6", "\"satisfied\": true",
          "\"conclusion\": \"满足：", "\"selection\": [{\"name\": \"乙\""})
        EXPECT_NE(first.out.find(expected), std::string::npos) << expected << "\n" << first.out;
    // A satisfied fan gets no remedy member at all.
    EXPECT_EQ(first.out.find("\"remedy\""), std::string::npos);

    // Short of air over 3,000 m: the remedy with the diameter and the fans in series.
    const ToolResult chosen = RunOneLine(
        Example("3000", {"--fans", path, "--fan", "乙", "--state", "单级", "--duct-rating", "5000"}));
    ASSERT_EQ(chosen.code, 0) << chosen.err;
    for (const char* expected :
         {"\"name\": \"乙\",\"state\": \"单级\"", "\"satisfied\": false", "\"remedy\": {\"diameter\": 2.47",
          "\"series\": 5,\"sentence\": \"可将风管直径加大至2.48m"})
        EXPECT_NE(chosen.out.find(expected), std::string::npos) << expected << "\n" << chosen.out;

    // Without --fans nothing of it.
    const ToolResult plain = RunOneLine(Example("1000", {}));
    EXPECT_EQ(plain.out.find("\"fan\""), std::string::npos);
}

TEST_F(FanCommandTest, MisuseExitsTwoWithItsReason) {
    const std::filesystem::path few = folder / "three.csv";
    ASSERT_FALSE(WriteFileAtomically(few, "风机,状态,风量,全压\n丙,高速,1,4\n丙,高速,2,3\n丙,高速,3,2\n"));
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {"three points", Example("1000", {"--fans", PathText(few)}),
         "风机曲线文件 " + PathText(few) + "：第4行：丙曲线“高速”只有3个点，至少需要4个"},
        {"no file", Example("1000", {"--fans", PathText(folder / "none.csv")}), "风机曲线文件 "},
        {"unknown fan", Example("1000", {"--fans", path, "--fan", "丁"}), "风机曲线文件中没有风机“丁”"},
        {"unknown state", Example("1000", {"--fans", path, "--state", "低速"}), "风机“甲”没有运行状态“低速”"},
        {"series 0", Example("1000", {"--fans", path, "--series", "0"}), "串联台数应为1～6的整数。"},
        {"speed 2", Example("1000", {"--fans", path, "--speed", "2"}), "转速比应大于0且不大于1.5。"},
        {"rating -1", Example("1000", {"--fans", path, "--duct-rating", "-1"}),
         "风管额定承压应大于0，不校核时请留空。"},
        {"fan without file", Example("1000", {"--fan", "甲"}),
         "--fan、--state、--series、--speed 和 --duct-rating 须与 --fans 同用"},
        {"no value", Example("1000", {"--fans"}), "--fans 需要一个值"},
        {"another calculator", {"blasting", "--fans", path}, "--fans 等风机选项用于 ventilation 的单次计算"},
        {"a batch",
         {"ventilation", "--csv", "-", "--fans", path},
         "--fans 等风机选项用于 ventilation 的单次计算"},
    };
    // Only the start of stderr is compared, so "no file" checks just the leading words and any
    // text after them may vary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult r = RunOneLine(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("tunnelcalc-cli: " + c.error)) << r.err;
    }
}

} // namespace
