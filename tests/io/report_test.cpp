/*
 * Exercises report export end to end. ExportReport shows a yes/no notice, reads the template from
 * the program's template folder, and fills placeholders from controls in recipe order. It then
 * inserts values, tables and pictures and writes the report into the report folder in one step.
 * ReportExportTest gives each test a program directory keyed by process id and test name, a
 * recipe, a map that stands for window controls, and ScriptedMessages, which records every box and
 * supplies queued answers. Failures must produce one message naming the relevant path, while any
 * earlier report stays byte for byte.
 */
#include "fixtures.h"

#include "../support/temp_folder.h"

#include "forms/scripted.h" // the scripted message boxes every test uses (header only)
#include "io/program_paths.h"
#include "io/report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

using namespace fixture;
namespace fs = std::filesystem;

namespace {

// A good template with one more part, or with the compression method of every entry set to `method`.
std::string TemplateWith(const std::string& extraName, std::uint16_t method = 8) {
    // A minimal three-part package. The extra part lets cases inject bad entry names or a
    // duplicate that differs only in case.
    ooxml::Package parts = {{"[Content_Types].xml", ContentTypes(kTemplateType)},
                            {"_rels/.rels", Relationships()},
                            {"word/document.xml", DocumentXml(Paragraph("P"))}};
    // An empty name adds no part, so only the method changes.
    if (!extraName.empty()) parts.push_back({extraName, "x"});
    // The method is patched in the written bytes. Each local header and central directory entry is
    // found by its signature, and its two-byte little-endian method field is overwritten with the
    // high byte set to zero. With the default method, the bytes stay as written.
    std::string zip = ooxml::WritePackage(parts);
    // The method stands at byte 8 of each local header and byte 10 of each central directory entry.
    for (const auto& [signature, offset] : {std::pair{std::string("PK\3\4"), 8}, {std::string("PK\1\2"), 10}})
        for (std::size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1))
            if (method != 8) zip[at + offset] = static_cast<char>(method), zip[at + offset + 1] = 0;
    return zip;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    // Parent folders are created first, so cases can write into the template or report folder
    // before the code under test has made it.
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes exactly as given, with no line-end translation.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ReportExportTest : public testing::Test {
public:
    // A program directory of the test's own, also when several test programs run at once.
    fs::path programDir = fs::path(testing::TempDir()) / ("tc-report-" + std::to_string(::getpid())) /
                          testing::UnitTest::GetInstance()->current_test_info()->name();
    // The template and report paths come from the same helpers the export uses, so the test writes
    // and reads exactly where the code does.
    fs::path templatePath = TemplateDir(programDir) / "t.dotx";
    fs::path output = ReportDir(programDir) / Utf8Path("计算书new.doc");
    // No placeholders yet, 20 passes and the success message; addRow adds the placeholders.
    ReportRecipe recipe{"t.dotx", "计算书new.doc", {}, 20, "自动生成计算书成功！"};
    // Control name to text. std::less<> allows heterogeneous lookup, but at() below still builds a
    // std::string key.
    std::map<std::string, std::string, std::less<>> controls;
    // Records every message box shown and answers boxes with replies queued by answerNext.
    ScriptedMessages messages;

    void SetUp() override {
        // remove_all first clears leftovers of an earlier run that used the same path.
        fs::remove_all(programDir);
        fs::create_directories(programDir);
    }
    void TearDown() override { fs::remove_all(programDir); }

    // Binds the placeholder to a control named 控件 plus the placeholder, whose text becomes the
    // value. Placeholders keep the order in which rows are added.
    void addRow(const std::string& placeholder, const std::string& text) {
        recipe.placeholders.push_back({placeholder, "控件" + placeholder});
        controls["控件" + placeholder] = text;
    }
    void exportReport() {
        // controls.at throws for a control missing from the map, so a recipe that asks for an
        // unknown control fails the test.
        ExportReport(
            recipe, [&](std::string_view control) { return controls.at(std::string(control)); }, messages,
            programDir);
    }
    std::string reportText() { return Text(Body(ReadFile(output))); }
};

TEST_F(ReportExportTest, FillsThePlaceholdersInTableOrderAndThenSaysSo) {
    WriteFile(templatePath, Template(Paragraph("甲=编辑框1_甲;") + Paragraph("乙=编辑框1_乙;") +
                                     Paragraph("丙=编辑框1_丙;")));
    // A value holding a later placeholder is printed as typed: only the template's own text is searched.
    addRow("编辑框1_甲", "x编辑框1_乙y");
    addRow("编辑框1_乙", "2");
    // An empty value still replaces its placeholder, which leaves 丙=; in the report.
    addRow("编辑框1_丙", "");
    exportReport();

    // Two boxes: first the yes/no notice, then the success message under the default caption.
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, kReportNotice);
    EXPECT_EQ(messages.shown()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(messages.shown()[1].text, "自动生成计算书成功！");
    EXPECT_EQ(messages.shown()[1].caption, kDefaultCaption);
    EXPECT_EQ(reportText(), "甲=x编辑框1_乙y;乙=2;丙=;");
    EXPECT_NE(Part(ReadFile(output), "[Content_Types].xml").find(kDocumentType), std::string::npos);
    // The report was written in one step: nothing but the report is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(ReportDir(programDir)), {}), 1);
}

TEST_F(ReportExportTest, EachPlaceholderGetsThePassCountOfItsWindowAndOneMoreIsRefused) {
    // The four windows: 28 x 20, 7 x 20, 37 x 10 and 76 x 20 replacements. Each placeholder stands as often
    // as its window's passes reach; one more would be left in the report, so the report is refused.
    const struct {
        int placeholders;
        int passes;
    } windows[] = {{28, 20}, {7, 20}, {37, 10}, {76, 20}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.placeholders);
        messages.clear();
        recipe.placeholders.clear();
        recipe.passes = window.passes;
        std::string body;
        // Suffixes start at 100, so each number has three digits and no placeholder is the start
        // of another.
        for (int i = 0; i < window.placeholders; ++i) {
            const std::string placeholder = "占位符" + std::to_string(100 + i);
            addRow(placeholder, "");
            for (int k = 0; k < window.passes; ++k)
                body += Paragraph(placeholder + "|");
        }
        WriteFile(templatePath, Template(body));
        exportReport();
        ASSERT_EQ(messages.shown().back().text, "自动生成计算书成功！");
        const std::string filled = ReadFile(output);
        // Only the separators remain. For the first window, 28 placeholders times 20 passes leave
        // 560 bars.
        EXPECT_EQ(reportText(),
                  std::string(static_cast<std::size_t>(window.passes * window.placeholders), '|'));

        const std::string last = recipe.placeholders.back().text;
        // One more occurrence of the last placeholder exceeds its passes, so the export must
        // refuse, naming the placeholder and the template.
        WriteFile(templatePath, Template(body + Paragraph(last)));
        exportReport();
        const std::string& failure = messages.shown().back().text;
        EXPECT_NE(failure.find("模板中的占位符“" + last + "”多于可填写的次数"), std::string::npos) << failure;
        EXPECT_NE(failure.find(PathText(templatePath)), std::string::npos) << failure;
        // The refused export leaves the report of the successful round untouched.
        EXPECT_EQ(ReadFile(output), filled);
    }
}

TEST_F(ReportExportTest, ATemplateLackingAPlaceholderOfItsRecipeIsRefusedAndNamed) {
    // One entry of each kind (text value, table, picture and a control placeholder); each round
    // leaves a different one out of the template.
    recipe.values.push_back({"〔文〕", "文字"});
    recipe.tables.push_back({"〔表〕", ReportTableOf({"量"}, {{"1"}})});
    recipe.pictures.push_back({"〔图〕", {"", 4, 3, "图"}});
    addRow("P", "1");
    for (const char* lacking : {"P", "〔文〕", "〔表〕", "〔图〕"}) {
        SCOPED_TRACE(lacking);
        messages.clear();
        std::string body;
        for (const char* placeholder : {"P", "〔文〕", "〔表〕", "〔图〕"})
            if (std::string_view(placeholder) != lacking) body += Paragraph(placeholder);
        WriteFile(templatePath, Template(body));
        exportReport();
        // The notice, then the failure.
        ASSERT_EQ(messages.shown().size(), 2u);
        const std::string& failure = messages.shown()[1].text;
        EXPECT_TRUE(failure.starts_with("模板不完整，缺少占位符：“" + std::string(lacking) + "”，"))
            << failure;
        EXPECT_NE(failure.find(PathText(templatePath)), std::string::npos) << failure;
        // No report is written; none existed before in this test's directory.
        EXPECT_FALSE(fs::exists(output));
    }
}

// Word splits a placeholder over runs when the template is edited, in the page header as in the body.
TEST_F(ReportExportTest, APlaceholderSplitOverRunsInThePageHeaderIsFilledAndCountsAsHeld) {
    // The placeholder is split over three runs with a proofErr element between them, and its split
    // copy ends in a lower-case x. It is still filled, because matching ignores ASCII case, as the
    // ReplacePlaceholder test also shows.
    const std::string header =
        R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p>)"
        R"(<w:r><w:t>项目：工程</w:t></w:r><w:proofErr w:type="spellStart"/>)"
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t>名称_x</w:t></w:r><w:r><w:t>|工程名称_X</w:t></w:r></w:p></w:hdr>)";
    auto withHeader = [&](std::string_view body) {
        return ooxml::WritePackage({{"[Content_Types].xml", ContentTypes(kTemplateType)},
                                    {"_rels/.rels", Relationships()},
                                    {"word/document.xml", DocumentXml(body)},
                                    {"word/header1.xml", header}});
    };
    addRow("工程名称_X", "隧道");
    WriteFile(templatePath, withHeader(Paragraph("工程名称_X")));
    exportReport();
    ASSERT_EQ(messages.shown().back().text, "自动生成计算书成功！");
    EXPECT_EQ(Text(Part(ReadFile(output), "word/header1.xml")), "项目：隧道|隧道");
    // A placeholder that stands only in the header is held by the template.
    messages.clear();
    // With no placeholder in the body, the header occurrence alone satisfies the completeness
    // check.
    WriteFile(templatePath, withHeader(Paragraph("正文")));
    exportReport();
    ASSERT_EQ(messages.shown().back().text, "自动生成计算书成功！");
    EXPECT_EQ(Text(Part(ReadFile(output), "word/header1.xml")), "项目：隧道|隧道");
}

// A mistyped output path must not turn a template, the parameter file or the run's input into a report:
// every later report would carry this one's figures.
TEST_F(ReportExportTest, AReportNeverReplacesItsTemplateAFileOfTheProgramOrAnInput) {
    const std::string good = Template(Paragraph("P"));
    WriteFile(templatePath, good);
    WriteFile(TemplateDir(programDir) / "other.dotx", good);
    WriteFile(ParameterFilePath(programDir), "[光面爆破]\r\n");
    const fs::path input = programDir / "data.csv";
    WriteFile(input, "1,2,3\n");
    // link and hard are further names for the template and the input, so the refusal must see
    // through the other paths to the same files.
    const fs::path link = LinkTo(templatePath, programDir / "link.dotx");
    const fs::path hard = LinkTo(input, programDir / "hard.csv", true);
    addRow("P", "1");
    // ProgramFiles lists the program's own files, and the run's input is added as a caller would
    // pass it.
    std::vector<fs::path> inputs = ProgramFiles(programDir);
    inputs.push_back(input);
    for (const fs::path& target :
         {templatePath, link, TemplateDir(programDir) / "other.dotx", ParameterFilePath(programDir), input,
          hard, programDir / "." / "data.csv"}) {
        SCOPED_TRACE(target);
        const std::string before = ReadFile(target);
        const auto failure = WriteReport(
            templatePath, recipe, [&](std::string_view control) { return controls.at(std::string(control)); },
            target, inputs);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->starts_with("输出文件与输入文件相同：")) << *failure;
        // The refused target keeps its earlier bytes.
        EXPECT_EQ(ReadFile(target), before);
    }
    // The template is refused even when the caller names no inputs.
    EXPECT_TRUE(WriteReport(
        templatePath, recipe, [&](std::string_view control) { return controls.at(std::string(control)); },
        link));
    // The real output is accepted with the same inputs, so each refusal above comes from its
    // target alone.
    EXPECT_FALSE(WriteReport(
        templatePath, recipe, [&](std::string_view control) { return controls.at(std::string(control)); },
        output, inputs));
}

TEST(ReplacePlaceholder, CountsThePassesThatFoundIt) {
    std::string body;
    // 25 occurrences, more than any pass count below.
    for (int k = 0; k < 25; ++k)
        body += Paragraph("Q炸药量");
    const struct {
        const char* placeholder;
        int passes;
        int found;
    } cases[] = {{"Q炸药量", 20, 20}, {"q炸药量", 10, 10}, {"R距离", 20, 0}};
    for (const auto& c : cases) {
        // A fresh document per case, since replacing changes it.
        ooxml::Document document = Open(Template(body));
        EXPECT_EQ(ReplacePlaceholder(document, c.placeholder, "1", c.passes), c.found) << c.placeholder;
    }
}

TEST_F(ReportExportTest, MissingTemplateIsReportedWithTheWindowsCaptionAndNothingElse) {
    for (const char* caption : {"信息：", "点击确认关闭"}) {
        messages.clear();
        // The caption of the missing-template box comes from the recipe, shown here with two
        // values.
        recipe.missingCaption = caption;
        exportReport();
        // One box only: the missing template is reported before the yes/no notice is shown.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.starts_with(kTemplateMissing));
        EXPECT_NE(messages.shown()[0].text.find(PathText(templatePath)), std::string::npos);
        EXPECT_EQ(messages.shown()[0].buttons, Buttons::Ok);
        EXPECT_EQ(messages.shown()[0].caption, caption);
        // No report folder is created.
        EXPECT_FALSE(fs::exists(ReportDir(programDir)));
    }
}

TEST_F(ReportExportTest, AnsweringNoLeavesFolderAndEarlierReportAlone) {
    WriteFile(templatePath, Template(Paragraph("P")));
    addRow("P", "1");
    // The queued reply answers the next box, which is the notice.
    messages.answerNext(kAnswerNo);
    exportReport();
    EXPECT_FALSE(fs::exists(ReportDir(programDir)));
    WriteFile(output, "earlier report");
    messages.answerNext(kAnswerNo);
    exportReport();
    // A second No leaves an earlier report byte for byte.
    EXPECT_EQ(ReadFile(output), "earlier report");
    EXPECT_EQ(messages.shown().size(), 2u); // the two notices
}

TEST_F(ReportExportTest, PicturesAndTablesTakeTheirPlaceholdersAfterTheTextPassesAndTheReportIsDated) {
    // The table's cell holds a text placeholder: the passes come first, so the cell keeps its text.
    WriteFile(templatePath, Template(Paragraph("v=P") + Paragraph("〔表〕") + Paragraph("〔图〕") +
                                     Paragraph("〔未画的图〕") + Paragraph("〔文〕末")));
    addRow("P", "1");
    recipe.values.push_back({"〔文〕", "文字"});
    recipe.tables.push_back({"〔表〕", ReportTableOf({"量"}, {{"P"}})});
    // The second picture has empty data. It must add no drawing, and its placeholder must
    // disappear from the text.
    recipe.pictures.push_back({"〔图〕", {"\x89PNG", 4, 3, "图"}});
    recipe.pictures.push_back({"〔未画的图〕", {"", 4, 3, "图"}});
    // before is floored to whole seconds because the creation time is written to the second. A
    // report made in the same second would otherwise compare as earlier.
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    exportReport();
    const auto after = std::chrono::system_clock::now();
    EXPECT_EQ(reportText(), "v=1量P文字末");
    const std::string report = ReadFile(output);
    EXPECT_EQ(Part(report, "word/media/image1.png"), "\x89PNG");
    // One drawing, because the empty picture adds none.
    EXPECT_EQ(Count(Body(report), "<w:drawing>"), 1u);
    EXPECT_NE(Body(report).find("<w:tblStyle w:val=\"ReportTable\"/>"), std::string::npos);
    // Dated in UTC to the second, as Word dates its documents.
    const std::string core = Part(report, "docProps/core.xml");
    const auto at = core.find("<dcterms:created xsi:type=\"dcterms:W3CDTF\">");
    ASSERT_NE(at, std::string::npos) << core;
    int year, month, day, hour, minute, second;
    // Six numbers are parsed from the W3CDTF text that follows the tag.
    ASSERT_EQ(std::sscanf(core.c_str() + core.find('>', at) + 1, "%d-%d-%dT%d:%d:%dZ<", &year, &month, &day,
                          &hour, &minute, &second),
              6)
        << core;
    using namespace std::chrono;
    const sys_seconds created =
        sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day))) +
        hours(hour) + minutes(minute) + seconds(second);
    EXPECT_GE(created, before);
    EXPECT_LE(created, after);
}

TEST_F(ReportExportTest, ExportingAgainReplacesTheReportWithAFreshFill) {
    WriteFile(templatePath, Template(Paragraph("v=P")));
    addRow("P", "1");
    exportReport();
    controls["控件P"] = "2";
    // Exporting again fills the template afresh rather than editing the earlier report.
    exportReport();
    EXPECT_EQ(reportText(), "v=2");
}

TEST_F(ReportExportTest, FailureIsOneClearMessageAndTheEarlierReportStays) {
    const std::string good = Template(Paragraph("P"));
    const struct {
        const char* name;
        std::function<void(ReportExportTest&)> arrange;
        std::function<fs::path(ReportExportTest&)> named; // the path the message names
        const char* says;
    } cases[] = {
        {"value that is not UTF-8 (an overlong \"<\")",
         [&](ReportExportTest& t) {
             WriteFile(t.templatePath, good);
             t.controls["控件P"] = "a\xC0\xBC";
         },
         [](ReportExportTest& t) { return t.output; }, "不是有效的 UTF-8"},
        {"entry name going up",
         [](ReportExportTest& t) { WriteFile(t.templatePath, TemplateWith("word/../../evil.xml")); },
         [](ReportExportTest& t) { return t.templatePath; },
         "模板文件已损坏：其中的条目名“word/../../evil.xml”"},
        {"absolute entry name",
         [](ReportExportTest& t) { WriteFile(t.templatePath, TemplateWith("/etc/evil.xml")); },
         [](ReportExportTest& t) { return t.templatePath; }, "条目名“/etc/evil.xml”"},
        {"entry name with a backslash",
         [](ReportExportTest& t) { WriteFile(t.templatePath, TemplateWith("word\\..\\evil.xml")); },
         [](ReportExportTest& t) { return t.templatePath; }, "条目名“word\\..\\evil.xml”"},
        {"duplicate entry names",
         [](ReportExportTest& t) { WriteFile(t.templatePath, TemplateWith("WORD/document.xml")); },
         [](ReportExportTest& t) { return t.templatePath; },
         "模板文件已损坏：其中的“WORD/document.xml”出现了不止一次"},
        {"compression we cannot read",
         [](ReportExportTest& t) { WriteFile(t.templatePath, TemplateWith("", 97)); },
         [](ReportExportTest& t) { return t.templatePath; }, "使用了无法读取的压缩方式"},
        {"more XML nodes than any template",
         [](ReportExportTest& t) {
             std::string body;
             // n runs to kMaxXmlNodes inclusive, one paragraph past the limit even before the
             // template's own nodes are counted.
             for (std::size_t n = 0; n <= ooxml::kMaxXmlNodes; ++n)
                 body += "<w:p/>";
             WriteFile(t.templatePath, Template(body));
         },
         [](ReportExportTest& t) { return t.templatePath; }, "超过 1000000 个 XML 节点"},
        {"template without its placeholder",
         [](ReportExportTest& t) { WriteFile(t.templatePath, Template(Paragraph("Q"))); },
         [](ReportExportTest& t) { return t.templatePath; }, "模板不完整，缺少占位符：“P”"},
        {"template is no zip", [](ReportExportTest& t) { WriteFile(t.templatePath, "MZ not a document"); },
         [](ReportExportTest& t) { return t.templatePath; }, "不是 Word 模板"},
        {"template with malformed XML",
         [](ReportExportTest& t) {
             WriteFile(t.templatePath,
                       ooxml::WritePackage({{"[Content_Types].xml", ContentTypes(kTemplateType)},
                                            {"_rels/.rels", Relationships()},
                                            {"word/document.xml", "<w:document><w:body>"}}));
         },
         [](ReportExportTest& t) { return t.templatePath; }, "word/document.xml"},
        {"template file too large",
         [](ReportExportTest& t) {
             WriteFile(t.templatePath, "");
             // resize_file makes a file one byte over the limit without writing any content.
             fs::resize_file(t.templatePath, ooxml::kMaxExpandedSize + 1);
         },
         [](ReportExportTest& t) { return t.templatePath; }, "64 MB"},
        {"output cannot replace what is there",
         [&](ReportExportTest& t) {
             WriteFile(t.templatePath, good);
             // The output becomes a folder holding an entry, which the final write cannot replace.
             fs::remove(t.output);
             fs::create_directories(t.output / "in use");
         },
         [](ReportExportTest& t) { return t.output; }, "无法写入计算书"},
        {"output folder cannot be made",
         [&](ReportExportTest& t) {
             WriteFile(t.templatePath, good);
             fs::remove_all(ReportDir(t.programDir));
             // A plain file stands where the report folder belongs, so the folder cannot be
             // created.
             WriteFile(ReportDir(t.programDir), "a file where the folder belongs");
         },
         [](ReportExportTest& t) { return t.output; }, "无法写入计算书"},
    };
    addRow("P", "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Each round starts with an earlier report in place, to check that a failure keeps it.
        WriteFile(output, "earlier report");
        controls["控件P"] = "1";
        c.arrange(*this);
        exportReport();
        ASSERT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(messages.shown()[0].text, kReportNotice);
        const std::string& failure = messages.shown()[1].text;
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
        EXPECT_NE(failure.find(PathText(c.named(*this))), std::string::npos) << failure;
        // Some cases turn the output into a folder, so the byte check runs only while it is still
        // a file.
        if (fs::is_regular_file(output)) {
            EXPECT_EQ(ReadFile(output), "earlier report");
        }
        if (fs::is_directory(ReportDir(programDir))) {
            // Any other entry in the report folder would be a file left by the failed write.
            for (const auto& entry : fs::directory_iterator(ReportDir(programDir)))
                EXPECT_EQ(entry.path(), output); // no temporary file left behind
        }
    }
}

} // namespace
