/*
 * Drives the blasting vibration form, which has four inputs, a building-class list, a band list
 * and a calculate button. Choosing a class sets the range text, and calculating fills the velocity
 * and a coloured verdict. The caption acts as a staleness flag: any input write, class or band
 * choice, or load switches it to the stale message and greys out a shown verdict, and only
 * pressCalculate restores "计算". Stored items keep the class index under key 1 and charge,
 * distance, coefficient and attenuation under keys 2 to 5, and a loaded index is clamped. The
 * report tests check that a stale verdict never reaches the template.
 */
#include "forms/scripted.h"
#include "forms/vibration_form.h"
#include "stored_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace VibrationCalculator;

namespace {

class VibrationFormTest : public StoredFormTest {
protected:
    // Google Test builds a new form for each test, so every test opens with no class and empty
    // fields.
    VibrationForm form{context};

    // These fit v = K × (Q^(1/3) / R)^α = 200 × (4.6416 / 50)^1.5 ≈ 5.66, the velocity the
    // calculation test expects.
    void enterFirstWorkedRow() {
        form.write(kCharge, "100");
        form.write(kDistance, "50");
        form.write(kCoefficient, "200");
        form.write(kAttenuation, "1.5");
    }

    // Returns the position of the text in the class list. A text that is not in the list gives the
    // list size, one past the last index.
    int classIndex(std::string_view text) const {
        const auto& items = form.items(kClassList);
        return static_cast<int>(std::find(items.begin(), items.end(), text) - items.begin());
    }
};

// The three results are read-only on a grey background. The class list holds 12 entries and opens
// with selection -1.
TEST_F(VibrationFormTest, OpensEmptyWithNoClassAndAGreyEvaluationBox) {
    EXPECT_EQ(form.caption(), "计算");
    for (const std::string& field : form.fields())
        EXPECT_EQ(form.text(field), "") << field;
    for (std::string_view input : kInputs)
        EXPECT_TRUE(form.isInput(input));
    for (std::string_view result : {kRange, kVelocity, kEvaluation}) {
        EXPECT_FALSE(form.isInput(result));
        EXPECT_EQ(form.textColour(result), kBlack);
        EXPECT_EQ(form.background(result), (Colour{192, 192, 192}));
    }
    ASSERT_EQ(form.items(kClassList).size(), 12u);
    EXPECT_EQ(form.items(kClassList).front(), "土窑洞、土坯房、毛石房屋");
    EXPECT_EQ(form.items(kClassList).back(), "新浇大体积混凝土(C20)7d～28d");
    EXPECT_EQ(form.selection(kClassList), -1);
}

// Each input is rewritten and recalculated in turn, so the stale caption is checked for each of
// them separately.
TEST_F(VibrationFormTest, AnyInputChangeMarksTheResultsStaleAndACalculationClearsIt) {
    enterFirstWorkedRow();
    form.pressCalculate();
    for (std::string_view input : kInputs) {
        SCOPED_TRACE(std::string(input));
        // Rewriting the same text counts as a change too.
        form.write(input, form.text(input));
        EXPECT_EQ(form.caption(), "参数已修改，请重新计算！");
        form.pressCalculate();
        EXPECT_EQ(form.caption(), "计算");
    }
}

TEST_F(VibrationFormTest, CalculationFillsVelocityAndColoursTheVerdict) {
    enterFirstWorkedRow();
    // 5.66 exceeds the general civil building class and shows red on black. The tunnel class then
    // accepts it, shown green on blue.
    form.select(kClassList, classIndex("一般民用建筑物"));
    form.pressCalculate();
    EXPECT_EQ(form.text(kVelocity), "5.66");
    EXPECT_EQ(form.text(kEvaluation), kExceeds);
    EXPECT_EQ(form.textColour(kEvaluation), kRed);
    EXPECT_EQ(form.background(kEvaluation), kBlack);

    // Another class does not recalculate, but the verdict on show is for the old class: stale.
    form.select(kClassList, classIndex("交通隧道"));
    EXPECT_EQ(form.caption(), "参数已修改，请重新计算！");
    EXPECT_EQ(form.text(kEvaluation), "参数已修改，请重新计算");
    form.pressCalculate();
    EXPECT_EQ(form.caption(), "计算");
    EXPECT_EQ(form.text(kEvaluation), "振速符合要求，验算通过！");
    EXPECT_EQ(form.textColour(kEvaluation), kGreen);
    EXPECT_EQ(form.background(kEvaluation), kBlue);
}

// Leaving tidies a zero charge to empty. The next calculation then finds an input missing: it
// clears the velocity, asks for blast parameters and leaves the caption stale.
TEST_F(VibrationFormTest, AZeroChargeIsTidiedAwayAndThenMissing) {
    enterFirstWorkedRow();
    form.pressCalculate();
    form.write(kCharge, "0");
    form.leave(kCharge);
    EXPECT_EQ(form.text(kCharge), "");
    form.pressCalculate();
    EXPECT_EQ(form.text(kVelocity), "");
    EXPECT_EQ(form.text(kEvaluation), "请输入爆破参数！");
    EXPECT_EQ(form.caption(), "参数已修改，请重新计算！");
}

// Indexes 0, 1 and 11 cover the first, second and last class. -1 matches no class, so the range of
// index 11 remains.
TEST_F(VibrationFormTest, ChoosingAClassShowsItsRangeText) {
    const struct {
        int index;
        const char* range;
    } choices[] = {{1, "2.0～2.5 cm/s"},
                   {0, "≤0.45～0.9cm/s"},
                   {11, "≤8.0～10.0cm/s"},
                   // Clearing the choice matches no class: the last range text stays.
                   {-1, "≤8.0～10.0cm/s"}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.index);
        form.select(kClassList, c.index);
        EXPECT_EQ(form.selection(kClassList), c.index);
        EXPECT_EQ(form.text(kRange), c.range);
    }
}

// Reloading the very texts just saved still counts as a change.
TEST_F(VibrationFormTest, LoadingMarksStaleEvenForTheSameTexts) {
    enterFirstWorkedRow();
    form.pressCalculate();
    ASSERT_EQ(form.caption(), "计算");
    load(form, save(form));
    EXPECT_EQ(form.text(kCharge), "100");
    EXPECT_EQ(form.caption(), "参数已修改，请重新计算！");
}

TEST_F(VibrationFormTest, LoadedClassIndexIsClampedAndShowsItsRangeText) {
    const struct {
        const char* name;
        Items items;
        int selection;
        const char* range;
    } cases[] = {
        {"missing key 1 reads as the first class", {{"2", "100"}}, 0, "≤0.45～0.9cm/s"},
        {"empty key 1 reads as the first class", {{"1", ""}}, 0, "≤0.45～0.9cm/s"},
        {"above the last selects the last", {{"1", "12"}}, 11, "≤8.0～10.0cm/s"},
        {"a stored index", {{"1", "6"}}, 6, "≤12～15cm/s"},
        // No class matches nothing, as a cleared choice: the range text of the class before stays.
        {"below -1 selects nothing", {{"1", "-5"}}, -1, "≤8～10cm/s"},
        {"-1 selects nothing", {{"1", "-1"}}, -1, "≤8～10cm/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from class 5, whose range "≤8～10cm/s" is what remains when the loaded
        // index is -1 or below.
        form.select(kClassList, 5);
        load(form, c.items);
        EXPECT_EQ(form.selection(kClassList), c.selection);
        EXPECT_EQ(form.text(kRange), c.range);
    }
}

// A distance that is not a number is stored and loaded exactly as typed, and no class saves as
// "-1". The other form starts at class 3, so loading -1 leaves class 3's range text.
TEST_F(VibrationFormTest, SavingWithoutAClassStoresMinusOneAndLoadsBackToNone) {
    enterFirstWorkedRow();
    form.write(kDistance, "abc");
    const Items items = save(form);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"保存成功！"});
    EXPECT_EQ(items, (Items{{"1", "-1"}, {"2", "100"}, {"3", "abc"}, {"4", "200"}, {"5", "1.5"}}));
    VibrationForm other{context};
    other.select(kClassList, 3);
    load(other, items);
    EXPECT_EQ(other.selection(kClassList), -1);
    EXPECT_EQ(other.text(kDistance), "abc");
    EXPECT_EQ(other.text(kRange), "≤0.2～0.3cm/s");
}

// The load clears the class. The calculation still gives v = 150 × (10 / 100)^1.5 ≈ 4.74, but it
// shows a grey request for a class instead of reusing the tunnel verdict.
TEST_F(VibrationFormTest, LoadingNoClassAfterAVerdictAsksForAClassInsteadOfKeepingIt) {
    enterFirstWorkedRow();
    form.select(kClassList, classIndex("交通隧道"));
    form.pressCalculate();
    load(form, {{"1", "-1"}, {"2", "1000"}, {"3", "100"}, {"4", "150"}, {"5", "1.5"}});
    form.pressCalculate();
    EXPECT_EQ(form.text(kVelocity), "4.74");
    EXPECT_EQ(form.text(kEvaluation), "请选择建筑物类别后重新计算");
    EXPECT_EQ(form.textColour(kEvaluation), kGrey);
    EXPECT_EQ(form.background(kEvaluation), kLightGrey);
}

// A verdict, then a change it did not see: the box greys out, and the report says only that it makes no
// evaluation, with no line of the old verdict anywhere.
TEST_F(VibrationFormTest, AChangeAfterAVerdictGreysItOutInTheWindowAndTheReport) {
    using Change = std::function<void(VibrationForm&)>;
    const struct Case {
        const char* name;
        const char* firstClass;
        Change change;
    } cases[] = {
        {"another class", "一般民用建筑物",
         [this](VibrationForm& f) { f.select(kClassList, classIndex("土窑洞、土坯房、毛石房屋")); }},
        {"the same class again", "交通隧道",
         [this](VibrationForm& f) { f.select(kClassList, classIndex("交通隧道")); }},
        {"a new charge", "交通隧道", [](VibrationForm& f) { f.write(kCharge, "300"); }},
        {"another band", "交通隧道", [](VibrationForm& f) { f.select(VibrationForm::kBandList, 2); }},
        {"a loaded file", "一般民用建筑物",
         [this](VibrationForm& f) {
             load(f, {{"1", "1"}, {"2", "100"}, {"3", "50"}, {"4", "200"}, {"5", "1.5"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form per case keeps one change from leaking into the next.
        VibrationForm f{context};
        for (const auto& [input, text] :
             {std::pair{kCharge, "100"}, {kDistance, "50"}, {kCoefficient, "200"}, {kAttenuation, "1.5"}})
            f.write(input, text);
        f.select(kClassList, classIndex(c.firstClass));
        f.pressCalculate();
        // The change has to act on a real verdict, either within or exceeding.
        ASSERT_TRUE(f.text(kEvaluation) == kWithin || f.text(kEvaluation) == kExceeds);
        c.change(f);
        EXPECT_EQ(f.caption(), "参数已修改，请重新计算！");
        EXPECT_EQ(f.text(kEvaluation), "参数已修改，请重新计算");
        EXPECT_EQ(f.textColour(kEvaluation), kGrey);
        EXPECT_EQ(f.background(kEvaluation), kLightGrey);
        const ReportRecipe recipe = f.reportRecipe();
        // No field the report reads may still hold the old verdict, and the last report value
        // carries the no-evaluation sentence.
        for (const Placeholder& placeholder : recipe.placeholders)
            for (std::string_view verdict : {kWithin, kExceeds})
                EXPECT_NE(f.displayText(placeholder.control), verdict) << placeholder.text;
        EXPECT_EQ(recipe.values.back().value,
                  "参数已修改，尚未重新计算，本计算书不作评价；请重新计算后再导出。");
        // A new calculation gives a verdict its colours back.
        f.pressCalculate();
        EXPECT_NE(f.textColour(kEvaluation), kGrey);
        EXPECT_EQ(f.caption(), "计算");
    }
}

TEST_F(VibrationFormTest, TheBandSetsVAndTheReportSaysWhereItCameFrom) {
    // The lookup expects the placeholder to be among the recipe's values.
    const auto value = [](const ReportRecipe& recipe, std::string_view placeholder) {
        return std::ranges::find(recipe.values, placeholder, &ReportValue::text)->value;
    };
    for (const auto& [input, text] :
         {std::pair{kCharge, "120"}, {kDistance, "30"}, {kCoefficient, "200"}, {kAttenuation, "1.5"}})
        form.write(input, text);
    form.select(kClassList, classIndex("交通隧道"));
    // By default the band the class table is written for, and the report says it is the default.
    EXPECT_EQ(form.band(), VibrationStandard::Band::Middle);
    form.pressCalculate();
    EXPECT_EQ(form.text(kEvaluation), kWithin);
    EXPECT_NE(value(form.reportRecipe(), "计算书_振速取值说明").find("默认频段"), std::string::npos);

    // Handed over from the site law: V, the range and the verdict follow, and the report names the source.
    form.chooseBand(VibrationStandard::Band::Low, "按实测主振频率最低值所在频段");
    EXPECT_EQ(form.text(kRange), "≤10～12cm/s");
    EXPECT_EQ(form.caption(), "参数已修改，请重新计算！");
    form.pressCalculate();
    EXPECT_EQ(form.text(kEvaluation), kExceeds);
    ReportRecipe recipe = form.reportRecipe();
    EXPECT_EQ(value(recipe, "计算书_允许振速"), "12");
    EXPECT_EQ(value(recipe, "规范临界值V"), "10～12 cm/s");
    EXPECT_NE(
        value(recipe, "计算书_振速取值说明").find("频段取自爆破振动规律分析：按实测主振频率最低值所在频段"),
        std::string::npos);
    EXPECT_NE(value(recipe, "计算书_结论").find("上限 12 cm/s"), std::string::npos);

    // Chosen again by the user: the source no longer holds.
    form.select(VibrationForm::kBandList, static_cast<int>(VibrationStandard::Band::High));
    form.pressCalculate();
    recipe = form.reportRecipe();
    EXPECT_EQ(value(recipe, "计算书_允许振速"), "20");
    EXPECT_NE(value(recipe, "计算书_振速取值说明").find("频段由计算人员选定"), std::string::npos);
}

TEST_F(VibrationFormTest, ReportTakesTheBoxesAsTheyStand) {
    // Six placeholders, each read from the named box in template order, are replaced over 20
    // passes.
    const ReportRecipe recipe = form.reportRecipe();
    EXPECT_EQ(recipe.templateName, "yinx.dotx");
    EXPECT_EQ(recipe.outputName, "爆破影响评价计算书new.doc");
    EXPECT_EQ(recipe.passes, 20);
    EXPECT_EQ(recipe.successMessage, "自动生成计算书成功！");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Q炸药量", "编辑框5_炸药总量"},         {"K系数", "编辑框5_系数K"},
        {"α衰减指数", "编辑框5_衰减系数"},       {"R距离", "编辑框5_距离R"},
        {"安全质点振速v", "编辑框5_求振动速度"}, {"评价结果Z", "编辑框13_评价结果"}};
    ASSERT_EQ(recipe.placeholders.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recipe.placeholders[i].text, expected[i].first);
        EXPECT_EQ(recipe.placeholders[i].control, expected[i].second);
    }

    // The evaluation placeholder takes whatever the box holds: nothing before a calculation, the
    // missing-input notice after one without inputs.
    const std::string& evaluation = recipe.placeholders.back().control;
    EXPECT_EQ(form.displayText(evaluation), "");
    form.pressCalculate();
    EXPECT_EQ(form.displayText(evaluation), "请输入爆破参数！");
}

} // namespace
