/*
 * Tests the project-details layer: dates formatted as reports write them, and saving the details
 * into their own section of the parameter file without touching other bytes. It also covers
 * loading with defaults for fields never stored, adding project placeholders to a ReportRecipe,
 * and reading a pinned time from a count of seconds. kToday is passed to every load, so the date
 * default is fixed. Files are written and read as raw code page 936 bytes in a TempFolder of each
 * test's own.
 */
#include "fixtures.h"

#include "io/project_details.h"
#include "io/report.h"
#include "io/text_codec.h"

#include "../support/temp_folder.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace fixture;
using namespace std::chrono;

namespace {

// Fixed day handed to LoadProjectDetails and Defaults, so the date default is the DateText of this
// value and not of the real clock.
constexpr year_month_day kToday{year{2026}, month{12}, day{3}};

TEST(ProjectDetails, DatesAreWrittenAsReportsWriteThem) {
    // Month and day are written without padding, so one-digit parts stay one digit while two-digit
    // parts stay two.
    EXPECT_EQ(DateText(kToday), "2026年12月3日");
    EXPECT_EQ(DateText(year_month_day{year{2027}, month{10}, day{31}}), "2027年10月31日");
}

// Every other byte of the file, in its own encoding and line ends, stays as it was.
TEST(ProjectDetails, SavingTheSectionLeavesTheOtherSectionsByteForByte) {
    TempFolder folder;
    const auto file = folder / "pz.ini";
    // head mixes CRLF and bare LF line ends and holds a value with spaces around it, so any
    // rewrite of these sections would show up as changed bytes.
    const std::string head = Utf8ToCp936("; 参数文件\r\n[2.3]\r\n1=60\r\n2=2\r\n\r\n[3.3]\n1= 100 \n");
    const std::string tail = Utf8ToCp936("[5.3]\r\n1=Ⅳ级围岩\r\n");
    WriteBytes(file, head + tail);

    // A falsy result means success. The first save appends the details section after all existing
    // text.
    ASSERT_FALSE(SaveProjectDetails(file, ExampleProject()));
    const std::string added = ReadBytes(file);
    ASSERT_TRUE(added.starts_with(head + tail)) << added;
    EXPECT_EQ(LoadProjectDetails(file, kToday).details.texts, ExampleProject().texts);

    // Saved again with the section between the others: only its lines change.
    const std::string section = added.substr(head.size() + tail.size());
    WriteBytes(file, head + section + tail);
    ProjectDetails changed = ExampleProject();
    // One field is changed and one is cleared, so the save must rewrite existing lines and store
    // an empty value rather than drop the key, which would bring back the default on load.
    changed.set("审核", "赵六");
    changed.set("工程名称", "");
    ASSERT_FALSE(SaveProjectDetails(file, changed));
    const std::string saved = ReadBytes(file);
    EXPECT_TRUE(saved.starts_with(head)) << saved;
    EXPECT_TRUE(saved.ends_with(tail)) << saved;
    // The section stays where it was, right after head, instead of moving to the end.
    EXPECT_TRUE(saved.substr(head.size()).starts_with(Utf8ToCp936("[工程信息]"))) << saved;
    EXPECT_EQ(LoadProjectDetails(file, kToday).details.texts, changed.texts);
}

TEST(ProjectDetails, AFieldNeverStoredTakesItsDefaultAndOneStoredEmptyStaysEmpty) {
    TempFolder folder;
    const auto file = folder / "pz.ini";
    // Each row gives the file contents and the expected name and date. Without a stored date, the
    // date is kToday's text. A stored empty date stays empty, and a stored date is kept as
    // written.
    const struct {
        const char* bytes;
        const char* name;
        const char* date;
    } cases[] = {
        {"", "", "2026年12月3日"},
        {"[2.3]\r\n1=60\r\n", "", "2026年12月3日"},
        {"[工程信息]\r\n工程名称=大岭隧道工程\r\n", "大岭隧道工程", "2026年12月3日"},
        {"[工程信息]\r\n计算日期=\r\n", "", ""},
        {"[工程信息]\r\n计算日期=2025年1月2日\r\n", "", "2025年1月2日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteBytes(file, Utf8ToCp936(c.bytes));
        const ProjectLoad load = LoadProjectDetails(file, kToday);
        // An existing file loads without error, even when it is empty or lacks the section.
        EXPECT_FALSE(load.error);
        EXPECT_EQ(load.details.text("工程名称"), c.name);
        EXPECT_EQ(load.details.text(kProjectDate), c.date);
        // This field is stored in no row and reads as empty in each of them.
        EXPECT_EQ(load.details.text("审核"), "");
    }
    // A missing file is an error, yet the details still come back filled with the defaults for
    // kToday.
    const ProjectLoad missing = LoadProjectDetails(folder / "none.ini", kToday);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.details.texts, ProjectDetails::Defaults(kToday).texts);
}

// A report asks only for the lines its title block has beyond every report's: a template without them is
// complete.
TEST(ProjectDetails, ReportsGetTheLinesOfTheirOwnTitleBlockOnly) {
    // lines are the optional title-block lines a report asks for, and added are the placeholder
    // names expected for them.
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> added;
    } cases[] = {{{}, {}},
                 {{"施工工区"}, {"工程信息_施工工区"}},
                 {{"施工工区", "通风阶段"}, {"工程信息_施工工区", "工程信息_通风阶段"}}};
    for (const auto& c : cases) {
        ReportRecipe recipe{"t.dotx", "r.doc", {}, 20, "好"};
        recipe.projectLines = c.lines;
        AddProjectDetails(recipe, ExampleProject());
        std::vector<std::string> added;
        for (const ReportValue& value : recipe.values)
            if (value.text == "工程信息_施工工区" || value.text == "工程信息_通风阶段")
                added.push_back(value.text);
        std::ranges::sort(added);
        EXPECT_EQ(added, c.added);
        // Count check: every field except the optional line fields, plus one value for each
        // requested line.
        EXPECT_EQ(recipe.values.size(), kProjectFields.size() - kProjectLineFields.size() + c.lines.size());
    }
}

// "工程信息_计算" is the start of "工程信息_计算日期": the longer one must be filled first.
TEST(ProjectDetails, ReportsGetEveryFieldInItsPlaceAndEmptyOnesLeaveEmptyCells) {
    TempFolder folder;
    std::string body;
    // Each field becomes a paragraph of the form name=placeholder;, so the output shows which
    // value landed in which slot.
    for (std::string_view field : kProjectFields)
        body += Paragraph(std::string(field) + "=" + ProjectPlaceholder(field) + ";");
    WriteBytes(folder / "t.dotx", Template(body));
    const struct {
        const char* name;
        ProjectDetails details;
    } cases[] = {{"filled", ExampleProject()}, {"empty", ProjectDetails{}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRecipe recipe{"t.dotx", "r.doc", {}, 20, "好"};
        // All optional line fields are requested, so every entry of kProjectFields has a
        // placeholder to fill.
        recipe.projectLines.assign(kProjectLineFields.begin(), kProjectLineFields.end());
        AddProjectDetails(recipe, c.details);
        // Every control lookup returns empty text; only the project values take part here.
        ASSERT_FALSE(WriteReport(
            folder / "t.dotx", recipe, [](std::string_view) { return std::string(); }, folder / "r.doc"));
        std::string expected;
        // texts follows kProjectFields order, so the expected text matches the template order.
        // With empty details, each field leaves just name=;.
        for (std::size_t k = 0; k < kProjectFields.size(); ++k)
            expected += std::string(kProjectFields[k]) + "=" + c.details.texts[k] + ";";
        EXPECT_EQ(Text(Body(ReadFile(folder / "r.doc"))), expected);
    }
}

TEST(ProjectDetails, AValueThatIsNotUtf8IsRefusedWithItsPlaceholder) {
    TempFolder folder;
    std::string body;
    for (std::string_view field : kProjectFields)
        body += Paragraph(ProjectPlaceholder(field));
    WriteBytes(folder / "t.dotx", Template(body));
    ProjectDetails details;
    // The trailing byte pair is not valid UTF-8, and only this one field carries it.
    details.set("隧道名称", "大岭\xC0\xBC");
    ReportRecipe recipe{"t.dotx", "r.doc", {}, 1, "好"};
    AddProjectDetails(recipe, details);
    const auto failure = WriteReport(
        folder / "t.dotx", recipe, [](std::string_view) { return std::string(); }, folder / "r.doc");
    ASSERT_TRUE(failure);
    // The refusal names the placeholder of the bad field, and no report file is created.
    EXPECT_NE(failure->find("“工程信息_隧道名称”的文字不是有效的 UTF-8 文本"), std::string::npos) << *failure;
    EXPECT_FALSE(std::filesystem::exists(folder / "r.doc"));
}

// A script pins the time of its reports; anything but a plain count of seconds leaves it at now.
TEST(ProjectDetails, SourceDateEpochIsReadOnlyAsPlainSeconds) {
    // Only plain decimal digits are accepted. Zero maps to the clock's epoch.
    EXPECT_EQ(SourceDateEpoch("1765584000"), sys_days{year{2025} / 12 / 13});
    EXPECT_EQ(SourceDateEpoch("0"), sys_days{year{1970} / 1 / 1});
    // This is the last count accepted; the list below shows that one more is refused, as are
    // signs, spaces, fractions, exponents, letters, empty text and counts too long to fit.
    EXPECT_EQ(SourceDateEpoch("32503679999"), sys_days{year{3000} / 1 / 1} - seconds{1});
    for (const char* text :
         {"", "-1", "+1", " 1", "1 ", "1.5", "1e9", "abc", "32503680000", "99999999999999999999"})
        EXPECT_EQ(SourceDateEpoch(text), std::nullopt) << text;
}

} // namespace
