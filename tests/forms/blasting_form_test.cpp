#include "forms/blasting_form.h"
#include "forms/scripted.h"

#include <gtest/gtest.h>

using namespace BlastingCalculator;

namespace {

class BlastingFormTest : public testing::Test {
protected:
    ScriptedMessages messages;
    ScriptedFiles files;
    FormContext context{messages, files, "/nonexistent"};
    BlastingForm form{context};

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
    EXPECT_EQ(form.text(kTotalHoles), "160个");
    EXPECT_TRUE(form.chart().visible());
}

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

TEST_F(BlastingFormTest, SpacingDrivesTheBurden) {
    form.write(kPerimeterSpacing, "60");
    EXPECT_EQ(form.text(kBurden), "75");
    EXPECT_EQ(form.textColour(kPerimeterSpacing), kBlack);
    EXPECT_EQ(form.textColour(kBurden), kBlack);
    EXPECT_EQ(form.caption(), "参数已修改请重新计算");
    form.write(kPerimeterSpacing, "");
    EXPECT_EQ(form.text(kBurden), "0");
}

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
