#include "calc/numeric.h"
#include "forms/face_layout_form.h"
#include "forms/scripted.h"
#include "io/program_paths.h"

#include "../support/blasting_example.h"
#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace FaceLayout;

namespace {

class FaceLayoutFormTest : public testing::Test {
protected:
    void SetUp() override { form.follow(ReadInputs(BlastingWorkedExample())); }

    ScriptedMessages messages;
    ScriptedFiles files;
    FaceLayoutForm form{FormContext{messages, files, "/nonexistent"}};
    TempFolder folder;
};

TEST_F(FaceLayoutFormTest, ChangedDelayRegroupsTheTableAndItsLargestRow) {
    const auto largest = [this] {
        const std::vector<DelayCharge>& d = form.layout().delays;
        return static_cast<int>(
            std::max_element(d.begin(), d.end(),
                             [](const auto& a, const auto& b) { return a.charge < b.charge; }) -
            d.begin());
    };
    const std::size_t rows = form.layout().delays.size();
    ASSERT_EQ(rows, form.layout().groups.size()); // a delay of its own for every group
    EXPECT_EQ(form.largestDelayRow(), largest());
    EXPECT_EQ(form.chargeForVibration(), ToText(form.layout().delays[largest()].charge));
    // The outer ring joins the perimeter on its delay.
    double together = 0;
    int perimeter = 0;
    for (const Group& g : form.layout().groups) {
        if (g.key == "auxiliary1" || g.key == "perimeter") together += g.holes * g.holeCharge;
        if (g.key == "perimeter") perimeter = g.delay;
    }
    form.setDelay("auxiliary1", perimeter);
    ASSERT_EQ(form.layout().delays.size(), rows - 1);
    EXPECT_EQ(form.largestDelayRow(), largest());
    EXPECT_EQ(form.layout().delays[largest()].delay, perimeter);
    EXPECT_EQ(form.chargeForVibration(), ToText(Round(together, 6)));
}

// Of equal charges the earliest delay is the largest, as the report's note names it.
TEST_F(FaceLayoutFormTest, TiedLargestChargesMarkTheEarliestDelay) {
    Inputs in = ReadInputs(BlastingWorkedExample());
    in.holeCharge = {5, 0.1, 0.1, 1}; // 4 holes of the first cut step and 20 floor holes: 20 kg each
    form.follow(in);
    const auto& delays = form.layout().delays;
    ASSERT_GE(delays.size(), 3u);
    ASSERT_EQ(delays.front().holes, 4);
    EXPECT_EQ(delays.front().charge, 20);
    EXPECT_EQ(delays.back().charge, 20);
    EXPECT_EQ(form.largestDelayRow(), 0);
    EXPECT_EQ(form.chargeForVibration(), "20");
}

TEST_F(FaceLayoutFormTest, FollowsACalculationKeepingTheChoicesThatStillApply) {
    form.chooseCut(CutType::Parallel);
    form.setDelay("floor", 20);
    form.setDelay("auxiliary4", 2);
    form.follow(ReadInputs(BlastingWorkedExample("10"))); // no auxiliary holes any more
    EXPECT_EQ(form.cut(), CutType::Parallel);
    EXPECT_EQ(form.layout().emptyHoles.size(), 1u);
    EXPECT_EQ(form.layout().groups.back().delay, 20);
    // The ring has gone with its chosen delay: no warning about a group the pattern lacks.
    for (const std::string& w : form.layout().warnings)
        EXPECT_EQ(w.find("没有炮眼组"), std::string::npos) << w;
    form.follow(ReadInputs(BlastingWorkedExample()));
    // The ring is back on its default delay, the floor keeps its choice.
    Inputs fresh = ReadInputs(BlastingWorkedExample());
    fresh.cut = CutType::Parallel;
    fresh.delays = {{"floor", 20}};
    const Layout expected = Build(fresh);
    ASSERT_EQ(form.layout().groups.size(), expected.groups.size());
    for (std::size_t i = 0; i < expected.groups.size(); ++i) {
        EXPECT_EQ(form.layout().groups[i].key, expected.groups[i].key);
        EXPECT_EQ(form.layout().groups[i].delay, expected.groups[i].delay) << expected.groups[i].key;
    }
    EXPECT_EQ(form.layout().groups.back().delay, 20);
}

TEST_F(FaceLayoutFormTest, ExportsTheDrawingWhereTheUserChooses) {
    files.answer(PathText(folder / Utf8Path("布置"))); // no extension: .dxf is added
    form.exportDxf();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"导出成功！"});
    EXPECT_TRUE(ReadBytes(folder / Utf8Path("布置.dxf")).starts_with("0\r\nSECTION"));
    EXPECT_EQ(files.asked().back().filter, FaceLayoutForm::kDxfFilter);

    files.answer(std::nullopt); // cancelled: nothing written, nothing said
    form.exportDxf();
    EXPECT_EQ(messages.texts().size(), 1u);

    files.answer((folder / "missing" / "deeper" / "x.dxf").string());
    form.exportDxf();
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_NE(messages.texts().back().find("missing"), std::string::npos);
}

// The drawing and the picture never replace a file the program depends on, however the user names it.
TEST_F(FaceLayoutFormTest, ExportRefusesTheProgramsOwnFiles) {
    FaceLayoutForm own{FormContext{messages, files, folder.path()}};
    own.follow(ReadInputs(BlastingWorkedExample()));
    std::filesystem::create_directories(TemplateDir(folder.path()));
    WriteBytes(ParameterFilePath(folder.path()), "[2.3]\r\n");
    WriteBytes(TemplateDir(folder.path()) / "chart.png", "png");
    const std::filesystem::path link = LinkTo(ParameterFilePath(folder.path()), folder / "link.dxf");
    const struct {
        std::filesystem::path chosen;
        std::filesystem::path kept;
        bool picture;
    } cases[] = {
        {ParameterFilePath(folder.path()), ParameterFilePath(folder.path()), false},
        {link, ParameterFilePath(folder.path()), false},
        {TemplateDir(folder.path()) / "chart.png", TemplateDir(folder.path()) / "chart.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        messages.clear();
        const std::string before = ReadBytes(c.kept);
        files.answer(PathText(c.chosen));
        if (c.picture)
            own.savePicture([](FaceLayoutForm::PictureFormat) { return std::string("picture"); });
        else
            own.exportDxf();
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_TRUE(messages.texts()[0].starts_with("输出文件与输入文件相同：")) << messages.texts()[0];
        EXPECT_EQ(ReadBytes(c.kept), before);
    }
}

TEST_F(FaceLayoutFormTest, PictureFormatFollowsTheChosenName) {
    struct Case {
        const char* chosen;
        const char* written;
        FaceLayoutForm::PictureFormat format;
    };
    const Case cases[] = {{"a.svg", "a.svg", FaceLayoutForm::PictureFormat::Svg},
                          {"b.PNG", "b.PNG", FaceLayoutForm::PictureFormat::Png},
                          {"c", "c.png", FaceLayoutForm::PictureFormat::Png},
                          {"d.jpg", "d.jpg.png", FaceLayoutForm::PictureFormat::Png}};
    for (const Case& c : cases) {
        files.answer((folder / c.chosen).string());
        std::optional<FaceLayoutForm::PictureFormat> asked;
        form.savePicture([&](FaceLayoutForm::PictureFormat format) {
            asked = format;
            return std::string("picture");
        });
        EXPECT_EQ(asked, c.format) << c.chosen;
        EXPECT_EQ(ReadBytes(folder / c.written), "picture") << c.chosen;
    }
}

TEST_F(FaceLayoutFormTest, NothingToDrawSaysWhyAndAsksForNoFile) {
    Inputs undrawable = ReadInputs(BlastingWorkedExample());
    undrawable.outlineLength = 10;
    form.follow(undrawable);
    form.exportDxf();
    form.savePicture([](FaceLayoutForm::PictureFormat) { return std::string("x"); });
    EXPECT_EQ(messages.texts(), std::vector<std::string>(2, "开挖面外弧长应大于底板长，无法绘制断面轮廓"));
    EXPECT_TRUE(files.asked().empty());
    EXPECT_EQ(form.chargeForVibration(), "");
}

} // namespace
