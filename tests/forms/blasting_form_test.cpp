/*
 * Tests BlastingForm, the blasting form model, on a fixture that supplies the context, the shown
 * messages, and Save and load of stored items. The form opens narrow at width 650 with grey
 * defaults. Pressing calculate on valid inputs widens it to 1350 and fills the results and the
 * chart; pressing again while wide narrows it. An edit to most inputs switches the caption to the
 * stale text. Other tests cover the coupling of spacing to burden, the stored key order, the
 * report recipe, result colours and tidying a field on leave.
 */
#include "forms/blasting_form.h"
#include "stored_items.h"

#include <gtest/gtest.h>

using namespace BlastingCalculator;

namespace {

class BlastingFormTest : public StoredFormTest {
protected:
    // Built from the fixture's context, so each test starts from a freshly opened form.
    BlastingForm form{context};

    // Only these five inputs are written; every other field keeps its opening default, for example
    // the burden at 62.5.
    void enterWorkedExample() {
        form.write(kArea, "60");
        form.write(kAdvance, "2");
        form.write(kArcLength, "18");
        form.write(kFloorLength, "10");
        form.write(kCutHoleCount, "5");
    }
};

TEST_F(BlastingFormTest, OpensNarrowWithGreyDefaults) {
    EXPECT_EQ(form.caption(), "计算");
    EXPECT_EQ(form.width(), 650);
    EXPECT_FALSE(form.resultsShown());
    EXPECT_FALSE(form.chart().visible());
    // Default values open in grey or light grey, while a field with no default, such as the area,
    // opens black.
    EXPECT_EQ(form.textColour(kSpecificCharge), kGrey);
    EXPECT_EQ(form.textColour(kCutHoleCount), kLightGrey);
    EXPECT_EQ(form.textColour(kArea), kBlack);
    EXPECT_EQ(form.text(kBurden), "62.5");
    for (std::string_view result : kResults)
        EXPECT_EQ(form.text(result), "");
}

TEST_F(BlastingFormTest, WorkedExampleWidensAndReportsSuccess) {
    enterWorkedExample();
    form.pressCalculate();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"计算成功！"});
    EXPECT_EQ(form.caption(), "返回重新计算");
    EXPECT_EQ(form.width(), 1350);
    EXPECT_TRUE(form.resultsShown());
    // Only the cartridge diameter and the total hole count carry units in their text; the hole
    // counts 5 + 98 + 37 + 20 add up to the 160 shown.
    const std::pair<std::string_view, const char*> results[] = {
        {kTotalCharge, "84"},    {kSpacingRatio, "0.8"},   {kPerimeterHoleCharge, "0.3"},
        {kPerimeterHoles, "37"}, {kPerimeterCharge, "11"}, {kFloorHoleCharge, "0.7"},
        {kFloorHoles, "20"},     {kFloorCharge, "14"},     {kCutHoleCharge, "0.7"},
        {kCutHoles, "5"},        {kCutCharge, "3.5"},      {kAuxCharge, "56"},
        {kAuxHoleCharge, "0.6"}, {kAuxHoles, "98"},        {kCartridgeDiameter, "23mm"},
        {kTotalHoles, "160个"}};
    for (const auto& [field, text] : results)
        EXPECT_EQ(form.text(field), text) << field;
}

TEST_F(BlastingFormTest, ChartComparesTheFourGroupsHolesInBlueAndChargesInRed) {
    enterWorkedExample();
    form.pressCalculate();
    const ChartModel& chart = form.chart();
    EXPECT_TRUE(chart.visible());
    EXPECT_EQ(chart.title(), "数量对比柱状表");
    EXPECT_EQ(chart.valueCaption(), "个");
    EXPECT_EQ(chart.categoryCaption(), "");
    // The scale tops out at 100 in ten steps, above the largest bar, the 98 auxiliary holes.
    EXPECT_EQ(chart.scaleMaximum(), 100);
    EXPECT_EQ(chart.divisions(), 10);
    ASSERT_EQ(chart.pointCount(), 4);
    ASSERT_EQ(chart.seriesCount(), 2);
    const char* labels[] = {"掏槽眼", "辅助眼", "周边眼", "底板眼"};
    const struct {
        const char* name;
        Colour colour;
        std::array<double, 4> values;
    } series[] = {{"炮眼", kBlue, {5, 98, 37, 20}}, {"炸药", kRed, {3.5, 56, 11, 14}}};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(series[s].name);
        EXPECT_EQ(chart.seriesName(s), series[s].name);
        EXPECT_EQ(chart.seriesColour(s), series[s].colour);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(chart.pointLabel(p), labels[p]);
            EXPECT_EQ(chart.value(s, p), series[s].values[p]) << labels[p];
        }
    }
}

// An area of 10 drives the auxiliary results negative; the success message comes first and the
// warning follows it. The texts keep the negative values, while the on-screen chart shows 0 for
// point 1, the auxiliary group, in both series.
TEST_F(BlastingFormTest, SmallSectionWarnsAfterSuccessAndChartsZero) {
    enterWorkedExample();
    form.write(kArea, "10");
    form.pressCalculate();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                    "计算成功！", "超过限值！请增大开挖断面面积或调整单位体积岩体的耗药量"}));
    EXPECT_EQ(form.text(kAuxCharge), "-15");
    EXPECT_EQ(form.text(kAuxHoles), "-18");
    EXPECT_EQ(form.chart().value(0, 1), 0.0);
    EXPECT_EQ(form.chart().value(1, 1), 0.0);
}

// Unlike the on-screen chart, the report chart keeps the negative values, with holes and kilograms
// on separate panels, and the fitted axis reaches below -15 so the bar still fits.
TEST_F(BlastingFormTest, TheReportChartShowsHolesAndKilogramsApartAndNegativeValuesAsThey) {
    enterWorkedExample();
    form.write(kArea, "10");
    form.pressCalculate();
    const ReportChart chart = form.reportChart();
    EXPECT_EQ(chart.categories, (std::vector<std::string>{"掏槽眼", "辅助眼", "周边眼", "底板眼"}));
    ASSERT_EQ(chart.panels.size(), 2u);
    EXPECT_EQ(chart.panels[0].unit, "个");
    EXPECT_EQ(chart.panels[1].unit, "kg");
    EXPECT_EQ(chart.panels[0].values[1], -18);
    EXPECT_EQ(chart.panels[1].values[1], -15);
    EXPECT_LT(FitValueAxis(chart.panels[1].values).minimum, -15);
}

// The steps run in order on one form and the message count is cumulative. Pressing from narrow
// widens the form and shows one message. An edit marks the results stale without changing the
// width. Pressing from stale recalculates and stays wide. Pressing while wide narrows the form
// without a message. An area of 10 then adds two messages, success and the warning, which brings
// the count to 4. The last press from wide narrows silently even though those inputs would warn.
TEST_F(BlastingFormTest, StatesThroughPressStaleAndPress) {
    enterWorkedExample();
    const struct {
        const char* step;
        std::function<void()> act;
        const char* caption;
        int width;
        std::size_t messages;
    } steps[] = {
        {"press from narrow", [&] { form.pressCalculate(); }, "返回重新计算", 1350, 1},
        {"stale while wide", [&] { form.write(kArea, "61"); }, "参数已修改请重新计算", 1350, 1},
        {"press from stale", [&] { form.pressCalculate(); }, "返回重新计算", 1350, 2},
        {"press from wide", [&] { form.pressCalculate(); }, "计算", 650, 2},
        {"stale while narrow", [&] { form.write(kArea, "10"); }, "参数已修改请重新计算", 650, 2},
        {"press from stale narrow", [&] { form.pressCalculate(); }, "返回重新计算", 1350, 4},
        {"press from wide is silent whatever the inputs", [&] { form.pressCalculate(); }, "计算", 650, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(form.caption(), s.caption);
        EXPECT_EQ(form.width(), s.width);
        EXPECT_EQ(messages.shown().size(), s.messages);
    }
}

// Decoupling is one of the fields whose edit does not mark the results stale. After the next press
// the cartridge diameter reads 18mm, against 23mm with the default decoupling.
TEST_F(BlastingFormTest, DecouplingChangeWhileWideKeepsTheCaptionAndTheNextPressNarrows) {
    enterWorkedExample();
    form.pressCalculate();
    form.write(kDecoupling, "2");
    EXPECT_EQ(form.caption(), "返回重新计算");
    EXPECT_EQ(form.textColour(kDecoupling), kBlack);
    form.pressCalculate();
    EXPECT_EQ(form.width(), 650);
    EXPECT_EQ(form.text(kCartridgeDiameter), "18mm");
}

TEST_F(BlastingFormTest, EveryInputTurnsBlackAndMostMarkTheResultsStale) {
    const struct {
        std::string_view field;
        bool stale;
    } cases[] = {
        {kArea, true},
        {kAdvance, true},
        {kArcLength, true},
        {kFloorLength, true},
        {kSpecificCharge, true},
        {kCutHoleCount, true},
        {kCutConcentration, true},
        {kAuxConcentration, false},
        {kPerimeterSpacing, true},
        {kBurden, true},
        {kPerimeterConcentration, true},
        {kFloorSpacing, false},
        {kFloorConcentration, false},
        {kDecoupling, false},
        {kHoleDiameter, false},
    };
    // Each field gets a fresh form, so one case's edit cannot leave the stale caption behind for
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        BlastingForm fresh{context};
        fresh.write(c.field, "1");
        EXPECT_EQ(fresh.textColour(c.field), kBlack);
        EXPECT_EQ(fresh.caption(), c.stale ? "参数已修改请重新计算" : "计算");
    }
}

// The burden follows the spacing at a fixed ratio: 50 gives 62.5 and 60 gives 75, both 1.25 times
// the spacing. An empty spacing gives "0", and an edit to the spacing turns both fields black.
TEST_F(BlastingFormTest, SpacingDrivesTheBurden) {
    form.write(kPerimeterSpacing, "60");
    EXPECT_EQ(form.text(kBurden), "75");
    EXPECT_EQ(form.textColour(kPerimeterSpacing), kBlack);
    EXPECT_EQ(form.textColour(kBurden), kBlack);
    EXPECT_EQ(form.caption(), "参数已修改请重新计算");
    form.write(kPerimeterSpacing, "");
    EXPECT_EQ(form.text(kBurden), "0");
}

// The stored burden of 70 wins over the coupled 75, so the ratio then computed is 60/70. Loading
// marks the results stale and turns every input black, but the form stays wide.
TEST_F(BlastingFormTest, OpeningAFileKeepsTheStoredBurdenOverTheCoupledOne) {
    enterWorkedExample();
    form.pressCalculate();
    Items stored = Save(form);
    stored["11"] = "60"; // spacing: the coupling alone would make the burden 75
    stored["12"] = "70";
    load(form, stored);
    EXPECT_EQ(form.text(kPerimeterSpacing), "60");
    EXPECT_EQ(form.text(kBurden), "70");
    EXPECT_EQ(form.caption(), "参数已修改请重新计算");
    EXPECT_EQ(form.width(), 1350);
    for (std::string_view field : kInputs)
        EXPECT_EQ(form.textColour(field), kBlack) << field;
    form.pressCalculate();
    EXPECT_EQ(form.text(kSpacingRatio), ToText(60.0 / 70.0));
}

TEST_F(BlastingFormTest, KeyTableStoresTheOpeningTextsInKeyOrder) {
    EXPECT_EQ(form.section(), "2.3");
    // The keys run from "1" to "15" in order, and each value is the field's opening text, empty
    // for the fields that have no default.
    const Items expected = {{"1", ""},    {"2", ""},      {"3", ""},      {"4", ""},    {"5", "0.7"},
                            {"6", ""},    {"7", "0.35"},  {"8", "0.3"},   {"9", "1.5"}, {"10", "35"},
                            {"11", "50"}, {"12", "62.5"}, {"13", "0.15"}, {"14", "50"}, {"15", "0.35"}};
    EXPECT_EQ(Save(form), expected);
    const std::pair<std::size_t, std::string_view> keys[] = {{1, kArea},
                                                             {4, kFloorLength},
                                                             {6, kCutHoleCount},
                                                             {8, kAuxConcentration},
                                                             {9, kDecoupling},
                                                             {10, kHoleDiameter},
                                                             {11, kPerimeterSpacing},
                                                             {12, kBurden},
                                                             {13, kPerimeterConcentration},
                                                             {14, kFloorSpacing},
                                                             {15, kFloorConcentration}};
    // The key table is indexed from zero, so key k sits at index k - 1.
    for (const auto& [key, field] : keys)
        EXPECT_EQ(form.keyTable()[key - 1], field) << "key " << key;
}

TEST_F(BlastingFormTest, ReportFillsTheTemplateWithTwentyEightFieldsInTwentyPasses) {
    const ReportRecipe recipe = form.reportRecipe();
    EXPECT_EQ(recipe.templateName, "bpo.dotx");
    EXPECT_EQ(recipe.outputName, "光面爆破参数及成果表new.doc");
    // The template is filled in 20 passes, while the placeholders number 28.
    EXPECT_EQ(recipe.passes, 20);
    EXPECT_EQ(recipe.successMessage, "导出成功！");
    EXPECT_EQ(recipe.missingCaption, "信息：");
    const std::vector<std::string_view> placeholders = {kArea,
                                                        kAdvance,
                                                        kArcLength,
                                                        kFloorLength,
                                                        kSpecificCharge,
                                                        kCutHoleCount,
                                                        kCutConcentration,
                                                        kPerimeterSpacing,
                                                        kBurden,
                                                        kPerimeterConcentration,
                                                        kAuxConcentration,
                                                        kFloorSpacing,
                                                        kFloorConcentration,
                                                        kSpacingRatio,
                                                        kCutHoles,
                                                        kAuxHoles,
                                                        kPerimeterHoles,
                                                        kFloorHoles,
                                                        kTotalHoles,
                                                        kCutHoleCharge,
                                                        kAuxHoleCharge,
                                                        kPerimeterHoleCharge,
                                                        kFloorHoleCharge,
                                                        kCutCharge,
                                                        kAuxCharge,
                                                        kPerimeterCharge,
                                                        kFloorCharge,
                                                        kTotalCharge};
    ASSERT_EQ(recipe.placeholders.size(), placeholders.size());
    // Each placeholder's text and its control are the same field name, in the order listed above.
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        EXPECT_EQ(recipe.placeholders[i].text, placeholders[i]) << i;
        EXPECT_EQ(recipe.placeholders[i].control, placeholders[i]) << i;
    }
}

// Subtotal charges get a light grey background and the two totals get their own colours, the hole
// total with white text; other results get no background.
TEST_F(BlastingFormTest, TotalsStandOutFromTheOtherResults) {
    const struct {
        std::string_view field;
        std::optional<Colour> background;
        Colour text;
    } cases[] = {
        {kCutCharge, kLightGrey, kBlack},          {kAuxCharge, kLightGrey, kBlack},
        {kPerimeterCharge, kLightGrey, kBlack},    {kFloorCharge, kLightGrey, kBlack},
        {kTotalCharge, Colour{255, 0, 0}, kBlack}, {kTotalHoles, Colour{0, 96, 192}, kWhite},
        {kAuxHoles, std::nullopt, kBlack},         {kCartridgeDiameter, std::nullopt, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_FALSE(form.isInput(c.field));
        EXPECT_EQ(form.background(c.field), c.background);
        EXPECT_EQ(form.textColour(c.field), c.text);
    }
}

// "07.50" is tidied to "7.5" because leaving follows a change to the text.
TEST_F(BlastingFormTest, LeavingAFieldTidiesItOnlyWhenItChanges) {
    form.write(kHoleDiameter, "07.50");
    form.leave(kHoleDiameter);
    EXPECT_EQ(form.text(kHoleDiameter), "7.5");
    // An unchanged text runs no reaction: the caption stays.
    form.leave(kSpecificCharge);
    EXPECT_EQ(form.textColour(kSpecificCharge), kGrey);
    EXPECT_EQ(form.caption(), "计算");
}

} // namespace
