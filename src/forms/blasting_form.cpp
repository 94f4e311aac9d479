/*
 * Drives the smooth-blasting parameter form and turns its results into a report recipe. The
 * constructor lays out fifteen input fields (with suggested defaults and colours) and every result
 * field, and wires change handlers that recolour edited inputs and mark the caption stale.
 * pressCalculate toggles between the narrow and the wide view, and both branches run calculate,
 * which fills the results and the on-screen chart and remembers the inputs the layout is drawn
 * from. reportRecipe then builds placeholders, values, tables and pictures in a fixed order. The
 * form's checks decide whether the pattern sections are marked as a sketch, and the firing
 * problems are added only to the conclusion.
 */
#include "forms/blasting_form.h"

#include "calc/face/charging.h"
#include "calc/face/parameter_text.h"
#include "calc/face/parameters.h"
#include "calc/face/section.h"
#include "forms/face_layout_form.h"
#include "io/report.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

using namespace BlastingCalculator;

namespace {
// A formula's symbol with its index lowered, as the report prints it: Q周1.
std::string Symbol(std::string_view letter, std::string_view index) {
    return std::string(letter) + ooxml::Subscript(index);
}

// Fill colour of the total-charge field; kTotalHolesBackground is the fill of the total-holes
// field. Each is used once, in the constructor.
constexpr Colour kTotalChargeBackground{255, 0, 0};
constexpr Colour kTotalHolesBackground{0, 96, 192};

constexpr std::string_view kSection = "断面参数";
constexpr std::string_view kCut = "中心掏槽眼参数";
constexpr std::string_view kAux = "辅助眼参数";
constexpr std::string_view kPerimeter = "周边眼参数";
constexpr std::string_view kFloor = "底板眼参数";
constexpr std::string_view kDiameters = "钻孔及炸药直径";
// Each input field with the heading of its group and its full name; pressCalculate hands this
// table, with kNeeds, to explainNonFinite after a press that opens the wide view.
constexpr InputName kInputNames[] = {
    {kArea, kSection, "爆破断面面积"},
    {kAdvance, kSection, "爆破循环进尺"},
    {kArcLength, kSection, "开挖面外弧长"},
    {kFloorLength, kSection, "开挖面底板长"},
    {kSpecificCharge, kSection, "单位体积岩体的耗药量"},
    {kCutHoleCount, kCut, "掏槽眼数量"},
    {kCutConcentration, kCut, "掏槽装药集中系数"},
    {kAuxConcentration, kAux, "辅助眼装药集中系数"},
    {kPerimeterSpacing, kPerimeter, "周边眼间距"},
    {kBurden, kPerimeter, "最小抵抗线"},
    {kPerimeterConcentration, kPerimeter, "周边眼装药集中系数"},
    {kFloorSpacing, kFloor, "底板眼间距"},
    {kFloorConcentration, kFloor, "底板眼装药集中系数"},
    {kDecoupling, kDiameters, "装药不耦合系数"},
    {kHoleDiameter, kDiameters, "炮眼钻孔直径"},
};

// The results that divide, and what goes into each of them.
constexpr std::string_view kRatioNeeds[] = {kPerimeterSpacing, kBurden};
constexpr std::string_view kPerimeterNeeds[] = {kArcLength, kPerimeterSpacing};
constexpr std::string_view kFloorNeeds[] = {kFloorLength, kFloorSpacing};
constexpr std::string_view kAuxNeeds[] = {kArea, kAdvance, kSpecificCharge, kAuxConcentration};
constexpr std::string_view kCartridgeNeeds[] = {kHoleDiameter, kDecoupling};
// Pairs each dividing result with the inputs it depends on; for example the spacing ratio m = E /
// W comes from kPerimeterSpacing and kBurden, so a burden of 0 makes it non-finite and points back
// at those two inputs.
constexpr ResultNeeds kNeeds[] = {
    {kSpacingRatio, kRatioNeeds}, {kPerimeterHoles, kPerimeterNeeds},    {kFloorHoles, kFloorNeeds},
    {kAuxHoles, kAuxNeeds},       {kCartridgeDiameter, kCartridgeNeeds},
};
} // namespace

// Range hints are set before any field is added. Inputs are added before results, in the order
// given here.
BlastingForm::BlastingForm(const FormContext& context) : Form(context) {
    setRangeHints(BlastingCalculator::kRangeHints);
    // Inputs: suggested defaults start grey (or light grey), the section geometry starts empty and black.
    addField(kArea, FieldKind::Input);
    addField(kAdvance, FieldKind::Input);
    addField(kArcLength, FieldKind::Input);
    addField(kFloorLength, FieldKind::Input);
    addField(kSpecificCharge, FieldKind::Input, "0.7", kGrey);
    addField(kCutHoleCount, FieldKind::Input, "", kLightGrey);
    addField(kCutConcentration, FieldKind::Input, "0.35", kLightGrey);
    addField(kAuxConcentration, FieldKind::Input, "0.3", kGrey);
    addField(kPerimeterSpacing, FieldKind::Input, "50", kGrey);
    addField(kBurden, FieldKind::Input, "62.5", kGrey);
    addField(kPerimeterConcentration, FieldKind::Input, "0.15", kGrey);
    addField(kFloorSpacing, FieldKind::Input, "50", kGrey);
    addField(kFloorConcentration, FieldKind::Input, "0.35", kGrey);
    addField(kDecoupling, FieldKind::Input, "1.5", kGrey);
    addField(kHoleDiameter, FieldKind::Input, "35", kGrey);
    // Every result field follows the inputs, in the order of kResults.
    for (std::string_view result : kResults)
        addField(result, FieldKind::Result);
    // The four group totals share a light grey fill; the two grand totals get their own colours
    // below.
    for (std::string_view total : {kCutCharge, kAuxCharge, kPerimeterCharge, kFloorCharge})
        setBackground(total, kLightGrey);
    setBackground(kTotalCharge, kTotalChargeBackground);
    setBackground(kTotalHoles, kTotalHolesBackground);
    // Black on this blue is hard to read; white stands out.
    setTextColour(kTotalHoles, kWhite);

    // Setting the caption to kCaptionStale makes it differ from kCaptionBack, so the next
    // pressCalculate takes the branch that opens the wide view, shows kCalculated and runs the
    // post-calculation warnings.
    const auto stale = [this] { m_caption = kCaptionStale; };
    // black builds a handler that only recolours its field. blackStale also marks the caption
    // stale. kAuxConcentration, the floor fields, kDecoupling and kHoleDiameter get only the
    // recolouring handler.
    const auto black = [this](std::string_view field) {
        return [this, field] { setTextColour(field, kBlack); };
    };
    const auto blackStale = [this, stale](std::string_view field) {
        return [this, field, stale] {
            setTextColour(field, kBlack);
            stale();
        };
    };
    onChange(kArea, stale);
    onChange(kAdvance, stale);
    onChange(kArcLength, stale);
    onChange(kFloorLength, stale);
    onChange(kSpecificCharge, blackStale(kSpecificCharge));
    onChange(kCutHoleCount, blackStale(kCutHoleCount));
    onChange(kCutConcentration, blackStale(kCutConcentration));
    onChange(kAuxConcentration, black(kAuxConcentration));
    // With the default spacing of 50 this writes 62.5, the same value as the burden's own default.
    onChange(kPerimeterSpacing, [this, stale] {
        setTextColour(kPerimeterSpacing, kBlack);
        // The burden follows the spacing (W = 1.25 E, unrounded) and then reacts to its own change.
        write(kBurden, ToText(number(kPerimeterSpacing) * 1.25));
        stale();
    });
    onChange(kBurden, blackStale(kBurden));
    onChange(kPerimeterConcentration, blackStale(kPerimeterConcentration));
    onChange(kFloorSpacing, black(kFloorSpacing));
    onChange(kFloorConcentration, black(kFloorConcentration));
    onChange(kDecoupling, black(kDecoupling));
    onChange(kHoleDiameter, black(kHoleDiameter));
}

// Built once on first call and returned by reference. The order differs from the order of
// addField: the two diameter fields come before the perimeter and floor fields.
const std::vector<std::string_view>& BlastingForm::keyTable() const {
    static const std::vector<std::string_view> keys = {kArea,
                                                       kAdvance,
                                                       kArcLength,
                                                       kFloorLength,
                                                       kSpecificCharge,
                                                       kCutHoleCount,
                                                       kCutConcentration,
                                                       kAuxConcentration,
                                                       kDecoupling,
                                                       kHoleDiameter,
                                                       kPerimeterSpacing,
                                                       kBurden,
                                                       kPerimeterConcentration,
                                                       kFloorSpacing,
                                                       kFloorConcentration};
    return keys;
}

ReportRecipe BlastingForm::reportRecipe() const {
    // Placeholders start empty and are filled by the loop below. values, tables and pictures are
    // appended by the rest of this method and by the three add… helpers.
    ReportRecipe recipe{"bpo.dotx", "光面爆破参数及成果表new.doc", {}, 20, "导出成功！"};
    // Each placeholder is the name of its field. The three diameter fields come after them, as values.
    for (std::string_view field : {kArea,
                                   kAdvance,
                                   kArcLength,
                                   kFloorLength,
                                   kSpecificCharge,
                                   kCutHoleCount,
                                   kCutConcentration,
                                   kPerimeterSpacing,
                                   kBurden,
                                   kPerimeterConcentration,
                                   kAuxConcentration,
                                   kFloorSpacing,
                                   kFloorConcentration,
                                   kSpacingRatio,
                                   kCutHoles,
                                   kAuxHoles,
                                   kPerimeterHoles,
                                   kFloorHoles,
                                   kTotalHoles,
                                   kCutHoleCharge,
                                   kAuxHoleCharge,
                                   kPerimeterHoleCharge,
                                   kFloorHoleCharge,
                                   kCutCharge,
                                   kAuxCharge,
                                   kPerimeterCharge,
                                   kFloorCharge,
                                   kTotalCharge})
        recipe.placeholders.push_back({std::string(field), std::string(field)});
    // Default firing settings; layoutInputs may change them through m_layoutChoice before the plan
    // is designed.
    FaceFiring::Settings firing;
    const FaceLayout::Inputs inputs = layoutInputs(firing);
    const FaceLayout::Layout layout = FaceLayout::Build(inputs);
    // A plan is designed only for a drawable layout; otherwise an empty Plan is used, and the add…
    // helpers check drawable() before reading it.
    const FaceFiring::Plan plan = layout.drawable() ? FaceFiring::Design(layout, firing) : FaceFiring::Plan{};
    // The form counts as calculated only when both the auxiliary charge and the auxiliary hole
    // count have text.
    const bool calculated = !text(kAuxCharge).empty() && !text(kAuxHoles).empty();
    // failed, the form's checks plus the layout's problems, is what marks the pattern sections as
    // a sketch. weighed also adds the firing problems, and it feeds only the conclusion.
    const std::vector<std::string> failed = calculated ? failedChecks(layout) : std::vector<std::string>{};
    std::vector<std::string> weighed = failed;
    if (calculated) std::ranges::copy(FailedFiring(plan), std::back_inserter(weighed));
    // textWithoutUnit strips the unit from the displayed result ("个" for holes, "mm" for the
    // cartridge), so the template gets the bare number.
    recipe.values = {{"计算书_炮眼总数", textWithoutUnit(kTotalHoles, "个")},
                     {"计算书_炮眼直径", text(kHoleDiameter)},
                     {"计算书_不耦合系数", text(kDecoupling)},
                     {"计算书_药卷直径", textWithoutUnit(kCartridgeDiameter, "mm")},
                     {"计算书_结论", Conclusion(calculated, weighed)},
                     {"〔装药量对比〕", calculated ? chargeComparison(layout) : ""},
                     {"〔周边眼装药长度〕", calculated ? perimeterChargeLength() : ""}};
    // The bar chart's picture depends on whether the on-screen chart is visible.
    recipe.pictures.push_back(chartPicture("〔图：炮眼数量及装药量柱状图〕", m_chart.visible(), reportChart(),
                                           {15, 7}, "各类炮眼数量及装药量柱状图"));
    // The three sections append in this order: pattern, firing, then the detailed drawings. Each
    // one fills its placeholders in both the drawable and the undrawable case.
    addLayout(recipe, inputs, layout, plan, !failed.empty());
    addFiring(recipe, layout, firing, plan, !failed.empty());
    addPatternDrawings(recipe, inputs, layout, plan, !failed.empty());
    return recipe;
}

// Takes the inputs remembered by the last calculate when there are any, so edits made after
// calculating do not move the layout until the next calculation. The value_or argument is still
// read from the form either way. The optional m_layoutChoice callback may then adjust both the
// inputs and the firing settings.
FaceLayout::Inputs BlastingForm::layoutInputs(FaceFiring::Settings& firing) const {
    FaceLayout::Inputs inputs = m_layoutSource.value_or(FaceLayout::ReadInputs(*this));
    if (m_layoutChoice) m_layoutChoice(inputs, firing);
    return inputs;
}

// The drill pattern and the charge per delay after the bar chart; a pattern that cannot be drawn leaves
// the reason in their place. Results that fail a check make the pattern a sketch: it says so on each of
// its parts and offers no largest charge per delay to the vibration check.
void BlastingForm::addLayout(ReportRecipe& recipe, const FaceLayout::Inputs& inputs,
                             const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                             bool failed) const {
    constexpr std::string_view kLead = "〔炮眼布置说明〕", kPicture = "〔炮眼布置图〕",
                               kPictureCaption = "〔炮眼布置图题〕";
    // Appends one placeholder/value pair to the recipe's values.
    const auto text = [&recipe](std::string_view placeholder, std::string value) {
        recipe.values.push_back({std::string(placeholder), std::move(value)});
    };
    // Without a drawable layout the lead carries the layout's error, and the picture and its
    // caption are filled with empty text.
    if (!layout.drawable()) {
        text(kLead, "未能绘制炮眼布置图：" + layout.error + "。请核对断面参数后重新计算。");
        for (std::string_view gone : {kPicture, kPictureCaption})
            text(gone, "");
        return;
    }
    const std::string banner = failed ? std::string(kSketchBanner) : "";
    // Indexes kCutNames with a bool: 1 for a parallel cut, 0 for any other cut type.
    const std::string_view cut = FaceLayoutForm::kCutNames[inputs.cut == FaceLayout::CutType::Parallel];
    std::string lead = (failed ? banner + "。" : "") + "按上述计算成果在开挖断面上布置炮眼（" +
                       std::string(cut) +
                       "），各组炮眼的位置及起爆段别（或起爆时间）见图2，起爆设计见表3和图3。";
    if (!layout.warnings.empty()) {
        lead += "布置提示：";
        // Joins the warnings with "；" and no separator before the first, so warnings a and b give
        // "布置提示：a；b。".
        for (std::size_t i = 0; i < layout.warnings.size(); ++i)
            lead += (i ? "；" : "") + layout.warnings[i];
        lead += "。";
    }
    text(kLead, lead);
    const std::string sketch = failed ? "（" + banner + "）" : "";
    text(kPictureCaption, "图2  炮眼布置图" + sketch);
    ReportPicture picture{std::string(kPicture),
                          {{}, kPatternSize.widthCm, kPatternSize.heightCm, "炮眼布置图"}};
    // The PNG is painted only when the context has a painter; otherwise the picture keeps its size
    // and title but no image.
    if (context().pictures) picture.picture.png = context().pictures->faceLayout(layout, plan, kPatternSize);
    recipe.pictures.push_back(std::move(picture));
}

// How the face is fired, after the pattern: the firing table as 表3 with its largest row, the method and
// Q允许 with its source, the timeline as 图3, and the checks of the order and of the charges.
void BlastingForm::addFiring(ReportRecipe& recipe, const FaceLayout::Layout& layout,
                             const FaceFiring::Settings& firing, const FaceFiring::Plan& plan,
                             bool failed) const {
    constexpr std::string_view kTableCaption = "〔分段装药表题〕", kTable = "〔分段装药表〕",
                               kTableNote = "〔起爆表注〕", kMethod = "〔起爆设计说明〕",
                               kPicture = "〔起爆时序图〕", kPictureCaption = "〔起爆时序图题〕",
                               kChecks = "〔分段装药注〕";
    const auto text = [&recipe](std::string_view placeholder, std::string value) {
        recipe.values.push_back({std::string(placeholder), std::move(value)});
    };
    // With no drawable layout all seven firing placeholders get empty text and no table or picture
    // is added.
    if (!layout.drawable()) {
        for (std::string_view gone :
             {kTableCaption, kTable, kTableNote, kMethod, kPicture, kPictureCaption, kChecks})
            text(gone, "");
        return;
    }
    using FaceFiring::System;
    // The detonator system picks the table caption, the column widths, the wording of the note and
    // the method paragraph.
    const bool electronic = plan.system == System::Electronic;
    const std::string banner = failed ? std::string(kSketchBanner) : "";
    const std::string sketch = failed ? "（" + banner + "）" : "";
    const std::string window = ToText(firing.windowMs);
    text(kTableCaption, (electronic ? "表3  各时间窗药量表（数码电子雷管，Δt = " + window + " ms）"
                                    : std::string("表3  分段起爆药量表（毫秒导爆管雷管）")) +
                            sketch);
    // The table is built from the plan's header and rows. For electronic detonators no widths are
    // set.
    ooxml::Table table =
        ReportTableOf(FaceLayoutForm::FiringHeader(plan), FaceLayoutForm::FiringRows(plan, layout));
    // The group's name on one line; the text is 14.65 cm wide.
    if (!electronic) table.columnWidthsCm = {3.4, 1.9, 1.9, 2.5, 2.4, 2.55};
    recipe.tables.push_back({std::string(kTable), std::move(table)});

    const std::string largest = ToText(plan.maxCharge);
    // For a sketch the note states that the charges are not the largest charge per delay for the
    // vibration check, and the largest row is not named.
    if (failed) {
        text(kTableNote, "注：" + banner + "，各段药量不作为爆破振动验算的最大单段药量。");
    } else {
        std::string note = "注：";
        // A negative row means no largest row, and the note then carries only "注：" and kNote. For
        // electronic firing the row indexes plan.windows; otherwise it indexes plan.sectors.
        if (const int row = FaceLayoutForm::LargestFiringRow(plan); row >= 0 && electronic) {
            const FaceFiring::Window& w = plan.windows[static_cast<std::size_t>(row)];
            note += "最大单段药量为起爆时间 " + ToText(w.startMs) + " ms 起 " + window + " ms 内 " +
                    ToText(w.holes) + " 个炮眼的 " + largest + " kg。";
        } else if (row >= 0) {
            const FaceFiring::Sector& s = plan.sectors[static_cast<std::size_t>(row)];
            // A group split into several parts also names its part, for example part 2 of 3 as
            // "第2/3分区".
            note += "最大单段药量为第" + ToText(s.segment) + "段（" +
                    FaceLayout::GroupName(layout.groups[s.group]) +
                    (s.parts > 1 ? "第" + ToText(s.part) + "/" + ToText(s.parts) + "分区" : "") + "）的 " +
                    largest + " kg。";
        }
        text(kTableNote, note + std::string(FaceLayoutForm::kNote));
    }

    std::string method = electronic ? "起爆采用数码电子雷管逐孔起爆：掏槽眼逐孔，再由内向外各圈辅助眼逐孔，然"
                                      "后周边眼、底板眼；孔间延时 " +
                                          ToText(plan.holeIntervalMs) + " ms" +
                                          (firing.allowed ? "（按允许单段药量选定，不短于最小孔间延时 " +
                                                                ToText(firing.minHoleIntervalMs) + " ms）"
                                                          : "") +
                                          "，排间延时 " + ToText(firing.rowIntervalMs) + " ms，总起爆时间 " +
                                          ToText(plan.totalMs) + " ms。"
                                    : "起爆采用毫秒导爆管雷管，各炮眼组按表3的段别及名义延期时间起爆。";
    method +=
        "最大单段药量按时间窗计（《爆破安全规程》GB 6722—2014 按最大单段药量验算爆破振动）：起爆时间相差不足 "
        "Δt = " +
        window +
        " ms 的炮眼药量合为一段，毫秒导爆管雷管每段为一个时间窗，最大的时间窗药量即最大单段药量，"
        "本设计为 " +
        largest + " kg。";
    const std::string allowed = Symbol("Q", "允许");
    if (firing.allowed) {
        // The margin is rounded to six places first and then to two places for display. For
        // example, with allowed 10 and largest 9.876 the margin is 0.124, giving "比其小 0.12 kg";
        // with largest 10.3 the margin is −0.3, giving "超出 0.3 kg". Only the non-electronic text
        // adds the sentence on splitting groups into consecutive parts.
        const double margin = Round(*firing.allowed - plan.maxCharge, 6);
        method +=
            "允许单段药量 " + FaceLayoutForm::AllowedText(firing, allowed) + "，最大单段药量" +
            (margin >= 0 ? "比其小 " + ToText(Round(margin, 2)) + " kg"
                         : "超出 " + ToText(Round(-margin, 2)) + " kg") +
            (electronic ? "。" : "；超过 " + allowed + " 的炮眼组分为最少的连续分区，依次占用后续段别。");
    } else {
        method += "允许单段药量 " + allowed + " 未给定，未按允许单段药量分区或选定延时。";
    }
    text(kMethod, method + "各时间窗的药量见图3。");
    text(kPictureCaption, "图3  起爆时序图（各时间窗药量）" + sketch);
    constexpr PictureSize kSize{15, 7};
    ReportPicture picture{std::string(kPicture), {{}, kSize.widthCm, kSize.heightCm, "起爆时序图"}};
    if (context().pictures)
        picture.picture.png = context().pictures->firingTimeline(plan.windows, firing.allowed, kSize);
    recipe.pictures.push_back(std::move(picture));

    // The same problem list that reportRecipe adds to weighed. With no problems the note confirms
    // the firing order, and it claims the windows stay within Q允许 only when an allowed charge is
    // set.
    const std::vector<std::string> problems = FailedFiring(plan);
    if (problems.empty()) {
        text(kChecks,
             "注：已按掏槽眼先爆、辅助眼由内向外、周边眼在辅助眼之后、底板眼最后的顺序检查各炮眼组的" +
                 std::string(electronic ? "起爆时间" : "起爆段别") + "，起爆顺序成立" +
                 (firing.allowed ? "；各时间窗药量均不超过允许单段药量" : "") + "。");
    } else {
        std::string checks = "注：起爆检查不满足：";
        for (std::size_t i = 0; i < problems.size(); ++i)
            checks += (i ? "；" : "") + problems[i];
        text(kChecks, checks + "。");
    }
}

// Design warnings come first and then sequence warnings, each with its own prefix. Nothing of the
// form itself is read.
std::vector<std::string> BlastingForm::FailedFiring(const FaceFiring::Plan& plan) {
    std::vector<std::string> failed;
    for (const std::string& warning : plan.warnings)
        failed.push_back("起爆设计：" + warning);
    for (const std::string& warning : plan.sequenceWarnings)
        failed.push_back("起爆顺序：" + warning);
    return failed;
}

// Each drawing with its lead and caption; when the pattern cannot be drawn, the first lead says so and the
// rest stay empty, as does the cut's detail of a pattern without cut holes.
void BlastingForm::addPatternDrawings(ReportRecipe& recipe, const FaceLayout::Inputs& inputs,
                                      const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                                      bool failed) const {
    // The lead, content and caption placeholders of one drawing or table.
    struct Item {
        std::string_view lead, content, caption;
    };
    constexpr Item kCut{"〔掏槽大样说明〕", "〔掏槽大样图〕", "〔掏槽大样图题〕"},
        kTable{"〔炮眼参数说明〕", "〔炮眼参数表〕", "〔炮眼参数表题〕"},
        kSections{"〔剖面图说明〕", "〔剖面图〕", "〔剖面图题〕"},
        kCharging{"〔装药结构说明〕", "〔装药结构图〕", "〔装药结构图题〕"};
    constexpr std::string_view kTableNote = "〔炮眼参数注〕";
    const auto text = [&recipe](std::string_view placeholder, std::string value) {
        recipe.values.push_back({std::string(placeholder), std::move(value)});
    };
    // Leaves a drawing out. The lead gets the given text and the caption is emptied. The table's
    // content is emptied as text, while a picture's content gets an empty picture entry. The two
    // are told apart by comparing the content placeholder with kTable's.
    const auto leave = [&](const Item& item, std::string lead) {
        text(item.lead, std::move(lead));
        text(item.caption, "");
        if (item.content == kTable.content)
            text(item.content, "");
        else
            recipe.pictures.push_back({std::string(item.content), {}});
    };
    // The first lead explains why all four parts are omitted; the other three leads and the table
    // note stay empty.
    if (!layout.drawable()) {
        leave(kCut, "炮眼布置图未能绘制，掏槽区大样图、炮眼参数表、剖面图及装药结构图从略。");
        for (const Item& item : {kTable, kSections, kCharging})
            leave(item, "");
        text(kTableNote, "");
        return;
    }
    const std::string sketch = failed ? "（" + std::string(kSketchBanner) + "）" : "";
    // Captions read "图N  name", plus the sketch suffix when failed. paint runs only when a painter
    // is present.
    const auto picture = [&](const Item& item, std::string lead, int number, const std::string& name,
                             PictureSize size,
                             const std::function<std::string(PicturePainter&, PictureSize)>& paint) {
        text(item.lead, std::move(lead));
        text(item.caption, "图" + std::to_string(number) + "  " + name + sketch);
        ReportPicture shown{std::string(item.content), {{}, size.widthCm, size.heightCm, name}};
        if (context().pictures) shown.picture.png = paint(*context().pictures, size);
        recipe.pictures.push_back(std::move(shown));
    };

    // The cut detail is drawn only if at least one hole is of the Cut type.
    if (std::none_of(layout.holes.begin(), layout.holes.end(),
                     [](const FaceLayout::Hole& h) { return h.type == FaceLayout::HoleType::Cut; }))
        leave(kCut, "本布置无掏槽眼，不绘掏槽区大样图。");
    else
        picture(
            kCut,
            "掏槽区炮眼较密，放大绘于图4，图中数字为各炮眼的" +
                std::string(plan.system == FaceFiring::System::Electronic ? "起爆时间（ms）" : "雷管段别") +
                std::string(layout.emptyHoles.empty() ? "" : "，空孔按其直径绘出") + "。",
            4, "掏槽区大样图", kPatternSize, [&layout, &plan](PicturePainter& p, PictureSize size) {
                return p.cutDetail(layout, plan, size);
            });

    // The parameter table is built once; it fills 表4, its summary note and the charging drawing
    // below.
    const FaceParameters::Table table = FaceParameters::Make(layout, inputs);
    text(kTable.lead, "各类炮眼的数量、间距、抵抗线、眼深、角度、装药、堵塞及段别见表4，眼深垂直于掌子面计，"
                      "角度为炮眼与掌子面的夹角。");
    text(kTable.caption, "表4  炮眼参数表" + sketch);
    std::vector<std::string> header(FaceParameterText::kHeader.begin(), FaceParameterText::kHeader.end());
    ooxml::Table rows = ReportTableOf(std::move(header), FaceParameterText::Rows(table, layout));
    // Eleven column widths, 14.9 cm in all.
    rows.columnWidthsCm = {2.2, 0.9, 1.2, 1.3, 1.2, 1.0, 1.4, 1.4, 1.4, 1.5, 1.4};
    recipe.tables.push_back({std::string(kTable.content), std::move(rows)});
    text(kTableNote, "注：" + FaceParameterText::Summary(table) + "。");

    constexpr PictureSize kSectionSize{15, 12}, kChargingSize{15, 14};
    picture(kSections,
            "沿隧道轴线过掏槽区的剖面见图5，图中按比例绘出各类炮眼的眼深、角度及循环进尺，标注为炮眼类别、眼"
            "深及与"
            "掌子面的夹角。",
            5, "剖面图", kSectionSize,
            [views = FaceSection::Make(layout, inputs.round)](PicturePainter& p, PictureSize size) {
                return p.faceSections(views, size);
            });
    picture(kCharging,
            "各类炮眼的装药结构见图6：药卷自眼底向眼口装填，雷管置于眼底药卷内反向起爆，其余眼长以炮泥堵塞。",
            6, "装药结构图", kChargingSize,
            [charges = FaceCharging::Make(table, layout, inputs)](PicturePainter& p, PictureSize size) {
                return p.charging(charges, size);
            });
}

namespace {
// The smooth-blasting range of the spacing ratio m = E / W.
constexpr double kRatioLow = 0.8, kRatioHigh = 1.0;
constexpr std::string_view kRatioRange = "0.8～1.0";

// Dereferences the search result unchecked, so the field must be listed in kRangeHints.
const RangeHint& HintOf(std::string_view field) {
    return *std::ranges::find(kRangeHints, field, &RangeHint::field);
}

// An inclusive range widened by kTolerance on both ends. NaN fails both comparisons, so a
// non-finite value always counts as outside.
bool Within(double value, double low, double high) {
    return value >= low - kTolerance && value <= high + kTolerance;
}
} // namespace

// The checks append in a fixed order. The auxiliary group comes first, and at most one of its
// three messages is added. Then come the spacing ratio, the perimeter concentration, and the
// layout's error and warnings.
std::vector<std::string> BlastingForm::failedChecks(const FaceLayout::Layout& layout) const {
    std::vector<std::string> failed;
    const double charge = number(kAuxCharge);
    const double holes = number(kAuxHoles);
    // Non-finite values are caught first, so the negative checks below see only finite numbers. A
    // negative charge is reported before, and instead of, a negative hole count.
    if (!std::isfinite(charge) || !std::isfinite(holes))
        failed.push_back("辅助眼装药量或数量无法计算，请核对为 0 或未填写的输入参数");
    // The limit case: the other three groups use up the whole charge of the cycle.
    else if (charge < -kTolerance)
        failed.push_back("辅助眼装药量 " + Symbol("Q", "辅") + " = " + text(kAuxCharge) + " kg、数量 " +
                         Symbol("N", "辅") + " = " + text(kAuxHoles) +
                         " 个，不应为负（周边眼、底板眼和掏槽眼已用尽循环总装药量），应增大开挖断面面积或调整"
                         "单位体积岩体的耗药量");
    else if (holes < -kTolerance)
        failed.push_back("辅助眼数量 " + Symbol("N", "辅") + " = " + text(kAuxHoles) +
                         " 个，不应为负，请核对辅助眼装药集中度");
    // A non-finite ratio, for example from a zero burden, also lands here, because Within rejects
    // NaN and infinities.
    if (!Within(number(kSpacingRatio), kRatioLow, kRatioHigh))
        failed.push_back("周边眼密集系数 m = " + text(kSpacingRatio) + "，不在 " + std::string(kRatioRange) +
                         " 之内");
    const RangeHint& q = HintOf(kPerimeterConcentration);
    if (!Within(number(kPerimeterConcentration), q.low, q.high))
        failed.push_back("周边眼装药集中度 " + Symbol("q", "周") + " = " + text(kPerimeterConcentration) +
                         " kg/m，不在表1注的取值范围 " + ToText(q.low) + "～" + ToText(q.high) +
                         " kg/m 之内");
    if (!layout.drawable()) failed.push_back("炮眼布置图未能绘制（" + layout.error + "）");
    for (const std::string& warning : layout.warnings)
        failed.push_back("炮眼布置：" + warning);
    return failed;
}

// Three outcomes: not yet calculated, all satisfied, or "不满足：" followed by each failure, separated
// by "；".
std::string BlastingForm::Conclusion(bool calculated, const std::vector<std::string>& failed) {
    if (!calculated) return "尚未计算，本计算书不作结论；请计算后再导出。";
    if (failed.empty())
        return "满足：辅助眼装药量和辅助眼数量均不小于 0，周边眼密集系数在 " + std::string(kRatioRange) +
               " 之内，周边眼装药集中度在表1注的取值范围之内，炮眼布置及起爆设计无提示，各组炮眼的装药分配成"
               "立。";
    std::string conclusion = "不满足：";
    for (std::size_t i = 0; i < failed.size(); ++i)
        conclusion += (i ? "；" : "") + failed[i];
    return conclusion + "。";
}

// What the pattern loads (each hole its group's charge) against the design charge Q: the groups' totals
// are rounded one by one and the auxiliary count leaves out the cut's charge, so the two differ.
std::string BlastingForm::chargeComparison(const FaceLayout::Layout& layout) const {
    // The cross-section area times the round length, S × L; both the design and the loaded charge
    // are expressed per cubic metre of it.
    const double volume = number(kArea) * number(kAdvance);
    const auto specific = [volume](double charge) { return ToText(Round(charge / volume, 3)); };
    const double design = number(kTotalCharge);
    std::string line = "（3）设计总装药量 Q = " + ToText(design) +
                       " kg，合单位体积耗药量 Q / (S × L) = " + specific(design) + " kg/m³；";
    if (!layout.drawable()) return line + "炮眼布置图未能绘制，无布置装药量可比。";
    // The pattern's charge is the sum over layout.delays, rounded to three places.
    double loaded = 0;
    for (const FaceLayout::DelayCharge& d : layout.delays)
        loaded += d.charge;
    loaded = Round(loaded, 3);
    line += "炮眼布置图按各孔单孔装药量共装药 " + ToText(loaded) + " kg，合 " + specific(loaded) + " kg/m³，";
    const double difference = loaded - design;
    // A difference within kTolerance is reported as equal, and nothing more is added.
    if (std::abs(difference) <= kTolerance) return line + "与设计总装药量相同。";
    line += std::string(difference > 0 ? "比设计总装药量多 " : "比设计总装药量少 ") +
            ToText(Round(std::abs(difference), 3)) + " kg";
    // The percentage is added only for a non-zero design charge. For example, design 100 and
    // loaded 103.5 give "多 3.5 kg（3.5%）".
    if (std::abs(design) > kTolerance)
        line += "（" + ToText(Round(std::abs(difference) / design * 100, 1)) + "%）";
    line += "。差值来自各组装药量分别取整、辅助眼数量未扣除掏槽眼装药量（见表2注）";
    // The placed and calculated hole counts are compared as text. A third cause of the difference
    // is added only when the two differ, for example "120" against "118".
    const std::string placed = std::to_string(layout.holes.size()),
                      calculated = textWithoutUnit(kTotalHoles, "个");
    if (placed != calculated)
        line += "，以及布置图按掏槽形式和断面轮廓实际布置炮眼 " + placed + " 个，与计算的 " + calculated +
                " 个不同";
    return line + "。";
}

// The perimeter's charge per hole assumes a charged length of 2 m whatever the round; a different round
// keeps the calculated charge and says so.
std::string BlastingForm::perimeterChargeLength() const {
    // The charged length the perimeter formula assumes; the round length is compared with it
    // within kTolerance.
    constexpr double kChargedLength = 2;
    const double round = number(kAdvance);
    std::string line = "（4）周边眼单孔装药量 " + Symbol("Q", "周1") + " = 0.4 " + Symbol("q", "周") +
                       " / 0.2 = " + text(kPerimeterHoleCharge) + " kg，按装药长度 " +
                       ToText(kChargedLength) + " m 计算；";
    // For a round of 2 m the text confirms the match. For L = 3 m with q = 0.15 kg/m it instead
    // gives 3 × 0.15 = 0.45 kg and keeps the calculated charge.
    if (std::abs(round - kChargedLength) <= kTolerance)
        return line + "与本循环进尺 L = " + text(kAdvance) + " m 相同。";
    return line + "注意：本循环进尺 L = " + text(kAdvance) +
           " m 与之不同，按循环进尺装药时单孔装药量为 L × " + Symbol("q", "周") + " = " +
           ToText(Round(round * number(kPerimeterConcentration), 3)) + " kg，本计算书仍按 " +
           Symbol("Q", "周1") + " 计算，实际装药长度及周边眼装药量应现场复核。";
}

// The caption works as a toggle. When it reads kCaptionBack, the press returns to the narrow view
// and recalculates silently. From any other caption, including the stale one, the press opens the
// wide view and shows kCalculated before calculating. Only then are the limit warning and the
// non-finite explanation shown after the calculation.
void BlastingForm::pressCalculate() {
    const bool fromWide = m_caption == kCaptionBack;
    if (fromWide) {
        m_caption = kCaptionCalculate;
        m_wide = false;
    } else {
        m_caption = kCaptionBack;
        m_wide = true;
        showMessage(kCalculated);
    }
    calculate();
    if (!fromWide && LimitExceeded(*this)) showMessage(kLimitWarning);
    if (!fromWide) explainNonFinite(kNeeds, kInputNames);
    updateView();
}

// Besides computing the results and the chart, this snapshots the layout inputs that layoutInputs
// prefers from then on, and counts the calculation.
void BlastingForm::calculate() {
    Calculate(*this);
    fillChart();
    m_layoutSource = FaceLayout::ReadInputs(*this);
    ++m_calculations;
}

// Two series, hole counts and charges, over the four group names, laid out in two columns.
ReportChart BlastingForm::reportChart() const {
    const BlastingChartData data = ChartData(*this);
    ReportChart chart{{kGroupNames.begin(), kGroupNames.end()},
                      {{"炮眼数量", "个", kReportBlue, {data.holes.begin(), data.holes.end()}},
                       {"装药量", "kg", kReportOrange, {data.charges.begin(), data.charges.end()}}}};
    chart.columns = 2;
    return chart;
}

// The on-screen chart uses a fixed scale of 0 to 100 with 10 divisions, and has four points in
// each of its two series.
void BlastingForm::fillChart() {
    const BlastingChartData data = ChartData(*this);
    m_chart.setTitle("数量对比柱状表");
    m_chart.setValueCaption("个");
    m_chart.setCategoryCaption("");
    m_chart.setScaleMaximum(100);
    m_chart.setDivisions(10);
    m_chart.setPointCount(4);
    m_chart.setSeriesCount(2);
    // The entries hold references into data, which lives until the end of this method.
    const struct {
        const char* name;
        Colour colour;
        const std::array<double, 4>& values;
    } series[] = {{"炮眼", kBlue, data.holes}, {"炸药", kRed, data.charges}};
    for (int s = 0; s < 2; ++s) {
        m_chart.chooseSeries(s);
        m_chart.setSeriesColour(series[s].colour);
        m_chart.setSeriesName(series[s].name);
        for (int p = 0; p < 4; ++p) {
            m_chart.choosePoint(p);
            m_chart.setPointLabel(std::string(kGroupNames[p]));
            m_chart.setValue(series[s].values[p]);
        }
    }
    m_chart.show();
}
