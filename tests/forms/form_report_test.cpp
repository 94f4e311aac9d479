#include "../io/fixtures.h"

#include "forms/blasting_form.h"
#include "forms/period_form.h"
#include "forms/scripted.h"
#include "forms/ventilation_form.h"
#include "forms/vibration_form.h"
#include "io/program_paths.h"
#include "io/project_details.h"
#include "io/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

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

// The project details as the dialog stores them in mban/pz.ini, read back from every calculator's report:
// the title block shows each after its label, the sign-off table each name in its row, and an empty field
// an empty cell.
TEST_F(FormReportTest, EveryReportShowsTheProjectDetailsOfTheParameterFile) {
    ProjectDetails details = ExampleProject();
    details.set("隧道名称", "");
    details.set("复核", "");
    ASSERT_FALSE(SaveProjectDetails(ParameterFilePath(programDir), details));
    const struct {
        const char* templateName;
        std::function<std::unique_ptr<Form>(const FormContext&)> open;
    } cases[] = {
        {"bpo", [](const FormContext& c) { return std::make_unique<BlastingForm>(c); }},
        {"yinx", [](const FormContext& c) { return std::make_unique<VibrationForm>(c); }},
        {"tof", [](const FormContext& c) { return std::make_unique<VentilationForm>(c); }},
        {"gqi", [](const FormContext& c) { return std::make_unique<PeriodForm>(c); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        const std::string name = std::string(c.templateName) + ".dotx";
        fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / name, TemplateDir(programDir) / name);
        const std::unique_ptr<Form> form = c.open(context);
        messages.clear();
        form->exportReport();
        ASSERT_EQ(messages.texts().size(), 2u);
        std::string text = reportText(form->reportRecipe().outputName);
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; }); // the template's indentation
        for (const char* shown :
             {"工程名称：沪昆高速公路某段改扩建工程隧道名称：起止里程：K12+300～K13+450",
              "施工部位：进口上台阶", "编制单位：某某隧道工程有限公司计算日期：2026年11月28日",
              "职责姓名签字日期计算张三2026年11月28日复核审核王五"})
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
        EXPECT_EQ(text.find("工程信息_"), std::string::npos);
    }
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
