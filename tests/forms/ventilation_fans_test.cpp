/*
 * Drives VentilationForm through its fan check. The checked helper types the worked example's
 * inputs, presses the machine-power, demand, pressure and fan-check buttons in that order, and the
 * tests then read the duty point, conclusion, chart and report recipe from the form. The fixture
 * inherits StoredFormTest's temporary program folder and scripted messages and files, so the fan
 * library file at FanLibraryPath can be written or broken before a form opens. The form is held in
 * a unique_ptr: resetting it lets a loop start each case from a new form, and checked reuses the
 * current form when there is one.
 */
#include "forms/ventilation_form.h"
#include "io/fan_library.h"
#include "stored_items.h"

#include "../io/fixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VentilationCalculator;
using F = VentilationForm;

namespace {

// The ventilation window over a program folder whose fan library the test may write first.
class VentilationFansTest : public StoredFormTest {
protected:
    // Replaces any earlier form with a new one over the same context, which reads the library file
    // as it stands at that moment.
    F& open() {
        form = std::make_unique<F>(context);
        return *form;
    }
    // The worked example through its three buttons, then "风机验算".
    F& checked(std::string_view ductLength = "1000") {
        // Reusing an existing form keeps settings made before the call, such as speed and series.
        F& f = form ? *form : open();
        for (const auto& [field, text] : {std::pair{kArea, "100"},
                                          {kAdvance, "3"},
                                          {kPersons, "50"},
                                          {kExcavators, "1"},
                                          {kLoaders, "1"},
                                          {kLoadedTrucks, "2"},
                                          {kEmptyTrucks, "2"}})
            f.write(field, text);
        f.write(kDuctLength, std::string(ductLength));
        // The presses follow this order because the fan check needs the demand from the earlier
        // steps; without it the check refuses, as tested below.
        f.pressMachinePower();
        f.pressDemand();
        f.pressPressure();
        f.pressFanCheck();
        return f;
    }
    std::filesystem::path library() const { return FanLibraryPath(folder.path()); }

    std::unique_ptr<F> form;
};

TEST_F(VentilationFansTest, TheWorkedExampleRunsTheExampleFanOnItsFallingBranchWithAir) {
    F& f = checked();
    EXPECT_EQ(f.selectedText(F::kFanList), "示例风机");
    EXPECT_EQ(f.selectedText(F::kStateList), "高速");
    // The example fan has two states, so the state list holds both.
    EXPECT_EQ(f.items(F::kStateList), (std::vector<std::string>{"高速", "低速"}));
    // Q需 2560.896 and P 1.163155276173 of the example; the fan's point just past 3000 m³/min.
    const std::pair<std::string_view, const char*> expected[] = {
        {F::kDutyVolume, "3025"}, {F::kDutyPressure, "1852"}, {F::kFaceVolume, "2600"},   {F::kMargin, "1.5"},
        {F::kShaftPower, "117"},  {F::kEfficiency, "79.8"},   {F::kDuctVelocity, "19.8"}, {F::kReach, "1049"},
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(f.text(field), text) << field;
    EXPECT_TRUE(f.text(F::kFanConclusion).starts_with("满足")) << f.text(F::kFanConclusion);
    ASSERT_TRUE(f.fanCheck());
    EXPECT_DOUBLE_EQ(f.fanCheck()->duct.leakage(), 1 / std::pow(0.985, 10.0));

    // Both states in the selection table, the better first; the chart draws both states and three ducts.
    ASSERT_EQ(f.fanCheck()->selection.size(), 2u);
    EXPECT_EQ(f.fanCheck()->selection[0].state, "高速");
    const FanChart chart = f.fanChart();
    EXPECT_EQ(chart.fans.size(), 2u);
    ASSERT_EQ(chart.systems.size(), 3u);
    // Of the three duct curves, the middle one is the 1000 m duct being checked, and it is marked
    // chosen.
    EXPECT_EQ(chart.systems[1].name, "L=1000m");
    EXPECT_TRUE(chart.systems[1].chosen);
    // The chart's needed volume is the face demand of 2560.896 multiplied by the same leakage
    // factor the duct reports.
    EXPECT_NEAR(chart.needed, 2560.896 / std::pow(0.985, 10.0), 1e-9);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(VentilationFansTest, ThreeThousandMetresSayWhatTheFanWouldHaveToDo) {
    F& f = checked("3000");
    const std::string conclusion = f.text(F::kFanConclusion);
    // At 3000 m the check fails, and the conclusion gives the volume and pressure another fan
    // would have to reach.
    EXPECT_TRUE(conclusion.starts_with("不满足：工作面风量")) << conclusion;
    EXPECT_NE(conclusion.find("须另选在风量4030m³/min时全压不低于7290Pa的风机"), std::string::npos)
        << conclusion;
}

TEST_F(VentilationFansTest, SpeedAndSeriesDriveTheChosenCurve) {
    F& f = open();
    // The fan, its state, two fans in series and a speed ratio of 0.9 are set before checked,
    // which reuses this form and keeps them.
    f.select(F::kFanList, 0);
    f.restoreSelection(F::kStateList, 0);
    f.write(F::kSeries, "2");
    f.write(F::kSpeed, "0.9");
    checked("2000");
    ASSERT_TRUE(f.fanCheck());
    EXPECT_EQ(f.fanCheck()->drive.series, 2);
    EXPECT_EQ(f.fanCheck()->drive.speed, 0.9);
    // Operating builds the fan curve driven at a speed ratio of 0.9 with two fans in series. The
    // shown duty pressure must lie within 10 of that curve's pressure at the shown duty volume,
    // since both texts are rounded.
    const Fan::Operating driven(f.fanCheck()->curve, {0.9, 2});
    EXPECT_NEAR(ToNumber(f.text(F::kDutyPressure)), driven.pressure(ToNumber(f.text(F::kDutyVolume))), 10);
    EXPECT_EQ(f.textColour(F::kSeries), kBlack);
}

TEST_F(VentilationFansTest, RefusesToCheckWithoutWhatItNeedsAndClearsTheResults) {
    const struct {
        const char* name;
        std::string_view field;
        const char* text;
        const char* message;
    } cases[] = {
        {"no duct length", kDuctLength, "", "请输入隧道通风长度。"},
        {"no diameter", kDuctDiameter, "0", "请输入风管直径。"},
        {"leakage of 1", kLeakageRate, "1", "风管百米漏风率应在0～1之间。"},
        {"speed 0", F::kSpeed, "0", "转速比应大于0且不大于1.5。"},
        {"speed too high", F::kSpeed, "3", "转速比应大于0且不大于1.5。"},
        {"half a fan", F::kSeries, "1.5", "串联台数应为1～6的整数。"},
        {"seven fans", F::kSeries, "7", "串联台数应为1～6的整数。"},
        {"no velocity limit", F::kVelocityLimit, "", "风管风速限值应大于0。"},
        {"negative rating", F::kDuctRating, "-5", "风管额定承压应大于0，不校核时请留空。"},
    };
    // Each case starts from a completed check, spoils one input and presses the check again. The
    // result must be exactly one message, no check, and empty result fields.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        F& f = checked();
        ASSERT_TRUE(f.fanCheck());
        f.write(c.field, c.text);
        f.pressFanCheck();
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(f.fanCheck());
        for (std::string_view result : F::kFanResults)
            EXPECT_EQ(f.text(result), "") << result;
        // Dropping the form makes the next checked start over from a new form.
        form.reset();
    }
    // Before the demand is calculated.
    messages.clear();
    // A new form has no demand yet, so the check refuses and says the demand must be calculated
    // first.
    open().pressFanCheck();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"请先进行需求量计算：风机验算需要工作面需风量Q需。"});
}

TEST_F(VentilationFansTest, TheLibraryIsSavedImportedExportedAndNeverLostUnasked) {
    // An empty library has nothing to check.
    ASSERT_FALSE(WriteFansFile(library(), {}));
    F& f = open();
    EXPECT_TRUE(f.items(F::kFanList).empty());
    checked();
    EXPECT_EQ(messages.texts().back(), "风机库中没有风机，请先在“风机库”中录入风机特性曲线。");

    // "导入": the file's fans join the library file.
    const std::filesystem::path csv = folder / "甲.csv";
    ASSERT_FALSE(WriteFileAtomically(csv, "风机,状态,风量,全压\n甲,高速,1000,3000\n甲,高速,1500,2800\n"
                                          "甲,高速,2000,2200\n甲,高速,2500,1200\n"));
    files.answer(PathText(csv));
    f.importFans();
    EXPECT_EQ(f.items(F::kFanList), std::vector<std::string>{"甲"});
    EXPECT_EQ(f.selectedText(F::kStateList), "高速");
    EXPECT_EQ(ReadFansFile(library()).fans.size(), 1u);
    // Importing it again replaces the fan of that name rather than doubling it.
    f.importFans();
    EXPECT_EQ(f.items(F::kFanList), std::vector<std::string>{"甲"});

    // "导出"
    const std::filesystem::path out = folder / "导出.csv";
    files.answer(PathText(out));
    f.exportFans();
    // The exported file holds exactly FormatFans of the form's fans.
    EXPECT_EQ(fixture::ReadFile(out), FormatFans(f.fans()));

    // The table dialog's rows, a fault named by its row and nothing saved.
    std::vector<std::vector<std::string>> rows = FanTable(ExampleFans());
    // Row index 1 is the table's second row, as 第2行 in the message shows, and its column 4 holds a
    // volume.
    rows[1][4] = "x";
    messages.clear();
    EXPECT_FALSE(f.saveFanTable(rows));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"风机库有误，未保存：第2行：风量“x”不是数字"});
    // The refused table changes nothing, and the list still holds only the imported fan.
    EXPECT_EQ(f.items(F::kFanList), std::vector<std::string>{"甲"});

    // A library file that cannot be read is replaced only on a yes.
    ASSERT_FALSE(WriteFileAtomically(library(), "风机,状态\n"));
    F& broken = open();
    messages.clear();
    messages.answerNext(kAnswerNo);
    // On a no the broken file stays untouched. The second call saves the example library, and the
    // list then shows its one fan.
    EXPECT_FALSE(broken.saveFans(ExampleFans()));
    EXPECT_EQ(fixture::ReadFile(library()), "风机,状态\n");
    EXPECT_TRUE(messages.texts().front().starts_with("风机库文件无法读取")) << messages.texts().front();
    EXPECT_TRUE(broken.saveFans(ExampleFans()));
    EXPECT_EQ(ReadFansFile(library()).fans.size(), 1u);
    EXPECT_EQ(broken.items(F::kFanList), std::vector<std::string>{"示例风机"});
}

// A change to what the check was made of: the figures and the chart go, the conclusion greys out, and the
// report evaluates no fan.
TEST_F(VentilationFansTest, AChangeAfterTheCheckGreysItsConclusionOut) {
    // Each entry changes one input of the check. List controls are changed by selecting index 0
    // instead, so their text is unused.
    const std::pair<std::string_view, const char*> changes[] = {
        {kDuctLength, "1200"}, {kDuctDiameter, "1.5"}, {kLeakageRate, "0.02"},    {kOtherLoss, "10"},
        {F::kSpeed, "0.9"},    {F::kSeries, "2"},      {F::kVelocityLimit, "25"}, {F::kDuctRating, "5000"},
        {kDemand, "2000"},     {F::kStateList, ""},    {F::kFanList, ""}};
    for (const auto& [control, text] : changes) {
        SCOPED_TRACE(std::string(control));
        form.reset();
        F& f = checked();
        ASSERT_TRUE(f.fanCheck());
        if (f.hasList(control))
            f.select(control, 0);
        else
            f.write(control, text);
        // Any such change drops the check, greys the conclusion, empties the figures and the
        // chart, and leaves the report without tables and without 满足.
        EXPECT_FALSE(f.fanCheck());
        EXPECT_EQ(f.text(F::kFanConclusion), "参数已修改，请重新计算");
        EXPECT_EQ(f.textColour(F::kFanConclusion), kGrey);
        EXPECT_EQ(f.text(F::kDutyVolume), "");
        EXPECT_TRUE(f.fanChart().fans.empty());
        const ReportRecipe recipe = f.reportRecipe();
        EXPECT_TRUE(recipe.tables.empty());
        for (const ReportValue& v : recipe.values) {
            EXPECT_EQ(v.value.find("满足"), std::string::npos) << v.text;
            if (v.text == "〔风机选型说明〕") {
                EXPECT_TRUE(v.value.starts_with("参数已修改")) << v.value;
            }
        }
        // Pressing the check again restores the result and turns the conclusion black.
        f.pressFanCheck();
        EXPECT_TRUE(f.fanCheck());
        EXPECT_EQ(f.textColour(F::kFanConclusion), kBlack);
    }
}

TEST_F(VentilationFansTest, TheReportCarriesTheCheckOrSaysThereWasNone) {
    // Returns a placeholder's value, or "(none)", so that a missing placeholder is told apart from
    // an empty value.
    const auto value = [](const ReportRecipe& recipe, std::string_view placeholder) {
        for (const ReportValue& v : recipe.values)
            if (v.text == placeholder) return v.value;
        return std::string("(none)");
    };
    F& f = open();
    const ReportRecipe before = f.reportRecipe();
    EXPECT_TRUE(value(before, "〔风机选型说明〕").starts_with("未进行风机验算"));
    EXPECT_EQ(value(before, "〔风机选型表题〕"), "") << "no caption without its table";
    EXPECT_TRUE(before.tables.empty());

    checked();
    const ReportRecipe after = f.reportRecipe();
    EXPECT_TRUE(value(after, "〔风机选型说明〕")
                    .starts_with("拟选风机：示例风机（曲线为示意数据，请按厂家样本录入）"));
    EXPECT_EQ(value(after, "〔风机结论〕"),
              "拟选风机示例风机（高速）验算满足：工作面风量2600m³/min，富余1.5%，最大通风长度约1049m。");
    // After the check the report carries the duty-point and selection tables, one selection row
    // per state, and the characteristic-curve picture.
    ASSERT_EQ(after.tables.size(), 2u);
    EXPECT_EQ(after.tables[0].placeholder, "〔风机工作点表〕");
    EXPECT_EQ(after.tables[1].placeholder, "〔风机选型表〕");
    EXPECT_EQ(after.tables[1].table.rows.size(), 2u);
    ASSERT_EQ(after.pictures.size(), 1u);
    EXPECT_EQ(after.pictures[0].placeholder, "〔风机特性曲线图〕");
}

} // namespace
