#include "calc/blasting_calculator.h"
#include "calc/face/parameter_text.h"
#include "calc/numeric.h"
#include "forms/face_layout_form.h"
#include "forms/scripted.h"
#include "io/file_access.h"
#include "io/program_paths.h"

#include "../support/blasting_example.h"
#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace FaceLayout;

namespace {

// The worked example's face scaled to another area, its walls and floor with it.
Inputs ScaledFace(const std::string& area) {
    MemorySheet s = BlastingWorkedExampleInputs(area);
    const double scale = std::sqrt(ToNumber(area) / 60);
    s.write(BlastingCalculator::kFloorLength, ToText(Round(10 * scale, 2)));
    s.write(BlastingCalculator::kArcLength, ToText(Round(18 * scale, 2)));
    BlastingCalculator::Calculate(s);
    return ReadInputs(s);
}

int DelayOf(const Layout& layout, std::string_view key) {
    for (const Group& g : layout.groups)
        if (g.key == key) return g.delay;
    return 0;
}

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

// Edited delays come back with undo and go again with redo; an unchanged value is no step; a new
// calculation starts a new history.
TEST_F(FaceLayoutFormTest, EditedDelaysAreUndoneAndRedone) {
    const int floor = form.layout().groups.back().delay;
    form.setDelay("floor", 18);
    form.setDelay("floor", 18); // no change
    form.setDelay("perimeter", 3);
    ASSERT_EQ(form.layout().groups.back().delay, 18);
    form.undoDelays();
    EXPECT_EQ(form.source().delays.count("perimeter"), 0u);
    EXPECT_EQ(form.layout().groups.back().delay, 18);
    form.undoDelays();
    EXPECT_EQ(form.layout().groups.back().delay, floor);
    EXPECT_FALSE(form.canUndoDelays());
    form.redoDelays();
    form.redoDelays();
    EXPECT_EQ(form.source().delays.at("perimeter"), 3);
    EXPECT_FALSE(form.canRedoDelays());
    form.follow(ReadInputs(BlastingWorkedExample()));
    EXPECT_FALSE(form.canUndoDelays());
}

TEST_F(FaceLayoutFormTest, ExportsTheDrawingWhereTheUserChooses) {
    files.answer(PathText(folder / Utf8Path("布置"))); // no extension: .dxf is added
    form.exportDxf();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"导出成功！\n" + PathText(folder / Utf8Path("布置.dxf"))});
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

// A value that breaks the pattern is refused with the pattern's own message; the value before stays, and
// so does the drawing.
TEST_F(FaceLayoutFormTest, BadDesignValueIsRefusedWithItsMessage) {
    using F = FaceLayoutForm;
    struct Case {
        F::DesignInput input;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {F::kEmptyDiameter, "20", "空孔直径应为40～300 mm"},
        {F::kEmptyHoles, "2.5", "空孔数量应为1～6个"},
        {F::kEmptyHoles, "7", "空孔数量应为1～6个"},
        {F::kWedgeAngle, "80", "楔形掏槽角度应为55°～75°"},
        {F::kWedgeAngle, "abc", "楔形掏槽角度应为55°～75°"}, // read as 0, as every field reads it
        {F::kAuxiliarySpacing, "9", "辅助眼间距无效"},
        {F::kLookout, "0.6", "外插量应为0～0.5 m"},
        {F::kSubDrill, "-0.1", "底板眼超深应为0～0.5 m"},
        {F::kCartridgeLength, "0", "药卷长度0m超出合理范围（0.05～1m）"},
        {F::kCartridgeWeight, "NaN", "药卷质量不是有限数值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        const std::string before = form.designText(c.input);
        const std::size_t holes = form.layout().holes.size();
        EXPECT_FALSE(form.setDesign(c.input, c.text));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(form.designText(c.input), before);
        EXPECT_TRUE(form.layout().drawable());
        EXPECT_EQ(form.layout().holes.size(), holes);
    }
}

// A taken value redraws the pattern and stays for the next calculation, as the cut and the delays do.
TEST_F(FaceLayoutFormTest, DesignValuesRedrawAndOutliveTheNextCalculation) {
    int redrawn = 0;
    form.setViewUpdate([&redrawn] { ++redrawn; });
    const auto cutAngle = [this] {
        for (const Hole& h : form.layout().holes)
            if (h.type == HoleType::Cut) return h.angle;
        return 0.0;
    };
    const double steep = cutAngle();
    ASSERT_TRUE(form.setDesign(FaceLayoutForm::kWedgeAngle, "70"));
    EXPECT_EQ(redrawn, 1);
    EXPECT_GT(cutAngle(), steep);
    ASSERT_TRUE(form.setDesign(FaceLayoutForm::kAuxiliarySpacing, "0.9"));
    EXPECT_EQ(form.layout().auxiliarySpacing, 0.9);
    ASSERT_TRUE(form.setDesign(FaceLayoutForm::kCartridgeLength, "0.3"));
    form.chooseCut(CutType::Parallel);
    ASSERT_TRUE(form.setDesign(FaceLayoutForm::kEmptyHoles, "3"));
    EXPECT_EQ(form.layout().emptyHoles.size(), 3u);
    EXPECT_NEAR(form.layout().cutDesign.equivalentDiameter, 0.102 * std::sqrt(3.0), 1e-12);
    EXPECT_NE(form.cutFigures().find("φ = 0.177 m"), std::string::npos) << form.cutFigures();
    EXPECT_TRUE(messages.texts().empty());

    // The report's pattern takes the same choices.
    Inputs report = ReadInputs(BlastingWorkedExample());
    form.applyChoices(report);
    EXPECT_EQ(Build(report).holes.size(), form.layout().holes.size());
    EXPECT_EQ(report.cartridgeLength, 0.3);

    form.follow(ReadInputs(BlastingWorkedExample()));
    Inputs expected = ReadInputs(BlastingWorkedExample());
    expected.cut = CutType::Parallel;
    expected.wedgeAngle = 70;
    expected.auxiliarySpacing = 0.9;
    expected.cartridgeLength = 0.3;
    expected.emptyHoles = 3;
    EXPECT_EQ(form.layout().holes.size(), Build(expected).holes.size());
    EXPECT_EQ(form.layout().emptyHoles.size(), 3u);
    EXPECT_EQ(form.designText(FaceLayoutForm::kWedgeAngle), "70");
    EXPECT_EQ(form.designText(FaceLayoutForm::kCartridgeLength), "0.3");
    EXPECT_EQ(form.parameters().rows.front().stemming,
              FaceParameters::Make(Build(expected), expected).rows.front().stemming);

    // Emptied, the spacing follows the auxiliary count again.
    ASSERT_TRUE(form.setDesign(FaceLayoutForm::kAuxiliarySpacing, ""));
    EXPECT_EQ(form.designText(FaceLayoutForm::kAuxiliarySpacing), "");
    expected.auxiliarySpacing = 0;
    EXPECT_EQ(form.layout().auxiliarySpacing, Build(expected).auxiliarySpacing);
}

// The comparison has a row per kind the calculator counts, with its figures beside the pattern's (the buffer
// ring with the auxiliary holes, of which it is part), and the totals; the calculator's own numbers are the
// ones it wrote.
TEST_F(FaceLayoutFormTest, ComparisonFollowsThePatternsKindsWithTotals) {
    const Inputs in = ReadInputs(BlastingWorkedExample());
    const auto rows = form.comparison();
    ASSERT_EQ(rows.size(), 5u);
    int calculated = 0, drawn = 0;
    double calculatedCharge = 0, drawnCharge = 0;
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        const auto& row = rows[static_cast<std::size_t>(type)];
        int holes = 0;
        double charge = 0;
        for (const Hole& h : form.layout().holes)
            if (h.type == static_cast<HoleType>(type)) {
                ++holes;
                charge += h.charge;
            }
        EXPECT_EQ(row.group, TypeName(static_cast<HoleType>(type)));
        EXPECT_EQ(row.drawnHoles, holes);
        EXPECT_NEAR(row.drawnCharge, charge, 1e-9);
        EXPECT_EQ(row.calculatedHoles, in.holes[type]);
        EXPECT_DOUBLE_EQ(*row.calculatedCharge, Round(in.holes[type] * in.holeCharge[type], 6));
        EXPECT_EQ(row.holeDifference, row.drawnHoles - *row.calculatedHoles);
        calculated += *row.calculatedHoles;
        drawn += row.drawnHoles;
        calculatedCharge += *row.calculatedCharge;
        drawnCharge += row.drawnCharge;
    }
    const auto& total = rows.back();
    EXPECT_EQ(total.group, "合计");
    EXPECT_EQ(total.calculatedHoles, calculated);
    EXPECT_EQ(total.drawnHoles, drawn);
    EXPECT_EQ(total.drawnHoles, form.parameters().holes);
    EXPECT_NEAR(*total.calculatedCharge, calculatedCharge, 1e-9);
    EXPECT_NEAR(total.drawnCharge, drawnCharge, 1e-9);
    EXPECT_NEAR(*total.chargeDifference, drawnCharge - calculatedCharge, 1e-9);

    // The parameter table's text: a row per group of the pattern (the buffer ring its own), then the totals,
    // which are the comparison's.
    const auto& groups = form.parameters().rows;
    const auto text = FaceParameterText::Rows(form.parameters(), form.layout());
    ASSERT_EQ(text.size(), groups.size() + 1);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(text[i].size(), FaceParameterText::kHeader.size());
        EXPECT_EQ(text[i][0], FaceParameterText::KindName(form.layout(), groups[i].group));
        EXPECT_EQ(text[i][1], std::to_string(groups[i].count));
    }
    EXPECT_EQ(text.back()[1], std::to_string(total.drawnHoles));
    EXPECT_EQ(text.back().back(), ToText(Round(form.parameters().charge, 3)));

    // Nothing drawn: no rows at all.
    Inputs undrawable = in;
    undrawable.outlineLength = 10;
    form.follow(undrawable);
    EXPECT_TRUE(form.comparison().empty());
    EXPECT_TRUE(FaceParameterText::Rows(form.parameters(), form.layout()).empty());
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

TEST_F(FaceLayoutFormTest, FiringInputsRefuseWhatCannotBeFiredAndKeepTheirValue) {
    const struct {
        FaceLayoutForm::FiringInput input;
        const char* text;
        bool taken;
        const char* shown; // the field's text afterwards
    } cases[] = {
        {FaceLayoutForm::kWindow, "12", true, "12"},
        {FaceLayoutForm::kWindow, "0", false, "8"},
        {FaceLayoutForm::kWindow, "几", false, "8"},
        {FaceLayoutForm::kAllowed, "15.5", true, "15.5"},
        {FaceLayoutForm::kAllowed, "-3", false, ""},
        {FaceLayoutForm::kAllowed, " ", true, ""},
        {FaceLayoutForm::kHoleInterval, "2.5", false, "25"},
        {FaceLayoutForm::kHoleInterval, "9", true, "9"},
        {FaceLayoutForm::kMinHoleInterval, "0", false, "4"},
        {FaceLayoutForm::kMinHoleInterval, "6", true, "6"},
        {FaceLayoutForm::kRowInterval, "0", false, "50"},
        {FaceLayoutForm::kRowInterval, "120", true, "120"},
    };
    for (const auto& c : cases) {
        FaceLayoutForm fresh{FormContext{messages, files, "/nonexistent"}};
        fresh.follow(ReadInputs(BlastingWorkedExample()));
        const std::size_t said = messages.shown().size();
        EXPECT_EQ(fresh.setFiring(c.input, c.text), c.taken) << c.text;
        EXPECT_EQ(fresh.firingText(c.input), c.shown) << c.text;
        EXPECT_EQ(messages.shown().size(), said + (c.taken ? 0 : 1)) << c.text;
    }
}

// Δt, Q允许 and the system stay for the next calculation, as the cut does; the intervals only matter to
// electronic detonators.
TEST_F(FaceLayoutFormTest, FiringInputsStayForTheNextCalculation) {
    EXPECT_FALSE(form.firingApplies(FaceLayoutForm::kHoleInterval));
    form.chooseSystem(FaceFiring::System::Electronic);
    ASSERT_TRUE(form.setFiring(FaceLayoutForm::kWindow, "5"));
    ASSERT_TRUE(form.setFiring(FaceLayoutForm::kAllowed, "3"));
    form.follow(ReadInputs(BlastingWorkedExample("90")));
    EXPECT_EQ(form.firing().system, FaceFiring::System::Electronic);
    EXPECT_EQ(form.firingText(FaceLayoutForm::kWindow), "5");
    EXPECT_EQ(form.firingText(FaceLayoutForm::kAllowed), "3");
    EXPECT_TRUE(form.firingApplies(FaceLayoutForm::kRowInterval));
    EXPECT_EQ(form.plan().system, FaceFiring::System::Electronic);
    // With Q允许 the design chooses the interval between holes, and the field shows its choice.
    EXPECT_FALSE(form.firingApplies(FaceLayoutForm::kHoleInterval));
    EXPECT_EQ(form.firingText(FaceLayoutForm::kHoleInterval), ToText(form.plan().holeIntervalMs));
    ASSERT_TRUE(form.setFiring(FaceLayoutForm::kAllowed, ""));
    EXPECT_TRUE(form.firingApplies(FaceLayoutForm::kHoleInterval));
    EXPECT_EQ(form.firingText(FaceLayoutForm::kHoleInterval), "25");
}

// A Q允许 handed over keeps where it came from, shown in the summary and given with the firing to the report;
// typed over, or refused, it is the user's again or stays as it was.
TEST_F(FaceLayoutFormTest, HandedOverAllowedChargeKeepsItsSource) {
    const std::string source = "爆破振动规律分析：一般民用建筑物，V = 2.5 cm/s，R = 60 m";
    ASSERT_TRUE(form.takeAllowed("12", source));
    EXPECT_NE(form.firingSummary().find("Q允许 = 12 kg（" + source + "）"), std::string::npos)
        << form.firingSummary();
    Inputs inputs;
    FaceFiring::Settings firing;
    form.applyChoices(inputs, firing);
    EXPECT_EQ(firing.allowed, 12);
    EXPECT_EQ(firing.allowedSource, source);
    EXPECT_FALSE(form.takeAllowed("-1", "elsewhere"));
    EXPECT_EQ(form.firing().allowedSource, source);
    ASSERT_TRUE(form.setFiring(FaceLayoutForm::kAllowed, "10"));
    EXPECT_EQ(form.firing().allowedSource, "");
    EXPECT_NE(form.firingSummary().find("Q允许 = 10 kg（设计输入）"), std::string::npos);
}

// What "用于振速计算" hands on is the largest charge of any window of Δt, under Q允许 when the design meets
// it, and the table shows the design: sectors on the series, windows for electronic detonators.
TEST_F(FaceLayoutFormTest, HandsOnTheLargestWindowedChargeOfTheDesign) {
    EXPECT_TRUE(form.delaysApply());
    const double ring = std::stod(form.chargeForVibration()); // a whole ring on one segment
    ASSERT_TRUE(form.setFiring(FaceLayoutForm::kAllowed, ToText(Round(ring / 3, 1))));
    const double allowed = ToNumber(form.firingText(FaceLayoutForm::kAllowed));
    // The series: the heavy groups split into sectors on segments of their own.
    int split = 0;
    for (const auto& row : form.firingRows()) {
        EXPECT_LE(ToNumber(row[5]), allowed) << row[0] << " " << row[1];
        split += row[1] != "—" ? 1 : 0;
    }
    EXPECT_GE(split, 3);
    EXPECT_FALSE(form.delaysApply()); // the sectors are numbered afresh
    EXPECT_LE(std::stod(form.chargeForVibration()), allowed);
    EXPECT_NE(form.firingSummary().find("余量"), std::string::npos) << form.firingSummary();

    form.chooseSystem(FaceFiring::System::Electronic);
    EXPECT_EQ(form.firingHeader().front(), "起爆时间(ms)");
    ASSERT_EQ(form.firingRows().size(), form.plan().windows.size());
    EXPECT_EQ(form.chargeForVibration(), ToText(form.plan().maxCharge));
    EXPECT_LE(form.plan().maxCharge, allowed);
    EXPECT_NE(form.firingSummary().find("总起爆时间" + ToText(form.plan().totalMs) + " ms"),
              std::string::npos);
    const int largest = form.largestFiringRow();
    ASSERT_GE(largest, 0);
    EXPECT_EQ(ToNumber(form.firingRows()[largest][2]), form.plan().maxCharge);

    // A Q允许 below one hole's charge cannot be met: said, with the excess.
    ASSERT_TRUE(form.setFiring(FaceLayoutForm::kAllowed, "0.1"));
    EXPECT_NE(form.firingWarnings().front().find("已超过允许单段药量0.1 kg"), std::string::npos);
    EXPECT_NE(form.firingSummary().find("超出"), std::string::npos);
}

// Edited delays belong to their face: kept while the groups stay, reset (and said) when the next face's
// groups would fire them out of order or lack their group.
TEST_F(FaceLayoutFormTest, EditedDelaysThatNoLongerFitTheNextFaceAreReset) {
    const struct {
        const char* next;
        std::map<std::string, int, std::less<>> edits;
        bool reset;
    } cases[] = {
        {"60", {{"auxiliary1", 11}}, false}, // the same groups: the edit stays
        {"10", {{"auxiliary1", 11}}, true},  // would fire after the smaller face's perimeter
        {"10", {{"floor", 20}}, false},      // still last
        {"10", {{"auxiliary4", 7}}, true},   // its ring is gone
    };
    for (const auto& c : cases) {
        FaceLayoutForm fresh{FormContext{messages, files, "/nonexistent"}};
        fresh.follow(ScaledFace("60"));
        EXPECT_EQ(fresh.notice(), "");
        for (const auto& [key, delay] : c.edits)
            fresh.setDelay(key, delay);
        fresh.follow(ScaledFace(c.next));
        const Layout defaults = Build(ScaledFace(c.next));
        EXPECT_EQ(fresh.notice(), c.reset ? FaceLayoutForm::kRegrouped : "") << c.next;
        for (const auto& [key, delay] : c.edits)
            if (DelayOf(defaults, key) != 0) {
                EXPECT_EQ(DelayOf(fresh.layout(), key), c.reset ? DelayOf(defaults, key) : delay) << key;
            }
        EXPECT_TRUE(fresh.plan().sequenceWarnings.empty() || !c.reset);
    }
}

// A text DXF in metres of one closed polyline: 10 m wide, walls 2 m, a semicircle over them (59.27 m²).
static std::string ArchDxf(int contours) {
    std::string entities;
    for (int i = 0; i < contours; ++i)
        entities += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" + std::to_string(20 * i) + "\n20\n0\n10\n" +
                    std::to_string(20 * i + 10) + "\n20\n0\n10\n" + std::to_string(20 * i + 10) +
                    "\n20\n2\n42\n1\n10\n" + std::to_string(20 * i) + "\n20\n2\n";
    return "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
}

// The profile chosen in the window is the one the pattern fills and the area check weighs, kept over the
// next calculation and given to the report's pattern.
TEST_F(FaceLayoutFormTest, TheChosenProfileIsDrawnCheckedAndKept) {
    const auto areaWarning = [this] {
        return std::ranges::any_of(form.layout().warnings, [](const std::string& w) {
            return w.starts_with("断面面积与轮廓面积相差");
        });
    };
    EXPECT_TRUE(areaWarning()); // the shape from A and B: 18.3 % off

    const std::filesystem::path file = folder / Utf8Path("开挖轮廓.dxf");
    ASSERT_FALSE(WriteFileAtomically(file, ArchDxf(1)));
    files.answer(PathText(file));
    form.chooseProfile(FaceLayoutForm::ProfileKind::Contour);
    ASSERT_EQ(form.profileKind(), FaceLayoutForm::ProfileKind::Contour);
    EXPECT_EQ(form.layout().profile.type, ProfileType::Contour);
    EXPECT_NEAR(form.layout().profile.area, 20 + std::numbers::pi * 12.5, 1e-6);
    EXPECT_FALSE(areaWarning()); // 60 m² against 59.27 m²
    EXPECT_NE(form.profileSummary().find(PathText(file)), std::string::npos) << form.profileSummary();
    form.follow(ReadInputs(BlastingWorkedExample()));
    EXPECT_EQ(form.layout().profile.type, ProfileType::Contour);
    Inputs report = ReadInputs(BlastingWorkedExample());
    form.applyChoices(report);
    ASSERT_TRUE(report.profile);
    EXPECT_EQ(report.profile->type, ProfileType::Contour);

    // The example arch, then a parameter that makes no arch: refused with the profile's own message.
    form.chooseProfile(FaceLayoutForm::ProfileKind::ThreeCentred);
    EXPECT_EQ(form.layout().profile.type, ProfileType::ThreeCentredArch);
    EXPECT_EQ(form.archText(FaceLayoutForm::kCrownRadius), "5.7");
    const double area = form.layout().profile.area;
    EXPECT_NEAR(area, FaceProfile::Make(FaceProfile::TwoLaneHighwayExample(), nullptr)->area, 1e-9);
    EXPECT_EQ(areaWarning(), std::abs(area - 60) > 0.1 * area);
    EXPECT_FALSE(form.setArch(FaceLayoutForm::kCrownRadius, "0"));
    ASSERT_FALSE(messages.texts().empty());
    std::string error;
    FaceProfile::ThreeCentred broken = FaceProfile::TwoLaneHighwayExample();
    broken.crownRadius = 0;
    EXPECT_FALSE(FaceProfile::Make(broken, &error));
    EXPECT_EQ(messages.texts().back(), error);
    EXPECT_EQ(form.archText(FaceLayoutForm::kCrownRadius), "5.7");
    EXPECT_TRUE(form.setArch(FaceLayoutForm::kWallHeight, "2.5"));
    EXPECT_GT(form.layout().profile.area, area);

    form.chooseProfile(FaceLayoutForm::ProfileKind::Results);
    EXPECT_EQ(form.layout().profile.type, ProfileType::WallsAndArch);
    EXPECT_TRUE(areaWarning());
    EXPECT_TRUE(form.profileSummary().empty());
}

// A file without a single closed contour is refused with what it holds; the profile stays as it was, and
// choosing the contour without a file keeps the kind before.
TEST_F(FaceLayoutFormTest, AContourFileThatCannotBeUsedIsRefusedWithWhatItHolds) {
    const std::filesystem::path file = folder / Utf8Path("两条轮廓.dxf");
    const struct {
        std::string dxf;
        std::string message;
    } cases[] = {
        {ArchDxf(2), "找到 2 条闭合轮廓，请只保留开挖轮廓线"},
        {ArchDxf(0), "未找到闭合轮廓：文件中没有直线、圆弧或多段线"},
        {"not a drawing", "不是可读的 DXF 文件"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(WriteFileAtomically(file, c.dxf));
        files.answer(PathText(file));
        form.importContour();
        EXPECT_TRUE(messages.texts().back().starts_with("无法导入断面轮廓：" + c.message))
            << messages.texts().back();
        EXPECT_EQ(form.profileKind(), FaceLayoutForm::ProfileKind::Results);
        EXPECT_EQ(form.layout().profile.type, ProfileType::WallsAndArch);
    }
    files.answer(std::nullopt);
    form.chooseProfile(FaceLayoutForm::ProfileKind::Contour);
    EXPECT_EQ(form.profileKind(), FaceLayoutForm::ProfileKind::Results);
}
