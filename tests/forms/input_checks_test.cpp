/*
 * Tests the input checks shared by the calculation windows. RangeAdvice turns a typed text and its
 * RangeHint into an optional warning. MissingInputs reads result texts from a MemorySheet and
 * names the empty inputs behind each non-finite result, grouped by section. The window tests drive
 * BlastingForm, VentilationForm and VibrationForm through one FormContext, whose ScriptedMessages
 * records each message a calculation step shows, so a case writes texts, presses a step and
 * compares the advice or the recorded messages.
 */
#include "calc/memory_sheet.h"
#include "forms/blasting_form.h"
#include "forms/input_checks.h"
#include "forms/scripted.h"
#include "forms/ventilation_form.h"
#include "forms/vibration_form.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both bounds are inclusive: "0.8" and "3.5" give no advice. Empty text gives none, and the
// fullwidth digit passes as 2.
TEST(RangeAdvice, OnlyForAFilledValueOutsideTheRange) {
    const RangeHint advance{"进尺", 0.8, 3.5, "0.8～3.5m"};
    // Past its range, this hint has a second limit of 0.1. At or above it, the hint's own message
    // replaces the range advice: 0.05 gets the range text, while 0.1 and 1.5 get the decimal-form
    // message. "∞" still gets the non-finite reason, so finiteness is checked first.
    const RangeHint rate{"漏风率", 0.015, 0.025, "1.5%～2.5%", 0.1, "百米漏风率按小数填写：1.5% 填 0.015"};
    const struct {
        const RangeHint& hint;
        const char* text;
        const char* advice; // null: none
    } cases[] = {
        {advance, "", nullptr},
        {advance, "0.8", nullptr},
        {advance, "3.5", nullptr},
        {advance, "２", nullptr}, // read as the calculation reads it
        {advance, "0.5", "一般取值 0.8～3.5m，请核对"},
        {advance, "35", "一般取值 0.8～3.5m，请核对"},
        {advance, "-2", "一般取值 0.8～3.5m，请核对"},
        // No range holds what is no finite number: that is the reason given.
        {advance, "∞", "不是有限数值，请核对"},
        {advance, "NaN", "不是有限数值，请核对"},
        {rate, "∞", "不是有限数值，请核对"},
        {rate, "0.02", nullptr},
        {rate, "0.05", "一般取值 1.5%～2.5%，请核对"},
        {rate, "0.1", "百米漏风率按小数填写：1.5% 填 0.015"},
        {rate, "1.5", "百米漏风率按小数填写：1.5% 填 0.015"},
    };
    for (const auto& c : cases) {
        // Several cases share one hint, so the typed text labels each failure.
        SCOPED_TRACE(c.text);
        const auto advice = RangeAdvice(c.hint, c.text);
        if (c.advice)
            EXPECT_EQ(advice, c.advice);
        else
            EXPECT_EQ(advice, std::nullopt);
    }
}

// Each ResultNeeds names a result key and the input keys it depends on. InputName gives each input
// its group and shown name. Only inputs of non-finite results are considered: in the third case
// "孔数" is 21, so the empty A is not named. Empty, zero or unreadable text ("abc") counts as
// missing, but -5 does not. Each group takes its own line, with names joined within it.
TEST(MissingInputs, NamesTheEmptyOrZeroInputsOfNonFiniteResultsGroupByGroup) {
    static constexpr std::string_view kRatioNeeds[] = {"E", "W"};
    static constexpr std::string_view kHoleNeeds[] = {"A", "E"};
    constexpr ResultNeeds needs[] = {{"比", kRatioNeeds}, {"孔数", kHoleNeeds}};
    constexpr InputName names[] = {{"A", "断面参数", "开挖面外弧长"},
                                   {"E", "周边眼参数", "周边眼间距"},
                                   {"W", "周边眼参数", "最小抵抗线"}};
    const struct {
        const char* ratio;
        const char* holes;
        const char* a;
        const char* e;
        const char* w;
        const char* message;
    } cases[] = {
        {"0.8", "21", "10", "50", "62.5", ""},
        // A result that was computed names nothing, whatever its inputs hold.
        {"0.8", "21", "", "", "", ""},
        {"∞", "21", "", "50", "", "周边眼参数未填写：最小抵抗线"},
        {"∞", "21", "10", "50", "", "周边眼参数未填写：最小抵抗线"},
        {"NaN", "∞", "10", "0", "abc", "周边眼参数未填写：周边眼间距、最小抵抗线"},
        {"NaN", "NaN", "", "", "", "断面参数未填写：开挖面外弧长\n周边眼参数未填写：周边眼间距、最小抵抗线"},
        {"-∞", "1", "10", "-5", "", "周边眼参数未填写：最小抵抗线"},
        // Not computable for another reason than a missing input: nothing to name.
        {"NaN", "1", "10", "-5", "-1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh sheet per case keeps one case's texts out of the next.
        MemorySheet sheet;
        sheet.write("比", c.ratio);
        sheet.write("孔数", c.holes);
        sheet.write("A", c.a);
        sheet.write("E", c.e);
        sheet.write("W", c.w);
        EXPECT_EQ(MissingInputs(sheet, needs, names), c.message);
    }
}

// All three windows in a test share this context, so their messages land in the same
// ScriptedMessages.
class WindowChecksTest : public testing::Test {
protected:
    ScriptedMessages messages;
    ScriptedFiles files;
    FormContext context{messages, files, "/nonexistent"};
};

// Advice is read right after each write, with no calculation. The area field has no hint, so even
// 5000 draws nothing.
TEST_F(WindowChecksTest, EachWindowAdvisesOnItsHintedInputs) {
    BlastingForm blasting(context);
    VentilationForm ventilation(context);
    VibrationForm vibration(context);
    const struct {
        Form& form;
        std::string_view field;
        const char* text;
        const char* advice; // null: none
    } cases[] = {
        {blasting, BlastingCalculator::kAdvance, "35", "一般取值 0.8～3.5m，请核对"},
        {blasting, BlastingCalculator::kPerimeterSpacing, "0.5", "一般取值 50～70cm，请核对"},
        {blasting, BlastingCalculator::kHoleDiameter, "40", nullptr},
        {blasting, BlastingCalculator::kArea, "5000", nullptr}, // no hint, no range
        {ventilation, VentilationCalculator::kLeakageRate, "1.5", "百米漏风率按小数填写：1.5% 填 0.015"},
        {ventilation, VentilationCalculator::kLeakageRate, "0.015", nullptr},
        {ventilation, VentilationCalculator::kDuctDiameter, "1800", "一般取值 1.2～1.8m，请核对"},
        {vibration, VibrationCalculator::kCoefficient, "2000", "一般取值 50～350cm/s，请核对"},
        {vibration, VibrationCalculator::kAttenuation, "1.5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.form.write(c.field, c.text);
        if (c.advice)
            EXPECT_EQ(c.form.advice(c.field), c.advice);
        else
            EXPECT_EQ(c.form.advice(c.field), std::nullopt);
    }
    // The opening suggestions lie within their ranges.
    const BlastingForm freshBlasting(context);
    const VentilationForm freshVentilation(context);
    for (const Form* form :
         {static_cast<const Form*>(&freshBlasting), static_cast<const Form*>(&freshVentilation)})
        for (const std::string& field : form->fields()) {
            SCOPED_TRACE(field);
            EXPECT_EQ(form->advice(field), std::nullopt);
        }
}

// Only two section inputs are written, leaving area and advance empty. The auxiliary hole count
// comes out as -∞, stays shown as computed, and the message names the two empty inputs under their
// group.
TEST_F(WindowChecksTest, ANonFiniteResultNamesTheMissingInputsAndStaysAsComputed) {
    using namespace BlastingCalculator;
    BlastingForm blasting(context);
    blasting.write(kArcLength, "20");
    blasting.write(kFloorLength, "8");
    blasting.pressCalculate();
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, "断面参数未填写：爆破断面面积、爆破循环进尺");
    EXPECT_EQ(blasting.text(kAuxHoles), "-∞");

    messages.clear();
    // With nothing written since the last press, the second press shows no message.
    blasting.pressCalculate(); // back: narrow and silent
    EXPECT_TRUE(messages.shown().empty());
}

// The ventilation window's steps say which empty inputs they read as 0 and which results that leaves
// without meaning, in one message, and still calculate; with every input filled, a zero that makes a
// result not finite is named as before.
TEST_F(WindowChecksTest, VentilationStepsNameTheEmptyInputsAndTheResultsTheySpoil) {
    namespace V = VentilationCalculator;
    using Fill = std::vector<std::pair<std::string_view, const char*>>;
    // Fields not listed here keep the window's opening texts, which is why some cases empty them
    // explicitly.
    const Fill example = {{V::kArea, "100"},        {V::kAdvance, "3"},      {V::kPersons, "50"},
                          {V::kDuctLength, "1000"}, {V::kPowerTotal, "500"}, {V::kDemand, "2560"}};
    // Changes are appended after the example, so a later write of the same field overrides its
    // earlier text.
    const auto with = [&example](Fill changes) {
        Fill fill = example;
        fill.insert(fill.end(), changes.begin(), changes.end());
        return fill;
    };
    const struct {
        const char* name;
        Fill fill;
        // The step button each case presses, called through a member pointer.
        void (VentilationForm::*press)();
        std::string_view result;
        const char* shown; // the result after the step
        const char* message;
    } cases[] = {
        {"the window as it opens",
         {},
         &VentilationForm::pressDemand,
         V::kBySpeed,
         "0",
         "参数录入未填写：隧道开挖面积、隧道开挖进尺、最大作业人数\n"
         "洞内主要燃机设备功率和计算未填写：高峰期需要的内燃机械总功率（请先计算总功率）\n"
         "以上参数按 0 计算，以下结果无实际意义：Q1、Q2、Q3、Q4"},
        {"no persons", with({{V::kPersons, ""}}), &VentilationForm::pressDemand, V::kByPersons, "0",
         "参数录入未填写：最大作业人数\n以上参数按 0 计算，以下结果无实际意义：Q1"},
        {"no clearing time", with({{V::kClearingTime, ""}}), &VentilationForm::pressDemand, V::kBySmoke, "∞",
         "参数录入未填写：爆破后通风排烟时间\n以上参数按 0 计算，以下结果无实际意义：Q3"},
        {"a zero clearing time", with({{V::kClearingTime, "0"}}), &VentilationForm::pressDemand, V::kBySmoke,
         "∞", "参数录入未填写：爆破后通风排烟时间"},
        {"everything filled", example, &VentilationForm::pressDemand, V::kBySpeed, "900", nullptr},
        {"pressure as the window opens",
         {},
         &VentilationForm::pressPressure,
         V::kFriction,
         "0",
         "参数录入未填写：隧道通风长度\n需风量计算未填写：需风量Q需（请先进行需求量计算）\n"
         "以上参数按 0 计算，以下结果无实际意义：风管摩擦力h摩、通风总风压"},
        {"no duct diameter", with({{V::kDuctDiameter, ""}}), &VentilationForm::pressPressure, V::kFriction,
         "∞",
         "参数录入未填写：选定风筒直径\n以上参数按 0 计算，以下结果无实际意义：风管摩擦力h摩、通风总风压"},
        {"no other loss", with({{V::kOtherLoss, ""}}), &VentilationForm::pressPressure, V::kFriction, "1602",
         "风压计算未填写：其他压力损失\n以上参数按 0 计算，以下结果无实际意义：通风总风压"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VentilationForm ventilation(context);
        for (const auto& [field, text] : c.fill)
            ventilation.write(field, text);
        // Cleared after filling, so only the pressed step's messages are counted.
        messages.clear();
        (ventilation.*c.press)();
        EXPECT_EQ(ventilation.text(c.result), c.shown);
        if (!c.message) {
            EXPECT_TRUE(messages.shown().empty());
            continue;
        }
        // The size check comes first so that element 0 exists. Compare the clearing-time cases: an
        // empty time is named and spoils Q3, while a written "0" is only named, with no line about
        // results.
        ASSERT_EQ(messages.shown().size(), 1U);
        EXPECT_EQ(messages.shown()[0].text, c.message);
    }
}

} // namespace
