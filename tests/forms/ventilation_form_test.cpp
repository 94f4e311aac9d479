/*
 * Drives the tunnel ventilation form the way a user would, then checks the texts, colours and
 * backgrounds it shows. The actions are writing texts into fields, leaving fields, and pressing
 * the machine-power, demand and pressure buttons. The kKeys table ties each stored key of section
 * "2.2" to its field and to the text the window opens with, and the save, load and colour tests
 * all use it. The worked figures follow one chain: power, the four demand candidates and their
 * largest Q需, the leakage coefficient P from duct length and leakage rate, Q供 from Q需 and P, then
 * the pressure parts and their sum. Last come the report recipe and a generated report, checked
 * against the template's placeholders.
 */
#include "forms/ventilation_form.h"
#include "io/report.h"
#include "stored_items.h"

#include "../io/fixtures.h"

#include <gtest/gtest.h>

using namespace VentilationCalculator;

namespace {

// In a program directory of its own, whose mban folder holds the parameter file and the report template.
class VentilationFormTest : public StoredFormTest {
protected:
    // Google Test builds a new fixture for each test, so every test starts from the window's
    // opening texts.
    VentilationForm form{context};

    // Typed in the order of the window, top to bottom; L is typed, so P is already there.
    void enterWorkedExample(std::string_view ductLength = "1000") {
        form.write(kArea, "100");
        form.write(kAdvance, "3");
        form.write(kPersons, "50");
        // An empty ductLength keeps P at 1, so the later supply equals the rounded demand.
        form.write(kDuctLength, std::string(ductLength));
        form.write(kExcavators, "1");
        form.write(kLoaders, "1");
        form.write(kLoadedTrucks, "2");
        form.write(kEmptyTrucks, "2");
    }
    // The supply only follows a write of the demand, so pressDemand has to come after any change
    // of P for Q供 to take the new P into account.
    void pressAll() {
        form.pressMachinePower();
        form.pressDemand();
        form.pressPressure();
    }
};

// The stored layout of section "2.2": each key's field, with the text the window opens with. A parameter
// file written by any earlier version relies on this order.
const struct {
    // The placeholder-style control name, used as the field identifier by text, textColour and
    // write.
    const char* field;
    // Empty means the field opens blank and black; any other text opens as a grey suggestion.
    const char* opening;
} kKeys[] = {
    {"编辑框1_隧道开挖面积", ""},
    {"编辑框1_隧道开挖进尺", ""},
    {"编辑框1_隧道最大作业人数", ""},
    {"编辑框1_风量备用系数", "1.15"},
    {"编辑框1_每人每分钟所需新鲜空气", "3.0"},
    {"编辑框1_允许最低风速", "0.15"},
    {"编辑框1_爆破后通风排烟时间", "30"},
    {"编辑框1_炮烟扩散长度", "100"},
    {"编辑框1_隧道通风长度", ""},
    {"编辑框1_选定风筒直径", "1.8"},
    {"编辑框1_每立方米所需药量", "0.7"},
    {"编辑框2_挖掘机单机功率", "220"},
    {"编辑框2_装载机单机功率", "150"},
    {"编辑框2_自卸车装机功率", "206"},
    {"编辑框3_挖机数量", ""},
    {"编辑框3_装载机数量", ""},
    {"编辑框3_自卸车重载数", ""},
    {"编辑框3_自卸空载数", ""},
    {"编辑框2_其它设备功率", "0"},
    {"编辑框2_重车负荷率", "0.8"},
    {"编辑框2_空车负荷率", "0.4"},
    {"编辑框2_设备利用率", "0.9"},
    {"编辑框3_其它设备数量", "0"},
    {"编辑框4_风管百米漏风率", "0.015"},
    {"编辑框5_其他压力损失", "0"},
};

// Keys are numbered from 1 in kKeys order, and every line ends in CRLF. Each of the 25 keys gets
// its "k=" line, even when its opening text is empty.
TEST_F(VentilationFormTest, SavingRightAfterOpeningStoresTheOpeningTextsInKeyOrder) {
    form.save();
    std::string stored = "[2.2]\r\n";
    for (std::size_t k = 0; k < std::size(kKeys); ++k)
        stored += std::to_string(k + 1) + "=" + kKeys[k].opening + "\r\n";
    EXPECT_EQ(ReadBytes(parameterFile), stored);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"保存成功！"});
}

TEST_F(VentilationFormTest, OpeningLoadsEachKeyIntoItsOwnField) {
    // A distinct text per key, so that a key read into the wrong field shows.
    Items items;
    // Key k holds 100 + k, so kKeys[0] (key 1) must read "101", and a key shifted by one field
    // would show up.
    for (std::size_t k = 1; k <= std::size(kKeys); ++k)
        items[std::to_string(k)] = std::to_string(100 + k);
    load(form, items);
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        SCOPED_TRACE(kKeys[k].field);
        EXPECT_EQ(form.text(kKeys[k].field), std::to_string(101 + k));
        // Loaded texts count as changes, so even fields that open as grey suggestions come out
        // black.
        EXPECT_EQ(form.textColour(kKeys[k].field), kBlack);
    }
    EXPECT_TRUE(messages.shown().empty());
    // Saving straight back must give the same items, which shows load and save agree on every key.
    EXPECT_EQ(save(form), items);
}

TEST_F(VentilationFormTest, SuggestionsAreGreyUntilTheirFirstChangeAndThenStayBlack) {
    for (const auto& key : kKeys) {
        SCOPED_TRACE(key.field);
        const std::string_view field = key.field;
        // Empty openings start black. The other-loss field opens plain grey, and every other
        // suggestion opens light grey.
        const Colour opening = *key.opening == '\0' ? kBlack : field == kOtherLoss ? kGrey : kLightGrey;
        EXPECT_EQ(form.textColour(field), opening);
        // Even a write of the same text is a change.
        form.write(field, key.opening);
        EXPECT_EQ(form.textColour(field), kBlack);
        // Once a field is black it stays black, even when its opening text is written back.
        form.write(field, "7");
        form.write(field, key.opening);
        EXPECT_EQ(form.textColour(field), kBlack);
    }
}

// Every result is read-only and opens empty in black. Only demand, supply and total pressure carry
// a light-grey background; the others have none.
TEST_F(VentilationFormTest, ResultsOpenEmptyAndTheThreeLargeOnLightGrey) {
    for (std::string_view result : kResults) {
        SCOPED_TRACE(std::string(result));
        EXPECT_FALSE(form.isInput(result));
        EXPECT_EQ(form.text(result), "");
        EXPECT_EQ(form.textColour(result), kBlack);
        const bool large = result == kDemand || result == kFanSupply || result == kTotalPressure;
        EXPECT_EQ(form.background(result), large ? std::optional<Colour>(kLightGrey) : std::nullopt);
    }
}

// Leaving a field reformats it. "3.0" becomes "3", which is a change and turns black, while "0.15"
// is already tidy and keeps its light grey. The zero suggestions of other power, other machines
// and other loss become empty.
TEST_F(VentilationFormTest, LeavingAFieldTidiesItAndOnlyAChangeTurnsItBlack) {
    const struct {
        std::string_view field;
        const char* text;
        Colour colour;
    } cases[] = {
        {kAirPerPerson, "3", kBlack}, {kMinimumSpeed, "0.15", kLightGrey},
        {kOtherPower, "", kBlack},    {kOtherMachines, "", kBlack},
        {kOtherLoss, "", kBlack},     {kArea, "", kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field));
        form.leave(c.field);
        EXPECT_EQ(form.text(c.field), c.text);
        EXPECT_EQ(form.textColour(c.field), c.colour);
    }
    // An emptied other-loss field still counts as 0 in the calculation.
    EXPECT_EQ(form.number(kOtherLoss), 0.0);
}

// The expected texts fit P = 1 / (1 − rate)^(L/100) with rate 0.015. For L = 1000, 0.985^10 ≈
// 0.85974 and its inverse ≈ 1.16316. An empty length gives exponent 0 and P = 1.
TEST_F(VentilationFormTest, EveryChangeOfTheDuctLengthRecomputesTheLeakageCoefficient) {
    // Typing 1000 is four changes.
    const struct {
        const char* typed;
        const char* coefficient;
    } steps[] = {{"1", "1.0001511478"},
                 {"10", "1.001512506467"},
                 {"100", "1.015228426396"},
                 {"1000", "1.163155276173"},
                 {"", "1"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        form.write(kDuctLength, s.typed);
        EXPECT_EQ(form.text(kLeakageCoefficient), s.coefficient);
    }
}

// Writing the rate recomputes P from the current length, even when the text equals the suggestion,
// and this overwrites the planted "stale". A rate of 1 makes 1 − rate zero, and the coefficient
// shows ∞.
TEST_F(VentilationFormTest, LeakageRateTurnsBlackAndRecomputesOnEveryWrite) {
    form.write(kDuctLength, "1000");
    form.write(kLeakageCoefficient, "stale");
    form.write(kLeakageRate, "0.015");
    EXPECT_EQ(form.textColour(kLeakageRate), kBlack);
    EXPECT_EQ(form.text(kLeakageCoefficient), "1.163155276173");
    form.write(kLeakageRate, "1");
    EXPECT_EQ(form.text(kLeakageCoefficient), "∞");
    // Leaving an already tidy field changes nothing.
    form.write(kLeakageCoefficient, "stale");
    form.leave(kLeakageRate);
    EXPECT_EQ(form.text(kLeakageCoefficient), "stale");
}

// The exhaust candidate, 2560.896, is the largest of the four and becomes Q需. Q供 = 2560.896 ×
// 1.163155276173 ≈ 2978.72, shown to two decimals.
TEST_F(VentilationFormTest, WorkedExampleThroughTheThreeButtons) {
    enterWorkedExample();
    pressAll();
    const struct {
        std::string_view field;
        const char* text;
    } expected[] = {
        {kPowerTotal, "711.36"},
        {kByPersons, "172.5"},
        {kBySpeed, "900"},
        {kBySmoke, "717"},
        {kByExhaust, "2560.896"},
        {kDemand, "2560.896"},
        {kLeakageCoefficient, "1.163155276173"},
        {kFanSupply, "2978.72"},
        {kDuctSection, "2.54462877"},
        {kFriction, "1604"},
        {kLocalLoss, "192.48"},
        {kTotalPressure, "1796.48"},
    };
    // The total pressure is friction plus local plus other loss: 1604 + 192.48 + 0 = 1796.48.
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.field));
        EXPECT_EQ(form.text(e.field), e.text);
    }
    // With every input filled, no message may appear.
    EXPECT_TRUE(messages.shown().empty());
}

// All four candidates are zero, so no candidate wins and Q需 is never written. Q供, which only
// follows a write of Q需, stays empty as well.
TEST_F(VentilationFormTest, DemandWithNoWinnerLeavesDemandAndSupplyUntouched) {
    // Everything at its opening text: four zeros, and no write that would bring Q供 along.
    form.pressDemand();
    EXPECT_EQ(form.text(kByPersons), "0");
    EXPECT_EQ(form.text(kDemand), "");
    EXPECT_EQ(form.text(kFanSupply), "");
}

TEST_F(VentilationFormTest, SupplyFollowsEveryWriteOfTheDemandEvenWithTheSameText) {
    enterWorkedExample();
    pressAll();
    // A new P alone leaves Q供 as it was ...
    form.write(kDuctLength, "");
    EXPECT_EQ(form.text(kLeakageCoefficient), "1");
    EXPECT_EQ(form.text(kFanSupply), "2978.72");
    // ... until the demand is written again, here with the text it already had.
    form.pressDemand();
    EXPECT_EQ(form.text(kDemand), "2560.896");
    // 2560.896 × 1 is shown to two decimals with the trailing zero dropped, so it reads "2560.9".
    EXPECT_EQ(form.text(kFanSupply), "2560.9");
}

// Loading key 9, the duct length, recomputes P just as typing does. Loading writes no demand, so
// Q供 keeps 2560.9 until pressDemand multiplies by the new P.
TEST_F(VentilationFormTest, LoadingTheDuctLengthRecomputesPButNotTheSupply) {
    enterWorkedExample("");
    pressAll();
    ASSERT_EQ(form.text(kFanSupply), "2560.9");
    // The same inputs stored, then key "9" set to 1000 in the file.
    Items items = save(form);
    items["9"] = "1000";
    load(form, items);
    EXPECT_EQ(form.text(kDuctLength), "1000");
    EXPECT_EQ(form.text(kLeakageCoefficient), "1.163155276173");
    EXPECT_EQ(form.text(kFanSupply), "2560.9");
    form.pressDemand();
    EXPECT_EQ(form.text(kFanSupply), "2978.72");
}

// The recipe maps 37 placeholders, each to a field of the same name that must exist on the form.
// The replacement runs in 10 passes, and its order differs from kKeys; for example, the minimum
// speed comes second.
TEST_F(VentilationFormTest, ReportFillsTheTemplateWithThirtySevenFieldsInTenPasses) {
    const ReportRecipe recipe = form.reportRecipe();
    EXPECT_EQ(recipe.templateName, "tof.dotx");
    EXPECT_EQ(recipe.outputName, "隧道通风计算方案mew.doc");
    EXPECT_EQ(recipe.passes, 10);
    EXPECT_EQ(recipe.successMessage, "自动生成计算书成功！");
    EXPECT_EQ(recipe.missingCaption, "信息：");
    // The template's placeholders, in the order they are replaced.
    const std::vector<std::string> placeholders = {"编辑框1_隧道开挖面积",
                                                   "编辑框1_允许最低风速",
                                                   "编辑框1_隧道开挖进尺",
                                                   "编辑框1_隧道最大作业人数",
                                                   "编辑框1_风量备用系数",
                                                   "编辑框1_每人每分钟所需新鲜空气",
                                                   "编辑框1_每立方米所需药量",
                                                   "编辑框1_爆破后通风排烟时间",
                                                   "编辑框1_炮烟扩散长度",
                                                   "编辑框1_隧道通风长度",
                                                   "编辑框1_选定风筒直径",
                                                   "编辑框2_挖掘机单机功率",
                                                   "编辑框2_装载机单机功率",
                                                   "编辑框2_自卸车装机功率",
                                                   "编辑框2_其它设备功率",
                                                   "编辑框2_重车负荷率",
                                                   "编辑框2_空车负荷率",
                                                   "编辑框2_设备利用率",
                                                   "编辑框3_挖机数量",
                                                   "编辑框3_装载机数量",
                                                   "编辑框3_自卸车重载数",
                                                   "编辑框3_自卸空载数",
                                                   "编辑框3_其它设备数量",
                                                   "编辑框3_功率合计",
                                                   "编辑框2_按人",
                                                   "编辑框2_按风速",
                                                   "编辑框2_按排除炮排烟",
                                                   "编辑框2_按废气",
                                                   "编辑框2_总体选取",
                                                   "编辑框4_风管百米漏风率",
                                                   "编辑框4_风管漏风系数",
                                                   "编辑框4_风管截面积S",
                                                   "编辑框4_洞口风机供风量Q供",
                                                   "编辑框5_风管摩擦力",
                                                   "编辑框5_局部压力损失",
                                                   "编辑框5_其他压力损失",
                                                   "编辑框5_通风总风压"};
    // This is an ASSERT so the loop never indexes past a shorter recipe list.
    ASSERT_EQ(recipe.placeholders.size(), placeholders.size());
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        SCOPED_TRACE(placeholders[i]);
        EXPECT_EQ(recipe.placeholders[i].text, placeholders[i]);
        EXPECT_EQ(recipe.placeholders[i].control, placeholders[i]);
        EXPECT_TRUE(form.hasField(placeholders[i]));
    }
}

TEST_F(VentilationFormTest, ReportTakesEveryFieldAsShownCalculatedOrNot) {
    // The template is copied from the program's mban folder into the test folder, where
    // exportReport looks for it.
    std::filesystem::copy_file(std::filesystem::path(TC_PROGRAM_DIR) / "mban" / "tof.dotx",
                               TemplateDir(folder.path()) / "tof.dotx");
    // The report's text without white space, as the template's sentences and tables read.
    const auto report = [this] {
        // Clearing first means each export's messages are checked on their own: the report notice,
        // then the success text.
        messages.clear();
        form.exportReport();
        EXPECT_EQ(messages.texts(),
                  (std::vector<std::string>{std::string(kReportNotice), "自动生成计算书成功！"}));
        std::string text = fixture::Text(
            fixture::Body(ReadBytes(ReportDir(folder.path()) / Utf8Path("隧道通风计算方案mew.doc"))));
        // Dropping every byte up to the space removes spaces and line breaks. The UTF-8 bytes of
        // Chinese text are all above 0x7F, so they stay.
        std::erase_if(text, [](unsigned char c) { return c <= ' '; });
        // No placeholder may survive the passes.
        EXPECT_EQ(text.find("编辑框"), std::string::npos);
        return text;
    };
    // Before any calculation the results are empty; the suggestions stand as shown.
    const std::string opening = report();
    enterWorkedExample();
    pressAll();
    const std::string calculated = report();
    const struct {
        const std::string& report;
        const char* reads;
    } cases[] = {
        {opening, "u=kW"},
        {opening, "(Q1,Q2,Q3,Q4)=m³/min"},
        {opening,
         "L/100=式中：P列出四位小数；供风量按程序计算的全部有效位P=计算。洞口风机供风量Q供=P×Q需=m³/min"},
        {opening, "h摩+h局+h其=Pa"},
        {opening, "风量备用系数K—1.15"},
        {calculated, "u=711.36kW"},
        {calculated, "(Q1,Q2,Q3,Q4)=2560.896m³/min"},
        {calculated, "L/100=1.1632式中：P列出四位小数；供风量按程序计算的全部有效位P=1.163155276173计算。"},
        {calculated, "h摩+h局+h其=1796.48Pa"},
    };
    // The calculated report prints P twice: to four decimals, 1.1632, and at full precision,
    // 1.163155276173.
    for (const auto& c : cases)
        EXPECT_NE(c.report.find(c.reads), std::string::npos) << c.reads;
}

} // namespace
