/*
 * Tests the fan curve library. ParseFans reads comma- or tab-separated text in UTF-8 or GBK, finds
 * its columns by header name whatever unit is written with them, and groups the rows into fans of
 * named curves of points. FormatFans writes the same text back, FanTable and FansFromTable convert
 * to and from the rows of a table dialog, and LoadFanLibrary and WriteFansFile keep the library in
 * a program folder, starting it from ExampleFans. Each fault yields one message naming its line,
 * and a failed read returns no fans.
 */
#include "io/fan_library.h"
#include "io/program_paths.h"
#include "io/text_codec.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Two curves of four points each, one with the optional columns.
constexpr std::string_view kTwoCurves = "风机,状态,风量(m³/min),全压(Pa),功率(kW)\n"
                                        "甲,高速,1000,3000,100\n"
                                        "甲,高速,1500,2800,110\n"
                                        "甲,低速,500,750,\n"
                                        "甲,高速,2000,2200,115\n"
                                        "甲,低速,750,700,\n"
                                        "甲,高速,2500,1200,118\n"
                                        "甲,低速,1000,550,\n"
                                        "甲,低速,1250,300,\n";

// The rows of the two states are interleaved, yet they form two curves, with 高速 first as it
// appears first. points[3] is the fourth high-speed point.
TEST(FanLibrary, ReadsColumnsInAnyOrderWithUnitsInEitherEncoding) {
    // The GBK header writes units as "(Pa)" after a space, "（m3/min）" in full-width brackets, or
    // leaves them out, and all of these name the same columns.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", std::string(kTwoCurves)},
        {"GBK, tab separated, columns reordered",
         Utf8ToCp936(
             "全压 "
             "(Pa)\t风量（m3/min）\t状态\t功率\t风机\n3000\t1000\t高速\t100\t甲\n2800\t1500\t高速\t110\t甲\n"
             "750\t500\t低速\t\t甲\n2200\t2000\t高速\t115\t甲\n700\t750\t低速\t\t甲\n"
             "1200\t2500\t高速\t118\t甲\n550\t1000\t低速\t\t甲\n300\t1250\t低速\t\t甲\n")},
        {"our own file", FormatFans(ParseFans(kTwoCurves).fans)},
        {"volumes falling, as some sample books print them",
         "风机,状态,风量,全压,功率\n甲,高速,2500,1200,118\n甲,高速,2000,2200,115\n甲,高速,1500,2800,110\n"
         "甲,高速,1000,3000,100\n甲,低速,1250,300,\n甲,低速,1000,550,\n甲,低速,750,700,\n甲,低速,500,750,\n"},
    };
    // In the falling case, points[3].volume must still be 2500, so a curve whose volumes all fall
    // is read in rising order. A curve that goes up and down is refused below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FansRead read = ParseFans(c.bytes);
        ASSERT_EQ(read.error, "");
        ASSERT_EQ(read.fans.size(), 1u);
        const Fan::Fan& fan = read.fans[0];
        EXPECT_EQ(fan.name, "甲");
        ASSERT_EQ(fan.curves.size(), 2u);
        EXPECT_EQ(fan.curves[0].state, "高速");
        EXPECT_EQ(fan.curves[1].state, "低速");
        ASSERT_EQ(fan.curves[0].points.size(), 4u);
        EXPECT_EQ(fan.curves[0].points[3].volume, 2500);
        EXPECT_EQ(fan.curves[0].points[3].pressure, 1200);
        EXPECT_EQ(fan.curves[0].points[3].power, 118);
        // An empty power cell gives a point with no power value, not zero.
        EXPECT_FALSE(fan.curves[1].points[0].power);
        EXPECT_EQ(fan.curves[1].points[3].volume, 1250);
    }
}

TEST(FanLibrary, WritesAndReadsEverythingItHolds) {
    std::vector<Fan::Fan> fans = ExampleFans();
    // A name containing a comma and quotes checks quoting on the way out. The empty curve is
    // filled just below.
    fans.push_back({"乙, \"引号\"", "SDF-No.12.5", "厂家样本第12页", {{"单级", {}}}});
    for (int i = 0; i < 4; ++i)
        fans[1].curves[0].points.push_back({1000.5 + i * 300, 2000.25 - i * 400, 90.0 + i, std::nullopt});
    const FansRead read = ParseFans(FormatFans(fans));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.fans.size(), fans.size());
    for (std::size_t f = 0; f < fans.size(); ++f) {
        EXPECT_EQ(read.fans[f].name, fans[f].name);
        EXPECT_EQ(read.fans[f].model, fans[f].model);
        EXPECT_EQ(read.fans[f].source, fans[f].source);
        ASSERT_EQ(read.fans[f].curves.size(), fans[f].curves.size());
        for (std::size_t c = 0; c < fans[f].curves.size(); ++c) {
            const auto& want = fans[f].curves[c].points;
            const auto& got = read.fans[f].curves[c].points;
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t p = 0; p < want.size(); ++p) {
                EXPECT_EQ(got[p].volume, want[p].volume);
                EXPECT_EQ(got[p].pressure, want[p].pressure);
                EXPECT_EQ(got[p].power, want[p].power);
                EXPECT_EQ(got[p].efficiency, want[p].efficiency);
            }
        }
    }
}

// The line named is the one where the fault shows. A curve with too few points is reported at its
// last row, and a volume equal to the previous one counts as not rising.
TEST(FanLibrary, NamesTheLineOfEachFault) {
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"three points", "风机,状态,风量,全压\n甲,高速,1,4\n甲,高速,2,3\n甲,高速,3,2\n",
         "第4行：甲曲线“高速”只有3个点，至少需要4个"},
        {"volume not rising", "风机,状态,风量,全压\n甲,高速,1,4\n甲,高速,2,3\n甲,高速,2,2\n甲,高速,4,1\n",
         "第4行：甲曲线“高速”第3点的风量未按从小到大排列"},
        {"volume up and down", "风机,状态,风量,全压\n甲,高速,1,4\n甲,高速,3,3\n甲,高速,2,2\n甲,高速,4,1\n",
         "第4行：甲曲线“高速”第3点的风量未按从小到大排列"},
        {"not a number", "风机,状态,风量,全压\n甲,高速,1,4\n甲,高速,2,三\n", "第3行：全压“三”不是数字"},
        {"bad optional number", "风机,状态,风量,全压,效率\n甲,高速,1,4,x\n", "第2行：效率“x”不是数字"},
        {"no name", "风机,状态,风量,全压\n,高速,1,4\n", "第2行：风机名称为空"},
        {"missing column", "风机,状态,风量\n甲,高速,1\n",
         "第1行：表头缺少列“全压”（应有风机、状态、风量、全压，可有功率、效率）"},
        {"column twice", "风机,状态,风量,全压,风量(m3/min)\n", "第1行：列“风量”出现两次"},
        {"not text", "\xFF\xFE\x00\x01", "文件不是UTF-8或GBK编码的文本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FansRead read = ParseFans(c.text);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.fans.empty());
    }
}

// FanTable gives one row per point. Column 4 holds the volume and column 5 the pressure, as the
// edits below show.
TEST(FanLibrary, TheTableDialogsRowsAreNamedFromOne) {
    std::vector<std::vector<std::string>> rows = FanTable(ExampleFans());
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"示例风机", "SDF-示例", "曲线为示意数据，请按厂家样本录入",
                                                 "高速", "1000", "3300", "", "55"}));
    rows.insert(rows.begin() + 2, std::vector<std::string>(kFanTableColumns)); // an empty row is no point
    const FansRead read = FansFromTable(rows);
    ASSERT_EQ(read.error, "");
    // Comparing the formatted text checks every field of every fan at once.
    EXPECT_EQ(FormatFans(read.fans), FormatFans(ExampleFans()));
    rows[4][5] = "高";
    EXPECT_EQ(FansFromTable(rows).error, "第5行：全压“高”不是数字");
    rows[4][5] = "3300";
    // A volume of 900 falls below the earlier points of its curve, so the order check fires.
    rows[4][4] = "900";
    EXPECT_EQ(FansFromTable(rows).error, "第5行：示例风机曲线“高速”第4点的风量未按从小到大排列");
}

TEST(FanLibrary, TheProgramFolderStartsWithTheExampleAndKeepsWhatIsSaved) {
    TempFolder folder;
    // An empty folder yields the example library, and every one of its curves passes CheckCurve,
    // where a false result means no fault.
    const FansRead first = LoadFanLibrary(folder.path());
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.fans.size(), 1u);
    EXPECT_EQ(first.fans[0].name, "示例风机");
    EXPECT_EQ(first.fans[0].source, "曲线为示意数据，请按厂家样本录入");
    for (const Fan::Curve& curve : first.fans[0].curves)
        EXPECT_FALSE(Fan::CheckCurve(curve)) << curve.state;

    std::vector<Fan::Fan> fans = ParseFans(kTwoCurves).fans;
    ASSERT_FALSE(WriteFansFile(FanLibraryPath(folder.path()), fans));
    const FansRead saved = LoadFanLibrary(folder.path());
    ASSERT_EQ(saved.error, "");
    ASSERT_EQ(saved.fans.size(), 1u);
    EXPECT_EQ(saved.fans[0].name, "甲");

    // A broken library is reported, not replaced by the example.
    ASSERT_FALSE(WriteFileAtomically(FanLibraryPath(folder.path()), "风机,状态\n"));
    const FansRead broken = LoadFanLibrary(folder.path());
    EXPECT_NE(broken.error, "");
    EXPECT_TRUE(broken.fans.empty());
}

} // namespace
