#include "../io/fixtures.h"

#include "calc/face/parameter_text.h"
#include "forms/blasting_form.h"
#include "forms/face_layout_form.h"

#include "forms/period_form.h"
#include "forms/scripted.h"
#include "forms/site_law_form.h"
#include "forms/ventilation_form.h"
#include "forms/vibration_form.h"
#include "io/program_paths.h"
#include "io/project_details.h"
#include "io/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include <unistd.h>

using namespace fixture;
namespace fs = std::filesystem;

namespace {

// Paints every picture as the same few bytes and keeps what it was asked to paint.
class FakePainter : public PicturePainter {
public:
    static constexpr std::string_view kPng = "\x89PNG picture";
    std::string barChart(const ReportChart&, PictureSize) override { return std::string(kPng); }
    std::string faceLayout(const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                           PictureSize) override {
        layouts.push_back(layout);
        labels.push_back(plan.system == FaceFiring::System::Electronic ? plan.times : plan.segments);
        return std::string(kPng);
    }
    std::string firingTimeline(const std::vector<FaceFiring::Window>& windows, std::optional<double> allowed,
                               PictureSize) override {
        timelines.emplace_back(windows, allowed);
        return std::string(kPng);
    }
    std::string siteLawChart(const std::optional<SiteLaw::Fit>& fit, const std::vector<SiteLaw::Record>&,
                             PictureSize) override {
        charted.push_back(fit.has_value());
        return std::string(kPng);
    }
    std::string cutDetail(const FaceLayout::Layout&, const FaceFiring::Plan&, PictureSize) override {
        ++details;
        return std::string(kPng);
    }
    std::string faceSections(const std::vector<FaceSection::View>& views, PictureSize) override {
        sections = views.size();
        return std::string(kPng);
    }
    std::string charging(const std::vector<FaceCharging::Charge>& charges, PictureSize) override {
        charged = charges.size();
        return std::string(kPng);
    }
    std::string fanChart(const FanChart&, PictureSize) override { return std::string(kPng); }
    std::vector<FaceLayout::Layout> layouts;
    std::vector<std::vector<int>> labels; // per pattern, each hole's segment or time
    std::vector<std::pair<std::vector<FaceFiring::Window>, std::optional<double>>> timelines;
    int details = 0;
    std::size_t sections = 0, charged = 0; // views and kinds of hole of the latest drawings
    std::vector<bool> charted;             // whether each chart had a fit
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

    // Marks the end of what a test looks at in a report.
    static constexpr std::string_view kRest = "〓其余〓";

    void useTemplate(const std::string& name, std::string_view bytes) {
        std::ofstream(TemplateDir(programDir) / name, std::ios::binary) << bytes;
    }
    // The form's template: `body`, then after kRest every other placeholder of the form's report, each in a
    // paragraph of its own, since a report is made only from a template that holds them all.
    void useTemplate(const Form& form, const std::string& body) {
        ReportRecipe recipe = form.reportRecipe();
        AddProjectDetails(recipe, {});
        std::string rest = Paragraph(kRest);
        for (std::string_view placeholder : ReportPlaceholders(recipe))
            if (body.find(placeholder) == std::string::npos) rest += Paragraph(placeholder);
        useTemplate(recipe.templateName, Template(body + rest));
    }
    // The report's text up to kRest.
    std::string reportText(std::string_view outputName) {
        const std::string text = Text(Body(ReadFile(ReportDir(programDir) / Utf8Path(outputName))));
        return text.substr(0, text.find(kRest));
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
    EXPECT_EQ(recipe.placeholders.size(), 28u);
    // Twenty of each are filled; a twenty-first is left, and the report refused.
    for (int times : {20, 21}) {
        SCOPED_TRACE(times);
        std::string body;
        for (const Placeholder& row : recipe.placeholders)
            for (int k = 0; k < times; ++k)
                body += Paragraph(row.text + "|");
        useTemplate(form, body);
        messages.clear();
        form.exportReport();
        ASSERT_EQ(messages.texts().size(), 2u);
        EXPECT_EQ(messages.texts()[1] == "导出成功！", times == 20) << messages.texts()[1];
        if (times == 20) {
            const std::string text = reportText(recipe.outputName);
            for (const Placeholder& row : recipe.placeholders)
                EXPECT_EQ(Count(text, row.text), 0u) << row.text;
        }
    }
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
        const char* ownLines; // the title block's lines beyond every report's; none left without a source
    } cases[] = {
        {"bpo", [](const FormContext& c) { return std::make_unique<BlastingForm>(c); },
         "施工部位：进口上台阶文件编号："},
        {"yinx",
         [](const FormContext& c) {
             // The protected object is the class chosen, calculated or not.
             auto form = std::make_unique<VibrationForm>(c);
             form->select(VibrationCalculator::kClassList, 6);
             return form;
         },
         "施工部位：进口上台阶保护对象：交通隧道文件编号："},
        {"tof", [](const FormContext& c) { return std::make_unique<VentilationForm>(c); },
         "施工部位：进口上台阶施工工区：进口工区通风阶段：独头掘进0～1500m文件编号："},
        {"gqi", [](const FormContext& c) { return std::make_unique<PeriodForm>(c); },
         "施工部位：进口上台阶施工工区：进口工区文件编号："},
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
        for (const char* shown : {"工程名称：沪昆高速公路某段改扩建工程隧道名称：起止里程：K12+300～K13+450",
                                  c.ownLines, "编制单位：某某隧道工程有限公司计算日期：2026年11月28日",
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
    ListForm form(context);
    useTemplate(form, Paragraph("组合框1_等级:编辑框1_长度"));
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
    VibrationForm form(context);
    useTemplate(form, Paragraph("评价：评价结果Z。"));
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
        // Changed inputs grey the box out, and the report quotes no old verdict.
        {"changed since", [&form] { form.write(kCharge, "1000"); }, "评价：参数已修改，请重新计算。"},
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

// The worked example; S 55 instead of 60 passes every check of the report (60 differs from the profile's
// area by 18 %).
void EnterBlastingExample(BlastingForm& form, const char* arcLength = "18", const char* area = "60") {
    for (auto [field, text] : {std::pair{BlastingCalculator::kArea, area},
                               {BlastingCalculator::kAdvance, "2"},
                               {BlastingCalculator::kArcLength, arcLength},
                               {BlastingCalculator::kFloorLength, "10"},
                               {BlastingCalculator::kCutHoleCount, "5"}})
        form.write(field, text);
    form.pressCalculate();
}

TEST_F(FormReportTest, BlastingReportShowsTheChosenDrillPatternAndItsFiring) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    BlastingForm form(context);
    EnterBlastingExample(form, "18", "55");
    // As the drawing window chooses them: a parallel cut with the perimeter on its own delay (no group's
    // default).
    form.setLayoutChoice([](FaceLayout::Inputs& inputs, FaceFiring::Settings&) {
        inputs.cut = FaceLayout::CutType::Parallel;
        inputs.delays = {{"perimeter", 19}};
    });
    const fs::path file = programDir / "bpo.docx";
    ASSERT_FALSE(form.writeReport(file));

    ASSERT_EQ(painter.layouts.size(), 1u);
    const FaceLayout::Layout& drawn = painter.layouts.front();
    EXPECT_FALSE(drawn.emptyHoles.empty()) << "the parallel cut's empty holes";
    const FaceFiring::Plan plan = FaceFiring::Design(drawn, {});
    // The drawing labels each hole with the segment the table gives it.
    EXPECT_EQ(painter.labels.front(), plan.segments);
    EXPECT_EQ(std::ranges::count(plan.segments, 19), 37);
    ASSERT_EQ(painter.timelines.size(), 1u);
    EXPECT_EQ(painter.timelines.front().first.size(), plan.windows.size());
    EXPECT_FALSE(painter.timelines.front().second);

    const std::string report = ReadFile(file);
    // The bar chart, the pattern, the timeline, the cut's detail, the two sections and the charging of each
    // kind of hole.
    EXPECT_EQ(Count(Body(report), "<w:drawing>"), 6u);
    EXPECT_EQ(painter.details, 1);
    EXPECT_EQ(painter.sections, 2u);
    EXPECT_EQ(painter.charged, 5u); // the cut, the auxiliary holes, the buffer ring, the perimeter, the floor
    EXPECT_EQ(Part(report, "word/media/image2.png"), FakePainter::kPng);
    const std::string text = Text(Body(report));
    const int largest = FaceLayoutForm::LargestFiringRow(plan);
    const FaceFiring::Sector& top = plan.sectors[static_cast<std::size_t>(largest)];
    for (const std::string& shown :
         {std::string("直眼掏槽"),
          std::string("图2  炮眼布置图"),
          std::string("表3  分段起爆药量表（毫秒导爆管雷管）"),
          "炮眼组分区段别时间(ms)炮眼数药量(kg)" + RowsText(FaceLayoutForm::FiringRows(plan, drawn)),
          "注：最大单段药量为第" + ToText(top.segment) + "段（" +
              FaceLayout::GroupName(drawn.groups[top.group]) + "）的 " + ToText(plan.maxCharge) + " kg。" +
              std::string(FaceLayoutForm::kNote),
          std::string("起爆采用毫秒导爆管雷管"),
          std::string("GB 6722—2014"),
          std::string("允许单段药量 Q允许 未给定"),
          std::string("图3  起爆时序图"),
          std::string("起爆顺序成立。"),
          std::string("放大绘于图4，图中数字为各炮眼的雷管段别，空孔按其直径绘出。"),
          std::string("图4  掏槽区大样图"),
          std::string("表4  炮眼参数表"),
          RowsText({std::vector<std::string>(FaceParameterText::kHeader.begin(),
                                             FaceParameterText::kHeader.end())}),
          "合计" + std::to_string(drawn.holes.size()),
          std::string("注：药卷共"),
          std::string("过掏槽区的剖面见图5"),
          std::string("图5  剖面图"),
          std::string("装药结构见图6"),
          std::string("图6  装药结构图")})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find("〔"), std::string::npos) << text;
}

// The firing chosen for the drawing reaches the report: its system, Q允许 with where it came from, and the
// checks of the firing, each failing one named in the section and weighed in the conclusion.
TEST_F(FormReportTest, BlastingReportWeighsTheChosenFiring) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    const std::string source = "爆破振动规律分析：一般民用建筑物，R = 60 m";
    const struct {
        const char* name;
        FaceFiring::System system;
        std::optional<double> allowed;
        std::map<std::string, int, std::less<>> delays;
        std::vector<std::string> shown;
        std::string failed; // what the conclusion names; empty when it is "满足"
    } cases[] = {
        {"electronic within a handed-over Q允许",
         FaceFiring::System::Electronic,
         12,
         {},
         {"表3  各时间窗药量表（数码电子雷管，Δt = 8 ms）", "起爆采用数码电子雷管逐孔起爆",
          "允许单段药量 Q允许 = 12 kg（" + source + "）", "（按允许单段药量选定，不短于最小孔间延时 4 ms）",
          "起爆顺序成立；各时间窗药量均不超过允许单段药量。"},
         ""},
        // The cut last and every other group on segment 1.
        {"delays out of order",
         FaceFiring::System::Millisecond,
         std::nullopt,
         {{"cut", 9}, {"auxiliary", 1}, {"perimeter", 1}, {"floor", 1}},
         {"注：起爆检查不满足：起爆顺序："},
         "起爆顺序："},
        {"a hole over Q允许",
         FaceFiring::System::Millisecond,
         0.1,
         {},
         {"注：起爆检查不满足：起爆设计：单孔装药量0.7 kg已超过允许单段药量0.1 kg"},
         "起爆设计：单孔装药量0.7 kg已超过允许单段药量0.1 kg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        painter.timelines.clear();
        painter.labels.clear();
        BlastingForm form(context);
        EnterBlastingExample(form, "18", "55");
        form.setLayoutChoice([&](FaceLayout::Inputs& inputs, FaceFiring::Settings& firing) {
            inputs.delays = c.delays;
            firing.system = c.system;
            firing.allowed = c.allowed;
            firing.allowedSource = source;
        });
        const fs::path file = programDir / "bpo.docx";
        ASSERT_FALSE(form.writeReport(file));
        const std::string text = Text(Body(ReadFile(file)));
        for (const std::string& shown : c.shown)
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
        ASSERT_EQ(painter.timelines.size(), 1u);
        EXPECT_EQ(painter.timelines.front().second, c.allowed);
        const std::size_t verdict = text.find("满足：辅助眼装药量");
        EXPECT_EQ(verdict != std::string::npos, c.failed.empty()) << text;
        if (!c.failed.empty()) {
            const std::size_t conclusion = text.find("不满足：");
            ASSERT_NE(conclusion, std::string::npos) << text;
            EXPECT_NE(text.find(c.failed, conclusion), std::string::npos) << text.substr(conclusion);
        }
    }
}

TEST_F(FormReportTest, BlastingReportSaysWhyThePatternCannotBeDrawn) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    BlastingForm form(context);
    EnterBlastingExample(form, "8"); // the outline shorter than the floor
    const fs::path file = programDir / "bpo.docx";
    ASSERT_FALSE(form.writeReport(file));
    EXPECT_TRUE(painter.layouts.empty());
    EXPECT_EQ(painter.details, 0);
    const std::string report = ReadFile(file);
    EXPECT_EQ(Count(Body(report), "<w:drawing>"), 1u); // the bar chart alone
    const std::string text = Text(Body(report));
    for (const char* reason : {"未能绘制炮眼布置图：开挖面外弧长应大于底板长，无法绘制断面轮廓。",
                               "炮眼布置图未能绘制，掏槽区大样图、炮眼参数表、剖面图及装药结构图从略。"})
        EXPECT_NE(text.find(reason), std::string::npos) << reason << "\n" << text;
    for (const char* gone : {"〔", "药量表", "图2", "图3", "图4", "表4", "图5", "图6"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
}

// Results that fail a check leave the pattern a sketch: each of its parts says so, and no largest charge
// per delay is offered to the vibration check.
TEST_F(FormReportTest, BlastingReportMarksThePatternOfFailedResultsAsASketch) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    const std::string banner(BlastingForm::kSketchBanner);
    for (const char* area : {"55", "10"}) { // passes; the limit case
        SCOPED_TRACE(area);
        const bool failed = std::string_view(area) == "10";
        BlastingForm form(context);
        EnterBlastingExample(form, "18", area);
        const fs::path file = programDir / "bpo.docx";
        ASSERT_FALSE(form.writeReport(file));
        const std::string text = Text(Body(ReadFile(file)));
        for (const std::string& part : {banner + "。按上述计算成果", "图2  炮眼布置图（" + banner + "）",
                                        "表3  分段起爆药量表（毫秒导爆管雷管）（" + banner + "）",
                                        "图4  掏槽区大样图（" + banner + "）",
                                        "注：" + banner + "，各段药量不作为爆破振动验算的最大单段药量。"})
            EXPECT_EQ(text.find(part) != std::string::npos, failed) << part << "\n" << text;
        EXPECT_EQ(text.find("最大单段药量为第") != std::string::npos, !failed) << text;
    }
}

// The pattern loads each hole with its group's charge, which is not the design charge Q: both are given,
// each with its specific charge, and the difference explained.
TEST_F(FormReportTest, BlastingReportSetsThePatternsChargeAgainstTheDesignCharge) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "bpo.dotx", TemplateDir(programDir) / "bpo.dotx");
    const struct {
        const char* advance;
        std::string shown;
    } cases[] = {
        // The wedge places 8 cut holes (5 calculated) and 97 auxiliary ones (98): 8 × 0.7 + 97 × 0.6 + 37 ×
        // 0.3 +
        // 20 × 0.7 = 88.9 kg against Q = 84 kg, over S × L = 120 m³.
        {"2",
         "（3）设计总装药量 Q = 84 kg，合单位体积耗药量 Q / (S × L) = 0.7 "
         "kg/m³；炮眼布置图按各孔单孔装药量共装药 "
         "88.9 kg，合 0.741 kg/m³，比设计总装药量多 4.9 "
         "kg（5.8%）。差值来自各组装药量分别取整、辅助眼数量未扣除"
         "掏槽眼装药量（见表2注），以及布置图按掏槽形式和断面轮廓实际布置炮眼 162 个，与计算的 160 个不同。"},
        {"2", "（4）周边眼单孔装药量 Q周1 = 0.4 q周 / 0.2 = 0.3 kg，按装药长度 2 m 计算；与本循环进尺 L = 2 "
              "m 相同。"},
        // The perimeter's charge stays 2 q周 whatever the round; a 3 m round says what it would be.
        {"3", "（4）周边眼单孔装药量 Q周1 = 0.4 q周 / 0.2 = 0.3 kg，按装药长度 2 m 计算；注意：本循环进尺 L "
              "= 3 m 与之"
              "不同，按循环进尺装药时单孔装药量为 L × q周 = 0.45 kg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advance);
        BlastingForm form(context);
        EnterBlastingExample(form);
        form.write(BlastingCalculator::kAdvance, c.advance);
        form.pressCalculate();
        const fs::path file = programDir / "bpo.docx";
        ASSERT_FALSE(form.writeReport(file));
        const std::string text = Text(Body(ReadFile(file)));
        EXPECT_NE(text.find(c.shown), std::string::npos) << c.shown << "\n" << text;
    }
}

TEST_F(FormReportTest, SiteLawReportListsEveryRecordTheFitTheChartAndTheSafetyTable) {
    fs::copy_file(fs::path(TC_PROGRAM_DIR) / "mban" / "zdgl.dotx", TemplateDir(programDir) / "zdgl.dotx");
    SiteLawForm form(context);
    form.paste(0, SiteLawForm::kQ,
               "8\t10\t6.5\t25\t拱顶\n27\t20\t3.1\n64\t20\t7.9\n125\t50\t1.9\n27\t30\t0\n");
    messages.answerText("仪器松动");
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
        {"1", "8", "10", "6.5", "25", scaled(0), "—", "参与回归；拱顶"},
        {"2", "27", "20", "3.1", "—", scaled(1), "—", "参与回归"},
        {"3", "64", "20", "7.9", "—", scaled(2), "—", "参与回归"},
        // Left out, the record is still measured against the others.
        {"4", "125", "50", "1.9", "—", scaled(3), ToText(Round(*states[3].studentized, 2)), "剔除：仪器松动"},
        {"5", "27", "30", "0", "—", "—", "—", "无效：" + *states[4].error},
    };
    // Three records leave one degree of freedom: the bound gives no largest charge, and says why.
    std::vector<std::vector<std::string>> safety;
    for (const SiteLawForm::SafetyRow& row : form.safety())
        safety.push_back({std::to_string(safety.size() + 1), std::string(row.structure),
                          std::string(VibrationStandard::kRanges[safety.size()][1]), ToText(row.permissible),
                          "—", "—"});
    for (const std::string& shown :
         {"序号Q（kg）R（m）v（cm/s）f（Hz）比例药量学生化残差说明" + RowsText(records),
          "序号保护对象类别范围（cm/s）V（cm/s）最大单段药量（kg）最小安全距离（m）" + RowsText(safety),
          std::string("距离 R = 50 m 处的最大单段药量"), std::string("根据 3 组参与回归的监测数据"),
          std::string("按置信度0.95无法给出最大单段药量"), std::string("监测数据少于10组"),
          std::string("剔除原因见表1"),
          std::string("10 Hz < f ≤ 50 Hz 频段取值：按实测主振频率最低值所在频段（f = 25 Hz）")})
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
    for (const std::string& shown : {"t 分布分位数（自由度 n − 2）t" + form.text(SiteLawForm::kT),
                                     "场地系数K" + form.text(SiteLawForm::kK)})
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

// The conclusion weighs every check the report makes, and names each that fails: "满足" next to a failed
// check is a report a checker will not sign.
TEST_F(FormReportTest, BlastingReportConcludesOnEveryCheckAndNamesTheFailingOnes) {
    using namespace BlastingCalculator;
    useTemplate(BlastingForm(context), Paragraph("计算书_炮眼总数|计算书_结论"));
    const std::string passed =
        "满足：辅助眼装药量和辅助眼数量均不小于 0，周边眼密集系数在 0.8～1.0 之内，周边眼装药"
        "集中度在表1注的取值范围之内，炮眼布置及起爆设计无提示，各组炮眼的装药分配成立。";
    const struct {
        const char* name;
        std::vector<std::pair<std::string_view, const char*>> inputs; // over the worked example's
        bool calculated;
        std::string shown;       // the whole conclusion, or
        std::string failedCheck; // the check a "不满足" conclusion names
    } cases[] = {
        // S within a tenth of the profile drawn from F and A.
        {"every check passes", {{kArea, "55"}}, true, "149|" + passed, ""},
        {"the worked example's profile differs",
         {},
         true,
         "",
         "炮眼布置：断面面积与轮廓面积相差18.3%，请核对断面参数"},
        // Q 14 kg, of which the perimeter and floor holes take 25: Q辅 -15, N辅 -18.
        {"the limit case",
         {{kArea, "10"}},
         true,
         "",
         "辅助眼装药量 Q辅 = -15 kg、数量 N辅 = -18 个，不应为负"},
        // Q辅 49 kg, but a negative charge per hole gives N辅 -87.
        {"fewer than no auxiliary holes",
         {{kArea, "55"}, {kAuxConcentration, "-0.3"}},
         true,
         "",
         "辅助眼数量 N辅 = -87 个，不应为负，请核对辅助眼装药集中度"},
        {"m above 1.0",
         {{kArea, "55"}, {kBurden, "40"}},
         true,
         "",
         "周边眼密集系数 m = 1.25，不在 0.8～1.0 之内"},
        {"q周 beyond the note's range",
         {{kArea, "55"}, {kPerimeterConcentration, "0.4"}},
         true,
         "",
         "周边眼装药集中度 q周 = 0.4 kg/m，不在表1注的取值范围 0.07～0.35 kg/m 之内"},
        {"not calculated", {}, false, "|尚未计算，本计算书不作结论；请计算后再导出。", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlastingForm form(context);
        if (c.calculated) {
            EnterBlastingExample(form);
            for (auto [field, text] : c.inputs)
                form.write(field, text);
            form.pressCalculate(); // the edits made the results stale
        }
        form.exportReport();
        const std::string text = reportText("光面爆破参数及成果表new.doc");
        if (c.failedCheck.empty()) {
            EXPECT_EQ(text, c.shown);
            continue;
        }
        EXPECT_NE(text.find("|不满足："), std::string::npos) << text;
        EXPECT_NE(text.find(c.failedCheck), std::string::npos) << text;
        EXPECT_EQ(text.find(passed), std::string::npos);
    }
}

// A row left out of the durations is named, with its rock class and length, and the conclusion's length
// is that of the rows calculated, so the total is not read as the whole tunnel's.
TEST_F(FormReportTest, PeriodReportNamesTheRowsLeftOutOfTheDuration) {
    using namespace PeriodCalculator;
    useTemplate(PeriodForm(context),
                Paragraph("计算书_计算长度|计算书_工期说明|计算书_总长度|计算书_总循环次数|计算书_总工期天"));
    const std::string totals = "各项合计为各段保留两位小数后的结果之和，总循环次数和总天数再取整。";
    const std::string partly = "参加计算的各段共长 100 m（隧道总长度 200 m，未参加计算的段见下文）|";
    const struct {
        const char* name;
        const char* advance;   // of row 2
        const char* cycleTime; // of row 4, whose other inputs are empty
        std::string shown;
    } cases[] = {
        {"every row counts", "2.5", "", "隧道计算总长度 200 m|" + totals + "|200|90|28"},
        {"an invalid row", "", "",
         partly +
             "第 2 段（Ⅲ级围岩）的段长、每循环进尺或每循环用时未填写或不大于 0，未参加计算，共 100 m "
             "不在上述工期之内，应补全参数后重新计算。" +
             totals + "|200|50|17"},
        {"two", "0", "7",
         partly +
             "第 2 段（Ⅲ级围岩）、第 4 段的段长、每循环进尺或每循环用时未填写或不大于 0，未参加计算，共 "
             "100 m 不在上述工期之内，应补全参数后重新计算。" +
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
    useTemplate(VibrationForm(context), Paragraph("计算书_保护对象类别|计算书_最大段药量|计算书_结论"));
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

// The range as the standard prints it, the V taken from it and what the standard says on choosing within
// it; a heritage building's V is agreed with experts.
TEST_F(FormReportTest, VibrationReportStatesTheChosenVelocityItsRangeAndHowToChoose) {
    using namespace VibrationCalculator;
    useTemplate(VibrationForm(context), Paragraph("规范临界值V|计算书_允许振速|计算书_振速取值说明"));
    const struct {
        int index;
        const char* range;
        const char* permissible;
        const char* note;
    } cases[] = {{6, "12～15 cm/s", "15", "爆破振动控制点为距离爆源 10 m～15 m 处"},
                 {3, "0.2～0.3 cm/s", "0.3", "应经专家论证确定"},
                 {-1, "—", "—", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        VibrationForm form(context);
        form.select(kClassList, c.index);
        form.exportReport();
        const std::string shown = reportText("爆破影响评价计算书new.doc");
        EXPECT_TRUE(shown.starts_with(std::string(c.range) + "|" + c.permissible + "|")) << shown;
        EXPECT_NE(shown.find(c.note), std::string::npos) << shown;
        EXPECT_EQ(shown.find("≤" + std::string(c.range).substr(0, 1)), std::string::npos) << shown;
    }
}

TEST_F(FormReportTest, VentilationReportGivesTheLeakageCoefficientToFourDecimalsAndEveryDigitApart) {
    using namespace VentilationCalculator;
    useTemplate(VentilationForm(context), Paragraph("计算书_风管漏风系数|编辑框4_风管漏风系数"));
    VentilationForm form(context);
    form.write(kLeakageCoefficient, "1.261132254338");
    form.exportReport();
    EXPECT_EQ(reportText("隧道通风计算方案mew.doc"), "1.2611|1.261132254338");
    form.write(kLeakageCoefficient, "∞");
    form.exportReport();
    EXPECT_EQ(reportText("隧道通风计算方案mew.doc"), "∞|∞");
}

} // namespace
