/*
 * Tests PeriodForm, which takes up to six tunnel sections, each with a rock class, length, advance
 * per cycle and cycle time. The form computes cycles, daily and monthly rates and durations per
 * section, plus totals and a three-series chart. The caption doubles as the changed flag: it reads
 * "计算" after a press and the other caption after any input write or load. A press recalculates
 * only when changed but always redraws the chart from the fields as they stand. The fixture's
 * context, messages and save, open and load helpers carry the tests through saving, loading, the
 * key table and report export.
 */
#include "../io/fixtures.h"

#include "forms/period_form.h"
#include "io/program_paths.h"
#include "io/report.h"
#include "stored_items.h"

#include <gtest/gtest.h>

using namespace PeriodCalculator;

namespace {

class PeriodFormTest : public StoredFormTest {
protected:
    PeriodForm form{context};

    // Writes the three inputs of one section; the rock class is set separately through select.
    void enterRow(int row, const char* length, const char* advance, const char* time) {
        form.write(Field(kLength, row), length);
        form.write(Field(kAdvance, row), advance);
        form.write(Field(kCycleTime, row), time);
    }
    // One chart series read across all of its points.
    std::vector<double> series(int s) const {
        std::vector<double> values;
        for (int p = 0; p < form.chart().pointCount(); ++p)
            values.push_back(form.chart().value(s, p));
        return values;
    }
};

TEST_F(PeriodFormTest, OpensEmptyWithNothingSelectedAndTheChartHidden) {
    EXPECT_EQ(form.caption(), "计算");
    EXPECT_FALSE(form.chart().visible());
    // The 18 inputs are six sections by three, followed by the calculated fields and totals.
    EXPECT_EQ(form.fields().size(), 18u + 48u + 3u + 2u);
    for (const std::string& field : form.fields()) {
        SCOPED_TRACE(field);
        EXPECT_EQ(form.text(field), "");
        EXPECT_EQ(form.textColour(field), kBlack);
    }
    ASSERT_EQ(form.lists().size(), 6u);
    for (const std::string& list : form.lists()) {
        SCOPED_TRACE(list);
        EXPECT_EQ(form.selection(list), -1);
        EXPECT_EQ(form.items(list), (std::vector<std::string>{"Ⅲ级围岩", "Ⅳ级围岩", "Ⅳa级围岩", "Ⅳb级围岩",
                                                              "Ⅳc级围岩", "Ⅴ级围岩", "Ⅵ级围岩"}));
    }
    // Only the two grand totals are grey; result fields have no background.
    EXPECT_EQ(form.background(kTotalLength), kLightGrey);
    EXPECT_EQ(form.background(kTotalCycles), kLightGrey);
    EXPECT_EQ(form.background(Field(kDays, kTotalsRow)), std::nullopt);
    EXPECT_EQ(form.background(Field(kCycles, 0)), std::nullopt);
    EXPECT_TRUE(form.isInput(Field(kCycleTime, 5)));
    EXPECT_FALSE(form.isInput(Field(kYears, kTotalsRow)));
}

// A press right after opening computes nothing but still shows the chart: three series of six
// zeros. The second axis label is 75, which is 1500 divided by 20.
TEST_F(PeriodFormTest, APressRightAfterOpeningComputesNothingAndChartsZeros) {
    form.pressCalculate();
    EXPECT_EQ(form.caption(), "计算");
    for (const std::string& field : form.fields())
        EXPECT_EQ(form.text(field), "") << field;
    const ChartModel& chart = form.chart();
    EXPECT_TRUE(chart.visible());
    EXPECT_EQ(chart.title(), "循环/工期/长度占比表");
    EXPECT_EQ(chart.categoryCaption(), "");
    EXPECT_EQ(chart.valueCaption(), "m/天/m");
    EXPECT_EQ(chart.scaleMaximum(), 1500);
    EXPECT_EQ(chart.divisions(), 20);
    EXPECT_EQ(chart.axisLabels()[1], 75);
    ASSERT_EQ(chart.seriesCount(), 3);
    ASSERT_EQ(chart.pointCount(), 6);
    const struct {
        const char* name;
        Colour colour;
    } expected[] = {{"循环占比", kBlue}, {"工期占比", kRed}, {"长度占比", kGreen}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(chart.seriesName(s), expected[s].name);
        EXPECT_EQ(chart.seriesColour(s), expected[s].colour);
        EXPECT_EQ(series(s), std::vector<double>(6, 0.0));
    }
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(chart.pointLabel(p), "循环/工期天/长度m");
}

// Each input is tested from a calculated state, and even writing "" counts as a change.
// Afterwards, writes to a result or a total and a rock class selection leave the caption at "计算".
TEST_F(PeriodFormTest, EveryInputMarksTheSheetChangedAndNothingElseDoes) {
    for (const std::string& field : form.fields()) {
        if (!form.isInput(field)) continue;
        SCOPED_TRACE(field);
        form.pressCalculate();
        ASSERT_EQ(form.caption(), "计算");
        form.write(field, "");
        EXPECT_EQ(form.caption(), "参数录入成功,开始计算");
        EXPECT_TRUE(form.changed());
    }
    form.pressCalculate();
    form.write(Field(kCycles, 0), "5");
    form.write(kTotalLength, "5m");
    form.select(Field(kRockClass, 2), 3);
    EXPECT_EQ(form.caption(), "计算");
}

// Section 1 (100 m, 2.5 m, 7 h) gives 40 cycles and 24/7 ≈ 3.43 cycles a day, so 102.86 a month
// over 30 days. Its 11.66 days matches 40 / 3.43 rather than 40 × 7 / 24 = 11.67. Totals: 50 + 40
// = 90 cycles and 16.67 + 11.66 days, shown as 28.
TEST_F(PeriodFormTest, CalculatesOnlyWhenChangedButAlwaysRedraws) {
    enterRow(0, "100", "2", "8");
    enterRow(1, "100", "2.5", "7");
    form.pressCalculate();
    EXPECT_EQ(form.caption(), "计算");
    EXPECT_EQ(form.text(Field(kMonthlyCycles, 1)), "102.86");
    EXPECT_EQ(form.text(Field(kDays, kTotalsRow)), "28天");
    EXPECT_EQ(form.text(kTotalCycles), "90循环");
    EXPECT_EQ(series(0), (std::vector<double>{50, 40, 0, 0, 0, 0}));
    EXPECT_EQ(series(1), (std::vector<double>{16.67, 11.66, 0, 0, 0, 0}));
    EXPECT_EQ(series(2), (std::vector<double>{100, 100, 0, 0, 0, 0}));

    // A result the calculation would overwrite shows that the second press does not calculate, and the
    // chart that it redraws from the fields as they stand.
    form.write(Field(kCycles, 0), "999");
    form.pressCalculate();
    EXPECT_EQ(form.text(Field(kCycles, 0)), "999");
    EXPECT_EQ(series(0), (std::vector<double>{999, 40, 0, 0, 0, 0}));

    // A real input change recalculates: 200 / 2.5 = 80 cycles, section 0 back to 50, and a total
    // length of 300 m.
    form.write(Field(kLength, 1), "200");
    form.pressCalculate();
    EXPECT_EQ(form.text(Field(kCycles, 0)), "50");
    EXPECT_EQ(series(0), (std::vector<double>{50, 80, 0, 0, 0, 0}));
    EXPECT_EQ(form.text(kTotalLength), "300m");
    EXPECT_TRUE(messages.shown().empty());
}

// A row given some of its inputs is named with the inputs it lacks, before the calculation that leaves it
// out; rows left wholly empty, and zeros, are not "empty inputs".
TEST_F(PeriodFormTest, RowsWithEmptyInputsAreNamedBeforeTheyAreLeftOut) {
    // Section 2 is given class index 2, and its name appears in the message. Section 4 has an
    // advance of "0", yet only its empty length is named, so a zero is not an empty input. Wholly
    // empty sections are not listed.
    form.select(Field(kRockClass, 1), 2);
    enterRow(0, "100", "2", "8");
    enterRow(1, "200", "", "");
    enterRow(3, "", "0", "8");
    form.pressCalculate();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                    "以下各段有输入未填写，该段不参加计算，其循环次数、进尺和工期无意义：\n"
                                    "第 2 段（Ⅳa级围岩）：每循环进尺、每循环用时\n"
                                    "第 4 段：段长"}));
    EXPECT_EQ(form.text(Field(kCycles, 0)), "50");
    EXPECT_EQ(form.text(Field(kCycles, 1)), "");

    messages.clear();
    enterRow(1, "200", "2", "8");
    form.write(Field(kLength, 3), "");
    form.write(Field(kAdvance, 3), "");
    form.write(Field(kCycleTime, 3), "");
    form.pressCalculate();
    EXPECT_TRUE(messages.shown().empty());
}

// Digits 3 to 6 or the numerals name a class, and a, b or c after 4 (in either case) selects
// indexes 2 to 4. The fullwidth ６ is read as 6. Anything else, including "34", gives -1.
TEST(PeriodRockClass, DigitsAndNumeralsNameTheClass) {
    const struct {
        const char* typed;
        int index;
    } cases[] = {{"3", 0},  {"Ⅲ", 0},   {"4", 1},  {"Ⅳ", 1},  {"4a", 2}, {"4B", 3},
                 {"Ⅳc", 4}, {"5", 5},   {"６", 6}, {"Ⅵ", 6},  {"1", -1}, {"2", -1},
                 {"7", -1}, {"4d", -1}, {"", -1},  {"a", -1}, {"34", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PeriodForm::RockClassTyped(c.typed), c.index);
    }
}

TEST_F(PeriodFormTest, TheChartTakesPlainValuesAboveItsScale) {
    // 2,000 m at 1 m a day: 2,000 days, above the scale maximum of 1,500 and stored as it is.
    enterRow(2, "2000", "1", "24");
    form.pressCalculate();
    EXPECT_EQ(form.text(Field(kDays, 2)), "2000");
    EXPECT_EQ(form.chart().value(1, 2), 2000.0);
    EXPECT_EQ(form.chart().value(2, 2), 2000.0);
    // Only values beyond the chart's own limit are cut, and infinite durations are such values.
    enterRow(3, "20000000", "1", "5000");
    form.pressCalculate();
    EXPECT_EQ(form.text(Field(kDays, 3)), "∞");
    EXPECT_EQ(form.chart().value(1, 3), 10'000'000.0);
    EXPECT_EQ(form.chart().value(2, 3), 10'000'000.0);
}

// Section 1 (index 0) is named with its class. The classless third section is named by number
// only, and the fourth, lacking inputs, is left out. Third section: 2500 / 1.2 = 2083.33 cycles at
// 2.4 a day, so 868.06 days.
TEST_F(PeriodFormTest, TheReportChartNamesTheCalculatedSectionsOnlyOnePanelPerUnit) {
    form.select(Field(kRockClass, 0), 1);
    enterRow(0, "100", "2", "8");
    // Section 2 is left empty, section 3 has no rock class, section 4 lacks its cycle time.
    enterRow(2, "2500", "1.2", "10");
    form.select(Field(kRockClass, 3), 5);
    form.write(Field(kLength, 3), "1150");
    form.pressCalculate();
    const ReportChart chart = form.reportChart();
    EXPECT_EQ(chart.categories, (std::vector<std::string>{"Ⅳ级围岩 第1段", "第3段"}));
    const struct {
        const char* quantity;
        const char* unit;
        std::vector<double> values;
    } panels[] = {
        {"循环次数", "次", {50, 2083.33}}, {"工期", "天", {16.67, 868.06}}, {"段长", "m", {100, 2500}}};
    ASSERT_EQ(chart.panels.size(), std::size(panels));
    for (std::size_t i = 0; i < chart.panels.size(); ++i) {
        SCOPED_TRACE(panels[i].quantity);
        EXPECT_EQ(chart.panels[i].quantity, panels[i].quantity);
        EXPECT_EQ(chart.panels[i].unit, panels[i].unit);
        EXPECT_EQ(chart.panels[i].values, panels[i].values);
    }
}

// Leaving an unchanged "100" keeps the caption. A "0" is tidied to empty on leaving, and that real
// text change marks the sheet changed.
TEST_F(PeriodFormTest, LeavingAFieldTidiesItAndMarksOnlyARealChange) {
    form.write(Field(kLength, 0), "100");
    form.pressCalculate();
    form.leave(Field(kLength, 0));
    EXPECT_EQ(form.caption(), "计算");
    form.write(Field(kAdvance, 4), "0");
    form.pressCalculate();
    form.leave(Field(kAdvance, 4));
    EXPECT_EQ(form.text(Field(kAdvance, 4)), "");
    EXPECT_EQ(form.caption(), "参数录入成功,开始计算");
}

// Keys are 1-based: six lists, then six lengths, six advances and six times.
TEST_F(PeriodFormTest, KeyTableListsThenLengthsAdvancesAndTimes) {
    EXPECT_EQ(form.section(), "2.4");
    const auto& keys = form.keyTable();
    ASSERT_EQ(keys.size(), 24u);
    const struct {
        std::size_t key;
        const char* control;
    } cases[] = {{1, "组合框1_围岩等级0"},      {6, "组合框1_围岩等级5"},    {7, "编辑框1_各类围岩长度0"},
                 {12, "编辑框1_各类围岩长度5"}, {13, "编辑框1_每循环进尺0"}, {18, "编辑框1_每循环进尺5"},
                 {19, "编辑框1_每循环用时0"},   {24, "编辑框1_每循环用时5"}};
    for (const auto& c : cases)
        EXPECT_EQ(keys[c.key - 1], c.control) << "key " << c.key;
}

// The reload restores identical texts yet marks the sheet changed. The only message is the save's
// own confirmation.
TEST_F(PeriodFormTest, LoadingMarksTheSheetChangedEvenForUnchangedTexts) {
    enterRow(0, "100", "2", "8");
    form.pressCalculate();
    form.save();
    ASSERT_EQ(form.caption(), "计算");
    open(form, parameterFile);
    EXPECT_EQ(form.text(Field(kLength, 0)), "100");
    EXPECT_EQ(form.caption(), "参数录入成功,开始计算");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"保存成功！"});
}

TEST_F(PeriodFormTest, AFileWithoutTheSectionSelectsTheFirstRockClassAndEmptiesTheInputs) {
    enterRow(0, "100", "2", "8");
    form.select(Field(kRockClass, 3), 5);
    form.pressCalculate();
    // Only the blasting window's section.
    open(form, section("2.3", {{"1", "60"}}));
    for (const std::string& list : form.lists()) {
        EXPECT_EQ(form.selection(list), 0) << list;
        EXPECT_EQ(form.displayText(list), "Ⅲ级围岩") << list;
    }
    EXPECT_EQ(form.text(Field(kLength, 0)), "");
    EXPECT_TRUE(form.changed());
    EXPECT_TRUE(messages.shown().empty());
}

// A list with no selection is saved as "-1". In the 24 items, key 5 is section 5's list and keys
// 8, 14 and 20 are section 2's length, advance and time.
TEST_F(PeriodFormTest, SavingNoSelectionStoresMinusOneAndLoadsBackToNone) {
    enterRow(1, "100", "2.5", "7");
    Items saved = save(form);
    for (const char* key : {"1", "2", "3", "4", "5", "6"})
        EXPECT_EQ(saved[key], "-1") << key;
    form.select(Field(kRockClass, 4), 6);
    saved = save(form);
    EXPECT_EQ(saved.size(), 24u);
    EXPECT_EQ(saved["5"], "6");
    EXPECT_EQ(saved["8"], "100");
    EXPECT_EQ(saved["14"], "2.5");
    EXPECT_EQ(saved["20"], "7");

    // The prior selection on this form is overwritten by the loaded "-1".
    PeriodForm other{context};
    other.select(Field(kRockClass, 0), 3);
    open(other, parameterFile);
    for (int row = 0; row < kRows; ++row)
        EXPECT_EQ(other.selection(Field(kRockClass, row)), row == 4 ? 6 : -1) << row;
    EXPECT_EQ(save(other), saved);

    // Stored indexes out of range are clamped like any stored selection.
    load(other, {{"1", "7"}, {"2", "-5"}, {"3", "2.7"}});
    EXPECT_EQ(other.selection(Field(kRockClass, 0)), 6);
    EXPECT_EQ(other.selection(Field(kRockClass, 1)), -1);
    EXPECT_EQ(other.selection(Field(kRockClass, 2)), 2);
}

// The 75 placeholders are 24 inputs, five per-section results of six each, and three durations of
// seven entries each, the seventh being the totals row. The total cycles field is not among them.
TEST_F(PeriodFormTest, ReportNamesEveryShownControlInOrder) {
    const ReportRecipe recipe = form.reportRecipe();
    EXPECT_EQ(recipe.templateName, "gqi.dotx");
    EXPECT_EQ(recipe.outputName, "隧道进尺及工期计算书new.doc");
    EXPECT_EQ(recipe.passes, 20);
    EXPECT_EQ(recipe.successMessage, "自动生成计算书成功！");
    EXPECT_EQ(recipe.missingCaption, "点击确认关闭");
    ASSERT_EQ(recipe.placeholders.size(), 75u);
    const struct {
        std::size_t index;
        const char* name;
    } cases[] = {{0, "组合框1_围岩等级0"},    {5, "组合框1_围岩等级5"},    {6, "编辑框1_各类围岩长度0"},
                 {12, "编辑框1_每循环进尺0"}, {18, "编辑框1_每循环用时0"}, {24, "编辑框2_循环次数0"},
                 {30, "编辑框2_月循环数0"},   {36, "编辑框2_天循环数0"},   {42, "编辑框3_每天进尺0"},
                 {48, "编辑框3_月进尺0"},     {54, "编辑框4_工期天0"},     {60, "编辑框4_工期天6"},
                 {61, "编辑框4_工期月0"},     {67, "编辑框4_工期月6"},     {74, "编辑框4_工期年6"}};
    for (const auto& c : cases) {
        EXPECT_EQ(recipe.placeholders[c.index].text, c.name) << c.index;
        EXPECT_EQ(recipe.placeholders[c.index].control, c.name) << c.index;
    }
    for (const Placeholder& p : recipe.placeholders) {
        EXPECT_NE(p.control, "编辑框2_总循环次数");
        EXPECT_TRUE(form.hasField(p.control) || form.hasList(p.control)) << p.control;
    }
}

// Lists report their item text; calculated fields report their unit-bearing texts such as "28天".
TEST_F(PeriodFormTest, ReportTextsAreTheListItemsAndTheFieldsAsShown) {
    EXPECT_EQ(form.displayText(Field(kRockClass, 0)), "");
    EXPECT_EQ(form.displayText(Field(kDays, 0)), "");
    form.select(Field(kRockClass, 0), 2);
    enterRow(0, "100", "2", "8");
    enterRow(1, "100", "2.5", "7");
    form.pressCalculate();
    EXPECT_EQ(form.displayText(Field(kRockClass, 0)), "Ⅳa级围岩");
    EXPECT_EQ(form.displayText(Field(kDays, kTotalsRow)), "28天");
    EXPECT_EQ(form.displayText(kTotalLength), "200m");
}

// The report, exported into the test's program directory.
class PeriodExportTest : public PeriodFormTest {
protected:
    std::filesystem::path report = ReportDir(folder.path()) / Utf8Path("隧道进尺及工期计算书new.doc");

    // Copies the template from the program directory into the test's own template directory, so
    // that export can find it.
    void useShippedTemplate() {
        std::filesystem::copy_file(TemplateDir(TC_PROGRAM_DIR) / "gqi.dotx",
                                   TemplateDir(folder.path()) / "gqi.dotx");
    }
    std::string reportText() const { return fixture::Text(fixture::Body(fixture::ReadFile(report))); }
};

// With no template, one OK message under its own caption is shown, and the report directory is not
// created.
TEST_F(PeriodExportTest, AMissingTemplateIsReportedUnderItsOwnCaption) {
    form.exportReport();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text.rfind(kTemplateMissing, 0), 0u);
    EXPECT_EQ(messages.shown()[0].caption, "点击确认关闭");
    EXPECT_EQ(messages.shown()[0].buttons, Buttons::Ok);
    EXPECT_FALSE(std::filesystem::exists(ReportDir(folder.path())));
}

TEST_F(PeriodExportTest, TheReportTakesTheFieldsAsShownWithoutCalculating) {
    useShippedTemplate();
    form.select(Field(kRockClass, 0), 2);
    form.write(Field(kLength, 0), "850");
    form.write(Field(kAdvance, 0), "1.2");
    form.write(Field(kCycleTime, 0), "10");
    form.exportReport();
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{std::string(kReportNotice), "自动生成计算书成功！"}));
    std::string text = reportText();
    EXPECT_EQ(text.find("编辑框"), std::string::npos);
    EXPECT_EQ(text.find("组合框"), std::string::npos);
    EXPECT_NE(text.find("Ⅳa级围岩"), std::string::npos);
    EXPECT_NE(text.find("850"), std::string::npos);
    // Never calculated: every result placeholder is empty.
    EXPECT_EQ(text.find("708.33"), std::string::npos);

    // After calculating: 850 / 1.2 = 708.33 cycles at 2.4 a day gives 295.14 days. The totals show
    // 295 days, 9.84 months over 30 days and 0.81 years over 365.
    form.pressCalculate();
    form.exportReport();
    text = reportText();
    for (const char* shown : {"708.33", "295.14", "隧道计算总长度 850 m", "295天", "9.84月", "0.81年"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

} // namespace
