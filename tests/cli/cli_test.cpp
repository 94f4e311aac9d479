/*
 * Tests the command-line entry RunCli by passing argument vectors and in-memory streams, then
 * checking the exit code and both output texts. A normal run exits 0. Misuse exits 2 with one line
 * on standard error and nothing on standard output. Output or a report that cannot be written
 * exits 1. Calculator runs print JSON with field texts, messages, selections and charts; --ini
 * loads a parameter-file section before the inputs, --csv streams one output record per input
 * record, and --report fills a template found under the program folder. The sitelaw runs fit
 * records read from a CSV file.
 */
#include "cli/calculators.h"
#include "cli/cli.h"
#include "cli/csv.h"
#include "forms/scripted.h"
#include "io/program_paths.h"
#include "io/project_details.h"
#include "io/report.h"
#include "io/text_codec.h"

#include "../io/fixtures.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

namespace {

// The exit code and the complete texts one run wrote to standard output and standard error.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Runs with the program folder "/nonexistent", so no template or parameter file beside the program
// is found; tests that need the shipped templates call RunCli with TC_PROGRAM_DIR themselves.
Result RunTool(std::vector<std::string> args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RunCli(args, in, out, err, "/nonexistent");
    return {code, out.str(), err.str()};
}

// The decoded text of the first string member `name` of a JSON object (a Windows path has its
// backslashes escaped there).
std::string JsonText(std::string_view json, std::string_view name) {
    // Matches the writer's spacing of name, colon, one space and opening quote; a member written
    // without that space is not found.
    std::string start = "\"";
    start.append(name).append("\": \"");
    std::size_t i = json.find(start);
    // A missing member gives a text no path equals, so the comparison fails and the message names
    // the member.
    if (i == std::string_view::npos) return "(no member " + std::string(name) + ")";
    std::string text;
    for (i += start.size(); i < json.size() && json[i] != '"'; ++i)
        text += json[i] == '\\' && i + 1 < json.size() ? json[++i] : json[i];
    return text;
}

// The calculator name comes first, then the field=value inputs; several tests append --report to
// it. The blasting run gives a total charge of 84 and 160个 holes.
const std::vector<std::string> kWorkedExample = {"blasting",           "编辑框1_断面面积=60",
                                                 "编辑框1_隧道进尺=2", "编辑框1_开挖面外弧长=18",
                                                 "编辑框1_底板长=10",  "编辑框2_掏槽眼数量=5"};

TEST(Cli, BlastingWorkedExamplePrintsResultsAndMessage) {
    // Members are found as text with the writer's own spacing, so these expectations contain one
    // space after each colon.
    const Result r = RunTool(kWorkedExample);
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* expected : {"\"编辑框10_总装药量\": \"84\"", "\"编辑框7_辅助眼总装药量\": \"56\"",
                                 "\"编辑框7_辅助眼数量\": \"98\"", "\"编辑框3_计算炸药直径\": \"23mm\"",
                                 "\"编辑框10_断面钻眼总数量\": \"160个\"", "\"计算成功！\"",
                                 "\"limitExceeded\": false", "\"calculator\": \"blasting\""})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    // A second condition on the run: this message text must be absent, in line with limitExceeded
    // being false.
    EXPECT_EQ(r.out.find("超过限值"), std::string::npos);
}

TEST(Cli, WritesInputsInKeyOrderSoTheStoredBurdenWins) {
    // The spacing (key 11) is written before the burden (key 12), whatever the order on the command line.
    const Result r = RunTool({"blasting", "编辑框4_光爆层厚=70", "编辑框4_周边眼间距=60"});
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\"编辑框4_光爆层厚\": \"70\""), std::string::npos);
    // With the spacing alone, the burden is derived from it and shows 75; in the first run the
    // stored 70, written after the spacing, replaced that derived value.
    const Result coupled = RunTool({"blasting", "编辑框4_周边眼间距=60"});
    EXPECT_NE(coupled.out.find("\"编辑框4_光爆层厚\": \"75\""), std::string::npos);
}

TEST(Cli, VentilationPressesTheThreeButtonsInOrder) {
    // The duct length is typed like any other input, so P is there before the demand brings Q供 along;
    // the pressure comes last and sees both.
    const Result r =
        RunTool({"ventilation", "编辑框1_隧道开挖面积=100", "编辑框1_隧道开挖进尺=3",
                 "编辑框1_隧道最大作业人数=50", "编辑框1_隧道通风长度=1000", "编辑框3_挖机数量=1",
                 "编辑框3_装载机数量=1", "编辑框3_自卸车重载数=2", "编辑框3_自卸空载数=2"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The same figures as the calculator's step test; an empty messages array means the run raised
    // no message.
    for (const char* expected : {"\"编辑框3_功率合计\": \"711.36\"", "\"编辑框2_总体选取\": \"2560.896\"",
                                 "\"编辑框4_洞口风机供风量Q供\": \"2978.72\"",
                                 "\"编辑框5_通风总风压\": \"1796.48\"", "\"messages\": []"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

// Each case must exit 2 with nothing on standard output and one line on standard error. Bytes that
// are not UTF-8 are shown as backslash-x escapes, a C1 control as a backslash-u escape, and a line
// break inside an argument as a space.
TEST(Cli, MisuseIsOneLineAndExitCodeTwo) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{}, "没有指定计算器"},
        {{"mining"}, "未知的计算器：mining"},
        {{"blasting", "编辑框1_断面面积"}, "编辑框1_断面面积 中缺少“=”"},
        {{"blasting", "编辑框99=1"}, "未知的字段名：编辑框99"},
        {{"blasting", "编辑框10_总装药量=5"}, "只读字段"},
        {{"blasting", "--bogus"}, "未知的选项：--bogus"},
        {{"blasting", "--csv"}, "--csv 需要"},
        {{"blasting", "--csv", "/nonexistent/cases.csv"}, "无法读取 CSV 文件"},
        {{"blasting", "--ini"}, "--ini 需要"},
        {{"blasting", "--ini", "/nonexistent/pz.ini"}, "/nonexistent/pz.ini"},
        {{"blasting", "--report"}, "--report 需要"},
        {{"blasting", "--csv", "-", "--report", "r.doc"}, "不用于批量计算"},
        {{"blasting", "编辑框1_断面面积=6\xC0\xBC"}, "不是有效的 UTF-8 文本：编辑框1_断面面积=6\\xC0\\xBC"},
        // Control characters are shown, never passed on to the terminal; a line break does not end the line.
        {{"blasting", "编辑\x1B[2J框=1"}, "未知的字段名：编辑\\x1B[2J框"},
        {{"blasting", "编辑\xC2\x9B"
                      "31m\r框=1"},
         "未知的字段名：编辑\\u009B31m\\x0D框"},
        {{"blasting", "编辑\n框=1"}, "未知的字段名：编辑 框"},
        {{"sitelaw", "a\x1B]0;x\x07.csv"}, "a\\x1B]0;x\\x07.csv"},
        {{"blasting", "--ini", "\xED\xA0\x80.ini"}, "不是有效的 UTF-8 文本：\\xED\\xA0\\x80.ini"},
        {{"blasting", "--report", "r.doc", "--project", "业主=某局"}, "未知的工程信息项：业主"},
        {{"blasting", "--report", "r.doc", "--project", "工程名称"}, "缺少“=”"},
        {{"blasting", "--report", "r.doc", "--project"}, "--project 需要"},
        {{"blasting", "--project", "工程名称=大岭"}, "须与 --report 同用"},
        {{"blasting", "--report", "r.doc", "--project", "工程名称=大\xC0\xBC"},
         "不是有效的 UTF-8 文本：工程名称=大\\xC0\\xBC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mentions);
        const Result r = RunTool(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // Exactly one line, even when the argument held a line break.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        // No ESC, CR or BEL byte may pass through to the terminal.
        EXPECT_EQ(r.err.find_first_of("\x1B\r\x07"), std::string::npos) << r.err;
    }
}

// Help goes to standard output with exit 0 and names the calculators; no JSON object is printed.
TEST(Cli, HelpExitsZero) {
    const Result r = RunTool({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("用法："), std::string::npos);
    EXPECT_NE(r.out.find("--ini 文件"), std::string::npos);
    EXPECT_NE(r.out.find("计算器为以下之一：blasting vibration ventilation period。\n"), std::string::npos);
    EXPECT_EQ(r.out.find('{'), std::string::npos);
}

// The worked example in section "2.3" of a parameter file.
class CliIni : public testing::Test {
protected:
    // Declared before ini, so the folder already exists when ini is initialised from its path.
    TempFolder folder;
    std::string ini = (folder / "pz.ini").string();
    // Writes section "2.3" with CRLF line endings and numbered keys 1 to 15; the numbers are the
    // inputs' keys, as with 11 for the spacing and 12 for the burden.
    void SetUp() override {
        WriteBytes(folder / "pz.ini",
                   "[2.3]\r\n1=60\r\n2=2\r\n3=18\r\n4=10\r\n5=0.7\r\n6=5\r\n7=0.35\r\n8=0.3\r\n"
                   "9=1.5\r\n10=35\r\n11=50\r\n12=62.5\r\n13=0.15\r\n14=50\r\n15=0.35\r\n");
    }
};

TEST_F(CliIni, LoadsTheSectionBeforeTheInputs) {
    // Loaded from the file alone, the run reproduces the command-line worked example's total of
    // 84.
    const Result loaded = RunTool({"blasting", "--ini", ini});
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("\"编辑框10_总装药量\": \"84\""), std::string::npos) << loaded.out;

    // The area is given before --ini on the command line yet wins: the section is loaded first and
    // the inputs are written over it.
    const Result overridden = RunTool({"blasting", "编辑框1_断面面积=10", "--ini", ini});
    ASSERT_EQ(overridden.code, 0) << overridden.err;
    EXPECT_NE(overridden.out.find("\"编辑框1_断面面积\": \"10\""), std::string::npos);
}

TEST_F(CliIni, LoadsBeforeEachRowOfABatch) {
    // The section is loaded again before each record, so the second record with area 10 gives -15,
    // as it does in a batch without --ini, rather than something carried over from the first.
    const Result r = RunTool({"blasting", "--ini", ini, "--csv", "-"}, "编辑框1_断面面积\n60\n10\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const CsvParse parsed = ParseCsv(r.out);
    ASSERT_EQ(parsed.rows.size(), 3u);
    const CsvRow& header = parsed.rows[0];
    const auto area = std::find(header.begin(), header.end(), "编辑框1_断面面积") - header.begin();
    const auto holes = std::find(header.begin(), header.end(), "编辑框10_断面钻眼总数量") - header.begin();
    const auto auxCharge = std::find(header.begin(), header.end(), "编辑框7_辅助眼总装药量") - header.begin();
    EXPECT_EQ(parsed.rows[1][area], "60");
    EXPECT_EQ(parsed.rows[1][holes], "160个");
    EXPECT_EQ(parsed.rows[2][auxCharge], "-15");

    // A parameter file that cannot be read ends the batch before any record is printed, with exit
    // 2 and the path in the message.
    const Result missing =
        RunTool({"blasting", "--ini", ini + ".none", "--csv", "-"}, "编辑框1_断面面积\n60\n");
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find(ini + ".none"), std::string::npos);
}

// Colours come out as [r, g, b]; spacing is the writer's, so it is squeezed out before matching.
std::string Squeezed(std::string text) {
    // Removes every space and line break, including those inside texts, so expected texts are
    // written without them as well.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

// The report's project details come from the file's section 工程信息, each --project over it, and the
// calculator's own section is loaded as before.
TEST_F(CliIni, ReportTakesTheProjectDetailsOfTheIniWithEachProjectOverIt) {
    // Appended in binary as CP936 bytes, so the file holds the section written in SetUp followed
    // by this one in that code page.
    std::ofstream(folder / "pz.ini", std::ios::app | std::ios::binary)
        << Utf8ToCp936("[工程信息]\r\n工程名称=大岭隧道工程\r\n隧道名称=大岭隧道\r\n计算=张三\r\n"
                       "计算日期=2026年11月28日\r\n文件编号=DL-017\r\n");
    const std::filesystem::path file = folder / "r.doc";
    std::istringstream in;
    std::ostringstream out, err;
    // Each --project overrides the file for its field: an empty text clears the field, and a field
    // the file lacks is added.
    ASSERT_EQ(RunCli({"blasting", "--ini", ini, "--report", PathText(file), "--project", "计算=李四",
                      "--project", "审核=王五", "--project", "隧道名称=", "--project", "版本=C"},
                     in, out, err, TC_PROGRAM_DIR),
              0)
        << err.str();
    // Squeezed: the template's indentation goes.
    const std::string text = Squeezed(fixture::Text(fixture::Body(fixture::ReadFile(file))));
    for (const char* shown : {"工程名称：大岭隧道工程隧道名称：起止里程：", "计算日期：2026年11月28日",
                              "文件编号：DL-017版本：C", "计算李四2026年11月28日", "审核王五", "160个"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // The file's value for the overridden field must appear nowhere in the report.
    EXPECT_EQ(text.find("张三"), std::string::npos);
    // Every page's header: the project, the number and the revision.
    const std::string header =
        Squeezed(fixture::Text(fixture::Part(fixture::ReadFile(file), "word/header1.xml")));
    EXPECT_NE(header.find("大岭隧道工程文件编号：DL-017　版本：C"), std::string::npos) << header;
}

// Indexes are clamped as stored selections are: 99 selects the last class, while -7 selects none,
// leaving an empty range text and no verdict, black on light grey.
TEST(Cli, VibrationChoosesTheClassAsTheUserWouldAndPrintsTheVerdict) {
    const struct {
        const char* choice;
        const char* range;
        const char* evaluation;
        // The band choice used by every case that does not give its own.
        const char* band = "组合框5_频段=1";
    } cases[] = {
        {"组合框5=6", R"("编辑框5_规范临界值":"≤12～15cm/s")",
         R"("evaluation":{"text":"振速符合要求，验算通过！","textColour":[0,255,0],"background":[0,0,255]})"},
        {"组合框5=99", R"("编辑框5_规范临界值":"≤8.0～10.0cm/s")",
         R"("evaluation":{"text":"振速符合要求，验算通过！","textColour":[0,255,0],"background":[0,0,255]})"},
        {"组合框5=1", R"("编辑框5_规范临界值":"2.0～2.5cm/s")",
         R"("textColour":[255,0,0],"background":[0,0,0]})"},
        {"组合框5=-7", R"("编辑框5_规范临界值":"")",
         R"("evaluation":{"text":"","textColour":[0,0,0],"background":[192,192,192]})"},
        // The band, kept by no parameter file, is applied too: 5.66 cm/s passes above 50 Hz only.
        {"组合框5=10", R"("编辑框5_规范临界值":"≤4.0～5.0cm/s")",
         R"("textColour":[255,0,0],"background":[0,0,0]})"},
        {"组合框5=10", R"("编辑框5_规范临界值":"≤5.0～7.0cm/s")",
         R"("evaluation":{"text":"振速符合要求，验算通过！","textColour":[0,255,0],"background":[0,0,255]})",
         "组合框5_频段=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // The inputs of the vibration worked row, so every case shows 5.66 cm/s and only the class
        // and band change the verdict.
        const Result r = RunTool({"vibration", "编辑框5_炸药总量=100", "编辑框5_距离R=50",
                                  "编辑框5_系数K=200", "编辑框5_衰减系数=1.5", c.choice, c.band});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string out = Squeezed(r.out);
        for (const char* expected : {R"("编辑框5_求振动速度":"5.66")", c.range, c.evaluation})
            EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }
}

// With no inputs the run asks for them in black text; no class is selected (-1) and the band list
// keeps index 1.
TEST(Cli, VibrationWithoutInputsAsksForThem) {
    const Result r = RunTool({"vibration"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(Squeezed(r.out).find(R"("text":"请输入爆破参数！","textColour":[0,0,0])"), std::string::npos)
        << r.out;
    EXPECT_NE(Squeezed(r.out).find(R"("selections":{"组合框5":-1,"组合框5_频段":1})"), std::string::npos)
        << r.out;
}

TEST(Cli, CsvBatchOneRowPerCase) {
    const std::string csv =
        "编辑框1_断面面积,编辑框1_隧道进尺,编辑框1_开挖面外弧长,编辑框1_底板长,编辑框2_掏槽眼数量\r\n"
        "60,2,18,10,5\r\n"
        "10,2,18,10,5\n"
        "60,2,18,10,\n";
    const Result r = RunTool({"blasting", "--csv", "-"}, csv);
    ASSERT_EQ(r.code, 0) << r.err;
    const CsvParse parsed = ParseCsv(r.out);
    ASSERT_EQ(parsed.rows.size(), 4u);
    const CsvRow& header = parsed.rows[0];
    // The five input columns followed by the calculator's sixteen output columns.
    ASSERT_EQ(header.size(), 5u + 16u);
    const auto column = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    EXPECT_EQ(parsed.rows[1][column("编辑框10_断面钻眼总数量")], "160个");
    EXPECT_EQ(parsed.rows[2][column("编辑框7_辅助眼总装药量")], "-15");
    // A present column is written even when its cell is empty.
    EXPECT_EQ(parsed.rows[3][column("编辑框6_掏槽眼数量")], "");
    // The empty input cell is written back empty as well.
    EXPECT_EQ(parsed.rows[3][column("编辑框2_掏槽眼数量")], "");
}

// A batch streams, so the rows before a faulty one are already out; the fault is named with its line.
TEST(Cli, CsvMisuseNamesTheLineAndStopsThere) {
    const std::string area = "编辑框1_断面面积";
    std::string wide;
    // 1001 copies of one name: the width is checked before duplicates, so the message is about the
    // column count.
    for (int c = 0; c < 1001; ++c)
        wide += (c ? "," : "") + area;
    const struct {
        const char* what;
        std::string csv;
        std::vector<const char*> mentions;
        std::size_t recordsOut; // header included
    } cases[] = {
        {"short record after blank lines",
         area + ",编辑框1_隧道进尺\n\n60,2\r\n\r\n60\n",
         {"第 5 行", "该行有 1 格，表头有 2 格"},
         2},
        {"record over 1 MB",
         area + "\n1\n" + std::string(CsvReader::kLongestRecord + 1, '7') + "\n",
         {"第 3 行", "该行超过 1 MB"},
         2},
        {"endless cell",
         area + "\n\"" + std::string(CsvReader::kLongestRecord + 1, '\0'),
         {"第 2 行", "1 MB"},
         1},
        {"header over 1000 columns", wide + "\n", {"第 1 行", "表头有 1001 列"}, 0},
        {"duplicate column",
         "\n" + area + ",编辑框1_隧道进尺," + area + "\n60,2,60\n",
         {"第 2 行", "编辑框1_断面面积 出现了两次"},
         0},
        {"unterminated quote", area + "\n\"60\n", {"第 2 行", "没有结束的引号"}, 1},
        {"empty input", "", {"没有表头行"}, 0},
        {"read-only column", "编辑框10_总装药量\n1\n", {"只读字段"}, 0},
        {"cell not UTF-8",
         area + "\n60\n\"6\xF4\x90\x80\x80\"\n",
         {"第 3 行", "第 1 格不是有效的 UTF-8 文本：6\\xF4\\x90\\x80\\x80"},
         2},
        {"escape sequence in the header", "编辑框\x1B[1A1\n1\n", {"未知的字段名：编辑框\\x1B[1A1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = RunTool({"blasting", "--csv", "-"}, c.csv);
        EXPECT_EQ(r.code, 2);
        for (const char* mention : c.mentions)
            EXPECT_NE(r.err.find(mention), std::string::npos) << mention << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
        // ParseCsv of what was written counts the records streamed before the error; 0 means the
        // header was refused before anything was printed.
        EXPECT_EQ(ParseCsv(r.out).rows.size(), c.recordsOut);
    }
}

// Reading a folder as the CSV is misuse with a message of its own.
TEST(Cli, CsvOnAFolderSaysItIsAFolder) {
    TempFolder folder;
    const Result r = RunTool({"blasting", "--csv", PathText(folder.path())});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("是一个文件夹"), std::string::npos) << r.err;
}

TEST(Cli, ReportIsWrittenFromTheTemplateBesideTheProgram) {
    // The name holds the process id, a space and non-ASCII text, so concurrent runs use different
    // files and the path conversion is exercised.
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                       Utf8Path("tc-cli-" + std::to_string(::getpid()) + " 计算书.doc");
    std::vector<std::string> args = kWorkedExample;
    args.insert(args.end(), {"--report", PathText(file)});
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(RunCli(args, in, out, err, TC_PROGRAM_DIR), 0) << err.str();
    // The JSON gives the report path exactly as it was passed.
    EXPECT_EQ(JsonText(out.str(), "report"), PathText(file)) << out.str();
    const std::string bytes = fixture::ReadFile(file);
    // Removed before the checks below, so a failing expectation does not leave the file behind.
    std::filesystem::remove(file);
    const std::string text = fixture::Text(fixture::Body(bytes));
    EXPECT_NE(text.find("160个"), std::string::npos);
    // No field name may remain in the filled document.
    EXPECT_EQ(text.find("编辑框"), std::string::npos);
}

// A stream that takes `room` bytes and then fails like a full disk.
class FullDisk : public std::streambuf {
public:
    // room is the total number of bytes the stream accepts over its whole life.
    explicit FullDisk(std::size_t room) : m_room(room) {}
    // Bytes accepted so far; it never exceeds m_room, so the subtraction in xsputn cannot wrap.
    std::size_t written = 0;

protected:
    // An EOF argument is a flush request and reports success; single characters go through xsputn,
    // so both paths share the same room.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    // Takes as much as still fits and returns the short count; errno is set to ENOSPC so that the
    // tool's message can name that error.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        const auto taken = std::min<std::size_t>(static_cast<std::size_t>(n), m_room - written);
        written += taken;
        if (taken < static_cast<std::size_t>(n)) errno = ENOSPC;
        return static_cast<std::streamsize>(taken);
    }

private:
    std::size_t m_room;
};

TEST(Cli, OutputThatCannotBeWrittenIsExitCodeOne) {
    std::string batch = "编辑框1_断面面积\n";
    for (int row = 0; row < 2000; ++row)
        batch += "60\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {"help", {"--help"}, ""},
        {"single run", kWorkedExample, ""},
        {"batch", {"blasting", "--csv", "-"}, batch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 100 bytes is far less than the help, a single run or 2000 batch records produce, so each
        // case fails while writing, and the batch fails while streaming.
        FullDisk disk(100);
        std::ostream out(&disk);
        std::istringstream in(c.input);
        std::ostringstream err;
        EXPECT_EQ(RunCli(c.args, in, out, err, "/nonexistent"), 1);
        // Exactly one line naming standard output and the system's text for ENOSPC.
        EXPECT_EQ(err.str(),
                  "tunnelcalc-cli: 写入标准输出失败：" + std::generic_category().message(ENOSPC) + "\n");
    }
}

// Devices, pipes and shell redirection as on POSIX systems.
#ifndef _WIN32
TEST(Cli, ProgramOnAFullDeviceExitsOneWithItsMessage) {
    // Skipped where no always-full device exists.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TempFolder folder;
    const std::string program = std::string(TC_PROGRAM_DIR) + "/tunnelcalc-cli";
    // Run through the shell so that standard output is the full device and standard error goes to
    // a file in the test folder.
    for (const std::string args : {"--help", "vibration 编辑框5_炸药总量=100"}) {
        SCOPED_TRACE(args);
        const int status =
            std::system((program + " " + args + " >/dev/full 2>" + (folder / "err").string()).c_str());
        // std::system returns a wait status; the exit code is read only after WIFEXITED confirms a
        // normal exit.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(ReadBytes(folder / "err").find("写入标准输出失败"), std::string::npos)
            << ReadBytes(folder / "err");
    }
}

TEST(Cli, ReportOntoAPipeOrDeviceIsRefusedAndLeavesIt) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0666), 0);
    // A device node of its own, so that a fault replaces nothing outside the test folder.
    const bool device = ::mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const char* name : {"fifo", "device"}) {
        SCOPED_TRACE(name);
        if (std::string_view(name) == "device" && !device) continue;
        // The node's type before the run, compared afterwards to show that the node was not
        // replaced by a regular file.
        const auto type = std::filesystem::symlink_status(folder / name).type();
        std::vector<std::string> args = kWorkedExample;
        args.insert(args.end(), {"--report", PathText(folder / name)});
        std::istringstream in;
        std::ostringstream out, err;
        // Refused with exit 1 and nothing on standard output; standard error names the path.
        EXPECT_EQ(RunCli(args, in, out, err, TC_PROGRAM_DIR), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(PathText(folder / name)), std::string::npos) << err.str();
        EXPECT_EQ(std::filesystem::symlink_status(folder / name).type(), type);
    }
}
#endif

TEST(Cli, ReportThatCannotBeMadeIsExitCodeOne) {
    // No template beside this program.
    const Result r = RunTool({"blasting", "--report", testing::TempDir() + "/never.doc"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // The message names the template that could not be found.
    EXPECT_NE(r.err.find("bpo.dotx"), std::string::npos) << r.err;
}

// Every calculator's window and its shipped template agree: each placeholder of the window's table stands
// in the template, at most as often as the window's passes reach, and filling them leaves no field name.
TEST(Cli, ShippedTemplatesHoldEveryPlaceholderOfTheirWindow) {
    for (const CalculatorEntry& entry : Calculators()) {
        SCOPED_TRACE(entry.name);
        ScriptedMessages messages;
        ScriptedFiles files;
        const FormContext context{messages, files, TC_PROGRAM_DIR};
        const std::unique_ptr<Form> form = entry.open(context);
        const ReportRecipe recipe = form->reportRecipe();
        const std::string bytes =
            fixture::ReadFile(std::filesystem::path(TC_PROGRAM_DIR) / "mban" / recipe.templateName);
        const std::string text = fixture::Text(fixture::Body(bytes));
        auto document = fixture::Open(bytes);
        for (const Placeholder& row : recipe.placeholders) {
            // Each placeholder must appear at least once and no more often than the recipe's
            // number of passes.
            const std::size_t count = fixture::Count(text, row.text);
            EXPECT_GE(count, 1u) << row.text;
            EXPECT_LE(count, static_cast<std::size_t>(recipe.passes)) << row.text;
            // Replaced with empty text so that, once all rows are done, neither prefix checked
            // below may remain.
            ReplacePlaceholder(document, row.text, "", recipe.passes);
        }
        const std::string filled = fixture::Text(fixture::Body(document.saveAsDocument()));
        EXPECT_EQ(filled.find("编辑框"), std::string::npos);
        EXPECT_EQ(filled.find("组合框"), std::string::npos);
    }
}

// The texts the reports are checked with (in LibreOffice, among others) are what the windows show: the
// worked example of each calculator written as a report through the tool gives the same document as its
// template filled from the report data.
TEST(Cli, WorkedExampleReportsShowTheTextsOfTheReportData) {
    const struct {
        const char* report;
        std::vector<std::string> args;
    } cases[] = {
        {"bpo", kWorkedExample},
        {"yinx",
         {"vibration", "编辑框5_炸药总量=100", "编辑框5_距离R=50", "编辑框5_系数K=200",
          "编辑框5_衰减系数=1.5", "组合框5=6"}},
        {"tof",
         {"ventilation", "编辑框1_隧道开挖面积=100", "编辑框1_隧道开挖进尺=3", "编辑框1_隧道最大作业人数=50",
          "编辑框1_隧道通风长度=1000", "编辑框3_挖机数量=1", "编辑框3_装载机数量=1", "编辑框3_自卸车重载数=2",
          "编辑框3_自卸空载数=2"}},
        {"gqi",
         {"period", "组合框1_围岩等级0=1", "编辑框1_各类围岩长度0=100", "编辑框1_每循环进尺0=2",
          "编辑框1_每循环用时0=8", "组合框1_围岩等级1=0", "编辑框1_各类围岩长度1=100",
          "编辑框1_每循环进尺1=2.5", "编辑框1_每循环用时1=7", "组合框1_围岩等级2=5",
          "编辑框1_各类围岩长度2=850", "编辑框1_每循环进尺2=1.2", "编辑框1_每循环用时2=10"}},
    };
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / ("tc-cli-example-" + std::to_string(::getpid()) + ".doc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        std::vector<std::string> args = c.args;
        // The date is fixed through --project, and the same day goes to ProjectDetails::Defaults
        // below, so both documents show one date.
        args.insert(args.end(), {"--report", PathText(file), "--project", "计算日期=2026年11月28日"});
        std::istringstream in;
        std::ostringstream out, err;
        ASSERT_EQ(RunCli(args, in, out, err, TC_PROGRAM_DIR), 0) << err.str();
        const std::string fromTool = fixture::Body(fixture::ReadFile(file));

        // Per placeholder, the texts the report data gives for this calculator's worked example.
        const auto rows = fixture::WorkedExampleTexts(c.report);
        auto document = fixture::Open(fixture::ReadFile(std::filesystem::path(TC_PROGRAM_DIR) / "mban" /
                                                        (std::string(c.report) + ".dotx")));
        // The report's own texts and tables come from the same run in a window.
        ScriptedMessages messages;
        ScriptedFiles files;
        const CalculatorEntry& entry = *FindCalculator(c.args[0]);
        const std::unique_ptr<Form> form = entry.open({messages, files, TC_PROGRAM_DIR});
        // Replays the arguments on a window: lists go through the entry's choose when it has one,
        // otherwise through restoreSelection, each index clamped by storedSelection; other fields
        // are written as text.
        for (std::size_t i = 1; i < c.args.size(); ++i) {
            const std::string name = c.args[i].substr(0, c.args[i].find('='));
            const std::string value = c.args[i].substr(name.size() + 1);
            if (!form->hasList(name))
                form->write(name, value);
            else if (entry.choose)
                entry.choose(*form, name, form->storedSelection(name, std::stoi(value)));
            else
                form->restoreSelection(name, form->storedSelection(name, std::stoi(value)));
        }
        // One press after all inputs are written, as the tool does.
        entry.press(*form);
        const ReportRecipe recipe = form->reportRecipe();
        // Filling order: worked-example texts, recipe values, project values, tables and then
        // pictures, each using the recipe's passes.
        for (const auto& [placeholder, text] : rows)
            ReplacePlaceholder(document, placeholder, text, recipe.passes);
        for (const ReportValue& value : recipe.values)
            ReplacePlaceholder(document, value.text, value.value, recipe.passes);
        // A recipe of its own carrying only the project lines, so only the project values are
        // added here.
        ReportRecipe project;
        project.projectLines = recipe.projectLines;
        AddProjectDetails(project, ProjectDetails::Defaults({std::chrono::year{2026}, std::chrono::month{11},
                                                             std::chrono::day{28}}));
        for (const ReportValue& value : project.values)
            ReplacePlaceholder(document, value.text, value.value, recipe.passes);
        for (const ReportTable& table : recipe.tables)
            document.insertTable(table.placeholder, table.table);
        // Without a painter the pictures' paragraphs are left empty.
        for (const ReportPicture& picture : recipe.pictures)
            document.replaceFirst(picture.placeholder, "");
        // The tool's document body must equal the one filled by hand from the same run.
        EXPECT_EQ(fromTool, fixture::Body(document.saveAsDocument()));
    }
    std::filesystem::remove(file);
}

TEST(Csv, QuotedCellsRoundTrip) {
    const std::vector<CsvRow> cases[] = {
        {{"a,b", "say \"hi\"", "line\r\nbreak", "", "平"}, {""}, {"", ""}},
        // A first cell that starts with U+FEFF would be taken for a byte-order mark.
        {{"\xEF\xBB\xBF", "x"}, {"\xEF\xBB\xBF平"}},
        {{""},
         {"\xEF\xBB\xBF"
          "a",
          "b"}},
    };
    // Each case is written with CsvRecord and must parse back with no error into the same rows,
    // including empty cells and cells that start with the byte-order mark's bytes.
    for (const std::vector<CsvRow>& rows : cases) {
        std::string text;
        for (const CsvRow& row : rows)
            text += CsvRecord(row);
        const CsvParse parsed = ParseCsv(text);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        EXPECT_EQ(parsed.rows, rows);
    }
}

// Only the whole byte-order mark is dropped: a first cell whose bytes merely start like it is data. A quoted
// cell ends at its closing quote: text after it is no CSV.
TEST(Csv, OnlyAWholeByteOrderMarkIsDroppedAndNothingFollowsAClosingQuote) {
    const struct {
        std::string text;
        std::vector<CsvRow> rows;
        const char* error;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "a,b\n",
         {{"a", "b"}},
         ""},
        {"\xEF\xBB\xBC,1\n", {{"\xEF\xBB\xBC", "1"}}, ""}, // U+FEFC, an Arabic letter
        {"\xEF\xBBx,1\n", {{"\xEF\xBBx", "1"}}, ""},
        {"\xEF,1\n", {{"\xEF", "1"}}, ""},
        {"\"a\"b,1\n", {}, "第 1 行：结束的引号后还有文字"},
        {"x\n\"a\" ,1\n", {{"x"}}, "第 2 行：结束的引号后还有文字"},
        {"\"a\"\"b\",1\n", {{"a\"b", "1"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A quoted cell followed by text, even a single space, stops the parse with that line's
        // number, keeping the rows before it.
        const CsvParse parsed = ParseCsv(c.text);
        EXPECT_EQ(parsed.rows, c.rows);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(Csv, BlankLinesAreSkippedAndLinesCountedAcrossThem) {
    // LF, CR LF and a lone CR each end a line; a quoted line break belongs to its cell.
    std::istringstream in("\xEF\xBB\xBF\r\n\na,b\r\n\r\r\n\"1\n2\",3\n\n,\n\n");
    CsvReader reader(in);
    const struct {
        CsvRow row;
        std::size_t line;
    } expected[] = {{{"a", "b"}, 3}, {{"1\n2", "3"}, 6}, {{"", ""}, 9}};
    for (const auto& e : expected) {
        const auto row = reader.next();
        ASSERT_TRUE(row);
        EXPECT_EQ(*row, e.row);
        EXPECT_EQ(reader.line(), e.line);
    }
    // At the end next() gives nothing and error() stays empty.
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.error(), "");
}

// The output without layout white space, so that arrays can be matched on one line.
std::string Compact(std::string text) {
    // Removes every space and line break, inside texts too, the same as Squeezed.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

// Index 2 stays 2, 9 becomes 6 as the last entry, and -4 and the list never given become -1.
TEST(Cli, PeriodPressesCalculateOnceAndPrintsTheChart) {
    const Result r =
        RunTool({"period", "编辑框1_各类围岩长度0=100", "编辑框1_每循环进尺0=2", "编辑框1_每循环用时0=8",
                 "编辑框1_各类围岩长度1=100", "编辑框1_每循环进尺1=2.5", "编辑框1_每循环用时1=7",
                 "组合框1_围岩等级0=2", "组合框1_围岩等级1=9", "组合框1_围岩等级2=-4"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* expected :
         {"\"calculator\":\"period\"", "\"编辑框2_月循环数1\":\"102.86\"", "\"编辑框3_每天进尺1\":\"8.58\"",
          "\"编辑框1_汇总长度\":\"200m\"", "\"编辑框2_总循环次数\":\"90循环\"",
          "\"编辑框4_工期天6\":\"28天\"", "\"编辑框4_工期月6\":\"0.95月\"", "\"编辑框4_工期年6\":\"0.08年\"",
          // Indexes are clamped like stored selections: above the last selects the last, below 0 none.
          "\"组合框1_围岩等级0\":2", "\"组合框1_围岩等级1\":6", "\"组合框1_围岩等级2\":-1",
          "\"组合框1_围岩等级3\":-1", "\"messages\":[]", "\"name\":\"循环占比\",\"values\":[50,40,0,0,0,0]",
          "\"name\":\"工期占比\",\"values\":[16.67,11.66,0,0,0,0]",
          "\"name\":\"长度占比\",\"values\":[100,100,0,0,0,0]"})
        EXPECT_NE(Compact(r.out).find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST(Cli, PeriodWithoutInputsChartsZerosAndRefusesResults) {
    const Result r = RunTool({"period"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(Compact(r.out).find("\"values\":[0,0,0,0,0,0]"), std::string::npos) << r.out;
    EXPECT_NE(Compact(r.out).find("\"编辑框1_汇总长度\":\"\""), std::string::npos) << r.out;
    // Writing a result field is misuse and exits 2.
    EXPECT_EQ(RunTool({"period", "编辑框4_工期天6=1"}).code, 2);
}

} // namespace

namespace {

// sitelaw reads its records from a file path, so the CSV is written into a temporary folder that
// exists until the run returns.
Result RunSiteLaw(const std::string& csv, std::vector<std::string> options = {}) {
    TempFolder folder;
    WriteBytes(folder / "records.csv", csv);
    std::vector<std::string> args = {"sitelaw", (folder / "records.csv").string()};
    args.insert(args.end(), options.begin(), options.end());
    return RunTool(args);
}

// Four valid records under a Q, R, v header, the set most sitelaw cases fit.
const std::string kFourRecords = "Q,R,v\n8,10,6.5\n27,20,3.1\n64,20,7.9\n125,50,1.9\n";

TEST(Cli, SiteLawPrintsTheFitWithSeventeenDigits) {
    // A fifth record with v = 0 is listed as an error on its line (6, counting the header) and
    // leaves n at 4.
    const Result r = RunSiteLaw(kFourRecords + "64,20,0\n", {"--distance", "60", "--charge", "250"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string out = Squeezed(r.out);
    // The figures agree with a high-precision evaluation to far more than the digits checked here.
    for (
        const char* expected :
        {R"("n":4,)", R"("alpha":1.95291867565)", R"("K":156.014902489)", R"("r2":0.938730368568)",
         R"("s":0.200412995188)", R"("confidence":0.94999999999999996,)", R"("t":2.91998558035)",
         R"("line":"bound","band":3,)",
         R"({"line":2,"Q":8,"R":10,"v":6.5,"x":-1.6094379124341003,"residual":)",
         R"("studentized":-0.1669851344)", R"({"line":6,"Q":64,"R":20,"v":0,"error":"振速v须大于0"})",
         R"({"class":"交通隧道","Vmin":15,"Vmax":20,"V":20,"Qmax":)",
         // No f recorded, four records: the band's source and the sample size are noted.
         R"("warnings":["监测数据少于10组，回归结果离散较大，宜补充监测","组数过少，无法判别异常点","安全允许振速按主振频率)"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << r.out;
    EXPECT_EQ(out.find("Kc"), std::string::npos);
    // Seventeen significant digits, never the shortest text that reads back.
    const std::size_t alpha = out.find(R"("alpha":)") + 8;
    const std::string digits = out.substr(alpha, out.find(',', alpha) - alpha);
    EXPECT_EQ(std::ranges::count_if(digits, [](char c) { return c >= '0' && c <= '9'; }), 17) << digits;
}

// A member's number after `key` in the squeezed JSON; NaN when missing, the text "null" too.
double NumberAfter(const std::string& out, const std::string& key) {
    const std::string squeezed = Squeezed(out);
    const std::size_t at = squeezed.find(key);
    // A member written as null reads as NaN, so any comparison with a number fails.
    if (at == std::string::npos || squeezed.compare(at + key.size(), 4, "null") == 0) return NAN;
    return std::stod(squeezed.substr(at + key.size()));
}

TEST(Cli, SiteLawClassesFollowBandAndLine) {
    const Result bound = RunSiteLaw(kFourRecords, {"--band", "3", "--distance", "60"});
    const Result design = RunSiteLaw(kFourRecords, {"--band", "3", "--line", "design", "--distance", "60"});
    const Result mean = RunSiteLaw(kFourRecords, {"--band", "3", "--line", "mean", "--distance", "60"});
    ASSERT_EQ(bound.code, 0) << bound.err;
    ASSERT_EQ(mean.code, 0) << mean.err;
    EXPECT_EQ(design.out, bound.out); // "design" is the old name of the bound
    // Class 交通隧道 above 50 Hz allows 20 cm/s: on the mean line Qmax = 60³ (20 / K)^(3/α); on the bound,
    // the charge whose bound is 20 cm/s, here checked by the law's own bound at it.
    const std::string key = R"({"class":"交通隧道","Vmin":15,"Vmax":20,"V":20,"Qmax":)";
    const double alpha = 1.9529186756544481712, K = 156.01490248969957729;
    // 216000 is 60³ for the distance of 60 m.
    EXPECT_NEAR(NumberAfter(mean.out, key), 216000 * std::pow(20 / K, 3 / alpha), 1e-6);
    const double q = NumberAfter(bound.out, key);
    const double x = std::log(std::cbrt(q) / 60), xMean = -1.8546452256870319338,
                 sxx = 0.32270748283746793514;
    // The bound's charge is not given in closed form here; it is checked by putting it back into
    // the bound line, which must give log 20 to within 1e-12.
    const double t = 0.9 * std::sqrt(2 / (4 * 0.95 * 0.05)), s = 0.20041299518844113097;
    EXPECT_NEAR(std::log(K) + alpha * x + t * s * std::sqrt(1.25 + (x - xMean) * (x - xMean) / sxx),
                std::log(20), 1e-12);
    // The bound lies above the mean line, so the charge that reaches 20 cm/s on it is smaller.
    EXPECT_LT(q, NumberAfter(mean.out, key));
    // Without --charge no minimum distance is printed.
    EXPECT_EQ(Squeezed(bound.out).find("Rmin"), std::string::npos);
    EXPECT_NE(Squeezed(bound.out).find(R"("line":"bound")"), std::string::npos);
    EXPECT_NE(Squeezed(mean.out).find(R"("line":"mean")"), std::string::npos);
}

TEST(Cli, SiteLawMarksExtrapolationAndWhatTheBoundCannotGive) {
    // kFour's scaled charges lie between 0.1 and 0.2 (kg^(1/3)/m): a mine roadway at 60 m lies far above
    // them.
    const Result r = RunSiteLaw(kFourRecords, {"--distance", "60", "--charge", "250"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string out = Squeezed(r.out);
    EXPECT_NE(out.find(R"("class":"矿山巷道","Vmin":20,"Vmax":30,"V":30,"Qmax":)"), std::string::npos) << out;
    const std::size_t roadway = out.find(R"("class":"矿山巷道")");
    // The search starts at the roadway's own member, so the flag found belongs to that class.
    EXPECT_NE(out.find(R"("extrapolated":true)", roadway), std::string::npos) << out;
    EXPECT_NE(out.find("标有“外推”的数值"), std::string::npos) << out;

    // Three records: no charge can be trusted on the bound; Qmax and Rmin are null, with the reason.
    const Result three =
        RunSiteLaw("Q,R,v\n8,10,6.5\n27,20,3.1\n64,20,7.9\n", {"--distance", "60", "--charge", "250"});
    ASSERT_EQ(three.code, 0) << three.err;
    const std::string threeOut = Squeezed(three.out);
    // With three records the bound gives no charge: Qmax and Rmin are null, extrapolated is false,
    // and a warning gives the reason.
    EXPECT_NE(threeOut.find(R"("Qmax":null,"Rmin":null,"extrapolated":false)"), std::string::npos)
        << threeOut;
    EXPECT_NE(threeOut.find("监测数据离散过大或组数过少，按置信度0.95无法给出最大单段药量，请补充监测"),
              std::string::npos);
}

TEST(Cli, SiteLawTakesAtMostAHundredThousandRecords) {
    std::string csv = "Q,R,v\n";
    // i runs from 0 to 100000 inclusive: 100001 records, one over the limit.
    for (int i = 0; i <= 100000; ++i)
        csv += "8,10,6.5\n";
    const Result r = RunSiteLaw(csv);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("监测数据超过100000组，请分批分析"), std::string::npos) << r.err;
}

// Data that cannot be fitted exits 1 and misuse exits 2; in both cases nothing is printed on
// standard output.
TEST(Cli, SiteLawFailuresAndMisuse) {
    const struct {
        const char* name;
        std::string csv;
        std::vector<std::string> options;
        int code;
        const char* message;
    } cases[] = {
        {"two records", "8,10,6.5\n27,20,3.1\n", {}, 1, "有效监测数据不足3组，无法回归"},
        {"equal scaled charges",
         "8,10,6.5\n64,20,3.1\n1,5,7.9\n",
         {},
         1,
         "各组监测数据的比例药量相同，无法回归"},
        {"a bad cell", "8,10,6.5\n27,x,3.1\n", {}, 2, "第2行第2列“x”不是数字"},
        {"confidence out of range", kFourRecords, {"--confidence", "0.4"}, 2, "--confidence"},
        {"band 4", kFourRecords, {"--band", "4"}, 2, "--band"},
        {"unknown line", kFourRecords, {"--line", "upper"}, 2, "--line"},
        {"negative distance", kFourRecords, {"--distance", "-5"}, 2, "--distance"},
        {"zero distance", kFourRecords, {"--distance", "0"}, 2, "--distance 须在0～100000 m之间（不含0）：0"},
        {"a distance past the range", kFourRecords, {"--distance", "1e6"}, 2, "--distance"},
        {"zero charge", kFourRecords, {"--charge", "0"}, 2, "--charge 须在0～100000 kg之间（不含0）：0"},
        {"a header that cannot be mapped",
         "Q,R,PPV,合速度\n8,10,6.5,7\n",
         {},
         2,
         "表头第4列“合速度”无法识别"},
        {"an option without its value", kFourRecords, {"--charge"}, 2, "--charge"},
        {"a project field unknown", kFourRecords, {"--project", "业主=某局"}, 2, "未知的工程信息项：业主"},
        {"a project field without its text", kFourRecords, {"--project", "工程名称"}, 2, "缺少“=”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = RunSiteLaw(c.csv, c.options);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Giving no file is misuse, and so is a file that cannot be read.
    EXPECT_EQ(RunTool({"sitelaw"}).code, 2);
    EXPECT_EQ(RunTool({"sitelaw", "/nonexistent/records.csv"}).code, 2);
}

TEST(Cli, SiteLawReportIsTheWindowsReportOfTheSameRecordsAndChoices) {
    TempFolder folder;
    WriteBytes(folder / "records.csv", kFourRecords + "64,20,0\n");
    const std::filesystem::path file = folder / "规律.docx";
    // With the shipped templates.
    const auto run = [&folder](std::vector<std::string> options) {
        std::vector<std::string> args = {"sitelaw", PathText(folder / "records.csv")};
        args.insert(args.end(), options.begin(), options.end());
        std::istringstream in;
        std::ostringstream out, err;
        const int code = RunCli(args, in, out, err, TC_PROGRAM_DIR);
        return Result{code, out.str(), err.str()};
    };
    const Result r = run({"--band", "3", "--line", "mean", "--distance", "60", "--report", PathText(file)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(JsonText(r.out, "report"), PathText(file)) << r.out;
    fixture::Open(fixture::ReadFile(file)); // a Word document that opens
    const std::string text = fixture::Text(fixture::Body(fixture::ReadFile(file)));
    // The report text must hold the records' figures, the invalid record's reason, the band, the
    // chosen line, the distance and the number of records fitted.
    for (const char* shown :
         {"1810", "22720", "36420", "412550", "56420", "无效：振速v须大于0", "f > 50 Hz",
          "反算采用回归线（均值）", "距离 R = 60 m 处的最大单段药量", "根据 4 组参与回归"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

    // Records that cannot be fitted still give the report, which says why; the run fails.
    WriteBytes(folder / "records.csv", "Q,R,v\n8,10,6.5\n27,20,3.1\n");
    // Removed first so that the report read afterwards is the one this run wrote.
    std::filesystem::remove(file);
    const Result unfitted = run({"--report", PathText(file)});
    EXPECT_EQ(unfitted.code, 1);
    EXPECT_EQ(unfitted.out, "");
    EXPECT_NE(unfitted.err.find("有效监测数据不足3组，无法回归"), std::string::npos) << unfitted.err;
    // Even a failed fit writes a report that states why it could not fit.
    EXPECT_NE(
        fixture::Text(fixture::Body(fixture::ReadFile(file))).find("监测数据不能回归：有效监测数据不足3组"),
        std::string::npos);

    // A report that cannot be written is the run's failure, with nothing on standard output.
    const Result failed = run({"--report", PathText(folder.path())}); // a folder, not a file
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "");
    // The message says the report could not be written.
    EXPECT_NE(failed.err.find("无法写入计算书"), std::string::npos) << failed.err;
}

} // namespace

// A mistyped output path never replaces what the run reads or what the program depends on, however the
// path is spelled: `sitelaw data.csv --report data.csv` would otherwise turn the measurements into a report.
TEST_F(CliIni, AnOutputNeverReplacesAnInputOrAFileOfTheProgram) {
    // A program folder of the test's own holds copies of two templates and the parameter file, so
    // outputs aimed at them cannot touch the real program files.
    const std::filesystem::path programDir = folder / "program";
    std::filesystem::create_directories(TemplateDir(programDir));
    for (const char* name : {"bpo.dotx", "zdgl.dotx"})
        std::filesystem::copy_file(TemplateDir(TC_PROGRAM_DIR) / name, TemplateDir(programDir) / name);
    WriteBytes(ParameterFilePath(programDir), fixture::ReadFile(folder / "pz.ini"));
    WriteBytes(folder / "data.csv", kFourRecords);
    // Symbolic links to the inputs: the same-file check must see through them.
    const std::string linkIni = PathText(LinkTo(folder / "pz.ini", folder / "link.ini"));
    const std::string linkCsv = PathText(LinkTo(folder / "data.csv", folder / "link.csv"));
    const std::string bpo = PathText(TemplateDir(programDir) / "bpo.dotx");
    const std::string data = PathText(folder / "data.csv");
    // --layout is refused for the same paths as --report, and sitelaw for its own input and
    // template.
    const struct {
        std::vector<std::string> args;
        std::filesystem::path kept;
    } cases[] = {
        {{"blasting", "--ini", ini, "--report", ini}, folder / "pz.ini"},
        {{"blasting", "--ini", ini, "--report", linkIni}, folder / "pz.ini"},
        {{"blasting", "--ini", ini, "--report", PathText(folder / "." / "pz.ini")}, folder / "pz.ini"},
        {{"blasting", "--ini", ini, "--report", bpo}, TemplateDir(programDir) / "bpo.dotx"},
        {{"blasting", "--report", PathText(ParameterFilePath(programDir))}, ParameterFilePath(programDir)},
        {{"blasting", "--ini", ini, "--layout", linkIni}, folder / "pz.ini"},
        {{"blasting", "--ini", ini, "--layout", bpo}, TemplateDir(programDir) / "bpo.dotx"},
        {{"sitelaw", data, "--report", data}, folder / "data.csv"},
        {{"sitelaw", data, "--report", linkCsv}, folder / "data.csv"},
        {{"sitelaw", data, "--report", PathText(TemplateDir(programDir) / "zdgl.dotx")},
         TemplateDir(programDir) / "zdgl.dotx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const std::string before = fixture::ReadFile(c.kept);
        std::istringstream in;
        std::ostringstream out, err;
        // Each case exits 1 with the same-file message, and the kept file's bytes are unchanged.
        EXPECT_EQ(RunCli(c.args, in, out, err, programDir), 1);
        EXPECT_NE(err.str().find("输出文件与输入文件相同"), std::string::npos) << err.str();
        EXPECT_EQ(fixture::ReadFile(c.kept), before);
    }
}
