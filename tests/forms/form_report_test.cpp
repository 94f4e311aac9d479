#include "../io/fixtures.h"

#include "forms/blasting_form.h"
#include "forms/face_layout_form.h"
#include "forms/scripted.h"
#include "forms/site_law_form.h"
#include "forms/vibration_form.h"
#include "io/program_paths.h"
#include "io/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace fixture;
namespace fs = std::filesystem;

namespace {

// Paints every picture as the same few bytes and keeps what it was asked to paint.
class FakePainter : public PicturePainter {
public:
    static constexpr std::string_view kPng = "\x89PNG picture";
    std::string barChart(const ChartModel&, PictureSize) override { return std::string(kPng); }
    std::string faceLayout(const FaceLayout::Layout& layout, PictureSize) override {
        layouts.push_back(layout);
        return std::string(kPng);
    }
    std::string siteLawChart(const SiteLawForm& form, PictureSize) override {
        charted.push_back(form.fit().fit.has_value());
        return std::string(kPng);
    }
    std::vector<FaceLayout::Layout> layouts;
    std::vector<bool> charted; // whether each chart had a fit
};

// The cells of a table's rows as the report's text runs them together.
std::string RowsText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows)
        for (const std::string& cell : row)
            text += cell;
    return text;
}

class FormReportTest : public testing::Test {
protected:
    fs::path programDir = fs::path(testing::TempDir()) / ("tc-form-report-" + std::to_string(::getpid())) /
                          testing::UnitTest::GetInstance()->current_test_info()->name();
    ScriptedMessages messages;
    ScriptedFiles files;
    FakePainter painter;
    FormContext context{messages, files, programDir, &painter};

    void SetUp() override {
        fs::remove_all(programDir);
        fs::create_directories(TemplateDir(programDir));
    }
    void TearDown() override { fs::remove_all(programDir); }

    void useTemplate(const std::string& name, std::string_view bytes) {
        std::ofstream(TemplateDir(programDir) / name, std::ios::binary) << bytes;
    }
    std::string reportText(std::string_view outputName) {
        return Text(Body(ReadFile(ReportDir(programDir) / Utf8Path(outputName))));
    }
};

TEST_F(FormReportTest, BlastingWindowExportsTheWorkedExampleIntoItsShippedTemplate) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    BlastingForm form(context);
    for (auto [field, text] : {std::pair{BlastingCalculator::kArea, "60"},
                               {BlastingCalculator::kAdvance, "2"},
                               {BlastingCalculator::kArcLength, "18"},
                               {BlastingCalculator::kFloorLength, "10"},
                               {BlastingCalculator::kCutHoleCount, "5"}})
        form.write(field, text);
    form.pressCalculate();
    messages.clear();
    form.exportReport();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{std::string(kReportNotice), "导出成功！"}));
    const std::string text = reportText("光面爆破参数及成果表new.doc");
    EXPECT_EQ(text.find("编辑框"), std::string::npos);
    for (const char* value : {"160个", "98", "3.5", "0.8"})
        EXPECT_NE(text.find(value), std::string::npos) << value;
}

TEST_F(FormReportTest, BlastingWindowMakesTwentyPassesForEachOfItsPlaceholders) {
    BlastingForm form(context);
    const ReportRecipe recipe = form.reportRecipe();
    std::string body;
    for (const Placeholder& row : recipe.placeholders)
        for (int k = 0; k < 25; ++k)
            body += Paragraph(row.text + "|");
    useTemplate(recipe.templateName, Template(body));
    form.exportReport();
    const std::string text = reportText(recipe.outputName);
    EXPECT_EQ(recipe.placeholders.size(), 28u);
    for (const Placeholder& row : recipe.placeholders)
        EXPECT_EQ(Count(text, row.text), 5u) << row.text;
}

// A window with a drop-down list: its placeholder takes the list's displayed item.
class ListForm : public Form {
public:
    explicit ListForm(const FormContext& context) : Form(context) {
        addField("编辑框1_长度", FieldKind::Input);
        addList("组合框1_等级", {"Ⅲ级围岩", "Ⅳ级围岩"});
    }
    std::string_view section() const override { return "9"; }
    const std::vector<std::string_view>& keyTable() const override {
        static const std::vector<std::string_view> keys;
        return keys;
    }
    ReportRecipe reportRecipe() const override {
        return {"l.dotx",
                "l.doc",
                {{"组合框1_等级", "组合框1_等级"}, {"编辑框1_长度", "编辑框1_长度"}},
                20,
                "好"};
    }
};

TEST_F(FormReportTest, PlaceholdersTakeTheDisplayedTextOfFieldsAndLists) {
    useTemplate("l.dotx", Template(Paragraph("组合框1_等级:编辑框1_长度")));
    ListForm form(context);
    form.write("编辑框1_长度", "850");
    form.select("组合框1_等级", 1);
    form.exportReport();
    EXPECT_EQ(reportText("l.doc"), "Ⅳ级围岩:850");
    form.select("组合框1_等级", -1);
    form.exportReport();
    EXPECT_EQ(reportText("l.doc"), ":850");
}

TEST_F(FormReportTest, VibrationReportTakesWhateverTheEvaluationBoxHolds) {
    using namespace VibrationCalculator;
    useTemplate("yinx.dotx", Template(Paragraph("评价：评价结果Z。")));
    VibrationForm form(context);
    auto enter = [&form](const char* coefficient) {
        for (auto [field, text] : {std::pair{kCharge, "100"}, {kDistance, "50"}, {kAttenuation, "1.5"}})
            form.write(field, text);
        form.write(kCoefficient, coefficient);
        form.select(kClassList, 6); // 交通隧道
        form.pressCalculate();
    };
    const struct {
        const char* step;
        std::function<void()> act;
        const char* shown;
    } steps[] = {
        {"before any calculation", [] {}, "评价：。"},
        {"inputs missing", [&form] { form.pressCalculate(); }, "评价：请输入爆破参数！。"},
        {"a verdict", [&enter] { enter("200"); }, "评价：振速符合要求，验算通过！。"},
        {"a negative input", [&enter] { enter("-200"); }, "评价：参数输入超过上限，请重新输入！。"},
        // Changed inputs leave the box, and so the report, as the last calculation left it.
        {"changed since", [&form] { form.write(kCharge, "1000"); }, "评价：参数输入超过上限，请重新输入！。"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        messages.clear();
        form.exportReport();
        EXPECT_EQ(messages.texts(),
                  (std::vector<std::string>{std::string(kReportNotice), "自动生成计算书成功！"}));
        EXPECT_EQ(reportText("爆破影响评价计算书new.doc"), s.shown);
    }
}

void EnterBlastingExample(BlastingForm& form, const char* arcLength = "18") {
    for (auto [field, text] : {std::pair{BlastingCalculator::kArea, "60"},
                               {BlastingCalculator::kAdvance, "2"},
                               {BlastingCalculator::kArcLength, arcLength},
                               {BlastingCalculator::kFloorLength, "10"},
                               {BlastingCalculator::kCutHoleCount, "5"}})
        form.write(field, text);
    form.pressCalculate();
}

TEST_F(FormReportTest, BlastingReportShowsTheChosenDrillPatternAndTheChargePerDelay) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    BlastingForm form(context);
    EnterBlastingExample(form);
    // As the drawing window chooses them: a parallel cut with the perimeter on its own delay.
    form.setLayoutChoice([](FaceLayout::Inputs& inputs) {
        inputs.cut = FaceLayout::CutType::Parallel;
        inputs.delays = {{"perimeter", 15}};
    });
    const fs::path file = programDir / "bpo.docx";
    ASSERT_FALSE(form.writeReport(file));

    ASSERT_EQ(painter.layouts.size(), 1u);
    const FaceLayout::Layout& drawn = painter.layouts.front();
    EXPECT_FALSE(drawn.emptyHoles.empty()) << "the parallel cut's empty holes";
    std::vector<std::vector<std::string>> rows;
    bool perimeterOn15 = false;
    for (const FaceLayout::DelayCharge& d : drawn.delays) {
        rows.push_back(
            {std::to_string(d.delay), std::to_string(d.timeMs), std::to_string(d.holes), ToText(d.charge)});
        perimeterOn15 = perimeterOn15 || (d.delay == 15 && d.holes == 37);
    }
    EXPECT_TRUE(perimeterOn15);
    const auto largest = std::ranges::max_element(drawn.delays, {}, &FaceLayout::DelayCharge::charge);

    const std::string report = ReadFile(file);
    EXPECT_EQ(Count(Body(report), "<w:drawing>"), 2u); // the bar chart and the pattern
    EXPECT_EQ(Part(report, "word/media/image2.png"), FakePainter::kPng);
    const std::string text = Text(Body(report));
    for (const std::string& shown :
         {std::string("直眼掏槽"), std::string("图2  炮眼布置图"), std::string("表3  分段装药表"),
          "段别时间（ms）炮眼数（个）药量（kg）" + RowsText(rows),
          "注：最大单段药量为第" + std::to_string(largest->delay) + "段的 " + ToText(drawn.maxDelayCharge) +
              " kg。" + std::string(FaceLayoutForm::kNote)})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find("〔"), std::string::npos) << text;
}

TEST_F(FormReportTest, BlastingReportSaysWhyThePatternCannotBeDrawn) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    BlastingForm form(context);
    EnterBlastingExample(form, "8"); // the outline shorter than the floor
    const fs::path file = programDir / "bpo.docx";
    ASSERT_FALSE(form.writeReport(file));
    EXPECT_TRUE(painter.layouts.empty());
    const std::string report = ReadFile(file);
    EXPECT_EQ(Count(Body(report), "<w:drawing>"), 1u); // the bar chart alone
    const std::string text = Text(Body(report));
    EXPECT_NE(text.find("未能绘制炮眼布置图：开挖面外弧长应大于底板长，无法绘制断面轮廓。"),
              std::string::npos)
        << text;
    for (const char* gone : {"〔", "分段装药表", "图2"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
}

TEST_F(FormReportTest, SiteLawReportListsEveryRecordTheFitTheChartAndTheSafetyTable) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "zdgl.dotx", TemplateDir(programDir) / "zdgl.dotx");
    SiteLawForm form(context);
    form.paste(0, SiteLawForm::kQ,
               "8\t10\t6.5\t25\t拱顶\n27\t20\t3.1\n64\t20\t7.9\n125\t50\t1.9\n27\t30\t0\n");
    form.setIncluded(3, false);
    form.write(SiteLawForm::kDistance, "50");
    const fs::path file = programDir / "zdgl.docx";
    ASSERT_FALSE(form.writeReport(file));
    EXPECT_EQ(painter.charted, (std::vector<bool>{true}));

    const std::string report = ReadFile(file);
    EXPECT_EQ(Count(Body(report), "<w:drawing>"), 1u);
    const std::string text = Text(Body(report));
    const auto& states = form.rowStates();
    const auto scaled = [&states](std::size_t row) { return ToText(Round(*states[row].scaledCharge, 4)); };
    std::vector<std::vector<std::string>> records = {
        {"1", "8", "10", "6.5", "25", scaled(0), "参与回归；拱顶"},
        {"2", "27", "20", "3.1", "—", scaled(1), "参与回归"},
        {"3", "64", "20", "7.9", "—", scaled(2), "参与回归"},
        {"4", "125", "50", "1.9", "—", scaled(3), "未参与回归"},
        {"5", "27", "30", "0", "—", "—", "无效：" + *states[4].error},
    };
    std::vector<std::vector<std::string>> safety;
    for (const SiteLawForm::SafetyRow& row : form.safety())
        safety.push_back({std::to_string(safety.size() + 1), std::string(row.structure),
                          ToText(row.permissible), ToText(Round(*row.charge, 2)), "—"});
    for (const std::string& shown :
         {"序号Q（kg）R（m）v（cm/s）f（Hz）比例药量说明" + RowsText(records),
          "序号保护对象类别V（cm/s）Qmax（kg）Rmin（m）" + RowsText(safety),
          std::string("距离 R = 50 m 处的最大单段药量"), std::string("根据 3 组参与回归的监测数据")})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const char* left : {"〔", "编辑框", "工程信息_"})
        EXPECT_EQ(text.find(left), std::string::npos) << left;
    // The template's own table of results, without the indentation of its source.
    std::string results;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            while (i + 1 < text.size() && text[i + 1] == ' ')
                ++i;
        else
            results += text[i];
    for (const std::string& shown :
         {"设计线场地系数Kc" + form.text(SiteLawForm::kKc), "场地系数K" + form.text(SiteLawForm::kK)})
        EXPECT_NE(results.find(shown), std::string::npos) << shown;
}

TEST_F(FormReportTest, SiteLawReportWithoutAFitSaysWhyAndHasNoChart) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "zdgl.dotx", TemplateDir(programDir) / "zdgl.dotx");
    SiteLawForm form(context);
    form.paste(0, SiteLawForm::kQ, "8\t10\t6.5\n27\t20\t3.1\n");
    const fs::path file = programDir / "zdgl.docx";
    ASSERT_FALSE(form.writeReport(file));
    EXPECT_TRUE(painter.charted.empty());
    const std::string report = ReadFile(file);
    EXPECT_EQ(Count(Body(report), "<w:drawing>"), 0u);
    const std::string text = Text(Body(report));
    EXPECT_NE(text.find("监测数据不能回归：有效监测数据不足3组，无法回归。"), std::string::npos) << text;
    EXPECT_EQ(text.find("〔"), std::string::npos) << text;
}

} // namespace
