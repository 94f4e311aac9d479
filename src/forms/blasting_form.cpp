#include "forms/blasting_form.h"

using namespace BlastingCalculator;

namespace {
constexpr Colour kTotalChargeBackground{255, 0, 0};
constexpr Colour kTotalHolesBackground{0, 96, 192};
} // namespace

BlastingForm::BlastingForm(const FormContext& context) : Form(context) {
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
    for (std::string_view result : kResults)
        addField(result, FieldKind::Result);
    for (std::string_view total : {kCutCharge, kAuxCharge, kPerimeterCharge, kFloorCharge})
        setBackground(total, kLightGrey);
    setBackground(kTotalCharge, kTotalChargeBackground);
    setBackground(kTotalHoles, kTotalHolesBackground);
    // Black on this blue is hard to read; white stands out.
    setTextColour(kTotalHoles, kWhite);

    const auto stale = [this] { m_caption = kCaptionStale; };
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
    ReportRecipe recipe{"bpo.dotx", "光面爆破参数及成果表new.doc", {}, 20, "导出成功！"};
    // Each placeholder is the name of its field. The three diameter fields are not in the report.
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
    recipe.pictures.push_back(
        chartPicture("〔图：炮眼数量及装药量柱状图〕", m_chart, "各类炮眼数量及装药量柱状图"));
    return recipe;
}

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
    updateView();
}

void BlastingForm::calculate() {
    Calculate(*this);
    fillChart();
    m_layoutSource = FaceLayout::ReadInputs(*this);
    ++m_calculations;
}

void BlastingForm::fillChart() {
    const BlastingChartData data = ChartData(*this);
    m_chart.setTitle("数量对比柱状表");
    m_chart.setValueCaption("个");
    m_chart.setCategoryCaption("");
    m_chart.setScaleMaximum(100);
    m_chart.setDivisions(10);
    m_chart.setPointCount(4);
    m_chart.setSeriesCount(2);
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
