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

// The limit case, where the other groups use up the cycle's charge, is a failed check, not a list of totals.
TEST_F(FormReportTest, BlastingReportConcludesOnTheAuxiliaryHoles) {
    using namespace BlastingCalculator;
    useTemplate("bpo.dotx", Template(Paragraph("计算书_炮眼总数|计算书_结论")));
    const struct {
        const char* name;
        const char* area;
        const char* auxConcentration;
        bool calculated;
        const char* shown;
    } cases[] = {
        {"the worked example", "60", "0.3", true,
         "160|满足：辅助眼装药量和辅助眼数量均不小于 0，各组炮眼的装药分配成立。"},
        // Q 14 kg, of which the perimeter and floor holes take 25: Q辅 -15, N辅 -18.
        {"the limit case", "10", "0.3", true,
         "44|不满足：辅助眼装药量为负，应增大开挖断面面积或调整单位体积岩体的耗药量。"},
        // Q辅 56 kg, but a negative charge per hole gives N辅 -98.
        {"fewer than no auxiliary holes", "60", "-0.3", true,
         "-36|不满足：辅助眼装药量为负，应增大开挖断面面积或调整单位体积岩体的耗药量。"},
        {"not calculated", "60", "0.3", false, "|尚未计算，本计算书不作结论；请计算后再导出。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlastingForm form(context);
        for (auto [field, text] : {std::pair{kArea, c.area},
                                   {kAdvance, "2"},
                                   {kArcLength, "18"},
                                   {kFloorLength, "10"},
                                   {kCutHoleCount, "5"},
                                   {kAuxConcentration, c.auxConcentration}})
            form.write(field, text);
        if (c.calculated) form.pressCalculate();
        form.exportReport();
        EXPECT_EQ(reportText("光面爆破参数及成果表new.doc"), c.shown);
    }
}

// A row left out of the durations is named, with its rock class, so the total is not read as the whole
// tunnel's.
TEST_F(FormReportTest, PeriodReportNamesTheRowsLeftOutOfTheDuration) {
    using namespace PeriodCalculator;
    useTemplate("gqi.dotx",
                Template(Paragraph("计算书_工期说明|计算书_总长度|计算书_总循环次数|计算书_总工期天")));
    const std::string totals = "各项合计为各段保留两位小数后的结果之和，总循环次数和总天数再取整。";
    const struct {
        const char* name;
        const char* advance;   // of row 2
        const char* cycleTime; // of row 4, whose other inputs are empty
        std::string shown;
    } cases[] = {
        {"every row counts", "2.5", "", totals + "|200|90|28"},
        {"an invalid row", "", "",
         "第 2 段（Ⅲ级围岩）的段长、每循环进尺或每循环用时未填写或不大于 0，未参加计算：总工期不含该段工期"
         "（其段长仍计入总长度），应补全参数后重新计算。" +
             totals + "|200|50|17"},
        {"two", "0", "7",
         "第 2 段（Ⅲ级围岩）、第 4 段的段长、每循环进尺或每循环用时未填写或不大于 "
         "0，未参加计算：总工期不含该段工期"
         "（其段长仍计入总长度），应补全参数后重新计算。" +
             totals + "|200|50|17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeriodForm form(context);
        form.select(Field(kRockClass, 0), 1); // Ⅳ级围岩
        form.write(Field(kLength, 0), "100");
        form.write(Field(kAdvance, 0), "2");
        form.write(Field(kCycleTime, 0), "8");
        form.select(Field(kRockClass, 1), 0); // Ⅲ级围岩
        form.write(Field(kLength, 1), "100");
        form.write(Field(kAdvance, 1), c.advance);
        form.write(Field(kCycleTime, 1), "7");
        form.select(Field(kRockClass, 2), 5); // a class alone does not make a row
        form.write(Field(kCycleTime, 3), c.cycleTime);
        form.pressCalculate();
        form.exportReport();
        EXPECT_EQ(reportText("隧道进尺及工期计算书new.doc"), c.shown);
    }
}

// The conclusion is worded for the case the window is in, never as a verdict on numbers it does not have.
TEST_F(FormReportTest, VibrationReportConcludesForTheCaseAtHand) {
    using namespace VibrationCalculator;
    useTemplate("yinx.dotx", Template(Paragraph("计算书_保护对象类别|计算书_最大段药量|计算书_结论")));
    const struct {
        const char* name;
        const char* charge;
        const char* distance;
        const char* coefficient;
        bool changedSince;
        const char* shown;
    } cases[] = {
        {"within", "100", "50", "200", false,
         "交通隧道|703.13|保护对象为“交通隧道”，爆源距离 R = 50 m、一次起爆炸药量 Q = 100 kg "
         "时，计算质点振动速度 "
         "v = 5.66 cm/s，不大于安全允许质点振速上限 15 cm/s，爆破振动满足安全要求。"},
        {"exceeding", "100", "10", "200", false,
         "交通隧道|5.63|保护对象为“交通隧道”，爆源距离 R = 10 m、一次起爆炸药量 Q = 100 kg "
         "时，计算质点振动速度 "
         "v = 63.25 cm/s，大于安全允许质点振速上限 15 "
         "cm/s，爆破振动不满足安全要求。应减少最大一段装药量（该距离下"
         "不大于 5.63 kg），或增大爆源与保护对象的距离，并重新验算。"},
        {"inputs missing", "100", "", "", false,
         "交通隧道|—|爆破参数未填写完整（未填写：爆源距离 R、场地系数 "
         "K），未计算振速，本计算书不作评价；请补全参数并重新"
         "计算后再导出。"},
        {"a negative input", "-100", "50", "200", false,
         "交通隧道|703.13|爆破参数中有负值，计算结果无效，本计算书不作评价；请核对参数并重新计算后再导出。"},
        {"changed since", "100", "50", "200", true,
         "交通隧道|703.13|参数已修改，尚未重新计算，本计算书不作评价；请重新计算后再导出。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VibrationForm form(context);
        form.write(kCharge, c.charge);
        form.write(kDistance, c.distance);
        form.write(kCoefficient, c.coefficient);
        form.write(kAttenuation, "1.5");
        form.select(kClassList, 6); // 交通隧道
        form.pressCalculate();
        if (c.changedSince) form.write(kCharge, "1000");
        form.exportReport();
        EXPECT_EQ(reportText("爆破影响评价计算书new.doc"), c.shown);
    }
}

} // namespace
