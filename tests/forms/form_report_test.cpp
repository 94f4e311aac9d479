#include "../io/fixtures.h"

#include "forms/blasting_form.h"
#include "forms/scripted.h"
#include "forms/vibration_form.h"
#include "io/program_paths.h"
#include "io/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <unistd.h>

using namespace fixture;
namespace fs = std::filesystem;

namespace {

class FormReportTest : public testing::Test {
protected:
    fs::path programDir = fs::path(testing::TempDir()) / ("tc-form-report-" + std::to_string(::getpid())) /
                          testing::UnitTest::GetInstance()->current_test_info()->name();
    ScriptedMessages messages;
    ScriptedFiles files;
    FormContext context{messages, files, programDir};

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

} // namespace
