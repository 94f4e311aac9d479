/*
 * Drives the blasting-vibration window, where the inputs, a building-class list and a
 * frequency-band list feed one calculation whose velocity and verdict the form shows and the
 * report explains. The calculation reads and writes the form through the Window adapter, so each
 * of its writes runs the form's reactions. Any change of an input, the class or the band marks the
 * verdict stale through m_caption, which reportConclusion checks before it gives a verdict.
 * chooseBand lets another analysis set the band and records where it came from in m_bandSource,
 * which is kept until the band is chosen by hand.
 */
#include "forms/vibration_form.h"

#include "calc/site_law.h"
#include "calc/vibration_standard.h"
#include "io/report.h"

#include <algorithm>
#include <cmath>

using namespace VibrationCalculator;

// The calculation's view of this form: field texts through the form (so every write runs its reaction),
// the class from the list, colours on the evaluation box.
class VibrationForm::Window final : public VibrationSheet {
public:
    // Holds a reference to the form, so it must not outlive it; pressCalculate creates one on the
    // stack for a single Calculate call.
    explicit Window(VibrationForm& form) : m_form(form) {}
    std::string text(std::string_view field) const override { return m_form.text(field); }
    void write(std::string_view field, std::string text) override { m_form.write(field, std::move(text)); }
    std::string classText() const override { return m_form.selectedText(kClassList); }
    // Returns the band as the form resolves it, so the calculation and the report use the same
    // band.
    VibrationStandard::Band band() const override { return m_form.band(); }
    void setEvaluationColour(Colour text) override { m_form.setTextColour(kEvaluation, text); }
    void setEvaluationBackground(Colour background) override {
        m_form.setBackground(kEvaluation, background);
    }
    // The caption is the form's m_caption, the same value that markStale sets and reportConclusion
    // reads.
    std::string caption() const override { return m_form.m_caption; }
    void setCaption(std::string caption) override { m_form.m_caption = std::move(caption); }

private:
    VibrationForm& m_form;
};

namespace {
constexpr std::string_view kGroup = "振动速度计算";
// Names the inputs for explainNonFinite's messages about the velocity.
constexpr InputName kInputNames[] = {
    {kCharge, kGroup, "一次起爆炸药总重量Q"},
    {kDistance, kGroup, "爆源距离R"},
};
// The scaled charge divides by R.
constexpr std::string_view kVelocityNeeds[] = {kCharge, kDistance};
constexpr ResultNeeds kNeeds[] = {{kVelocity, kVelocityNeeds}};
} // namespace

VibrationForm::VibrationForm(const FormContext& context) : Form(context) {
    setRangeHints(VibrationCalculator::kRangeHints);
    for (std::string_view input : kInputs)
        addField(input, FieldKind::Input);
    // The range and velocity boxes are black on light grey, and the evaluation box starts in its
    // own colours.
    addField(kRange, FieldKind::Result, {}, kBlack, kLightGrey);
    addField(kVelocity, FieldKind::Result, {}, kBlack, kLightGrey);
    addField(kEvaluation, FieldKind::Result, {}, kEvaluationText, kEvaluationBackground);
    std::vector<std::string> classes;
    for (const BuildingClass& c : kClasses)
        classes.emplace_back(c.text);
    addList(kClassList, std::move(classes));
    addList(kBandList, {VibrationStandard::kBandNames.begin(), VibrationStandard::kBandNames.end()});
    // The middle band is the default, which the report describes as the program's default band.
    restoreSelection(kBandList, static_cast<int>(VibrationStandard::Band::Middle));

    // A change to any input sets the stale caption and greys the verdict, so a report made before
    // recalculating refuses to judge.
    for (std::string_view input : kInputs)
        onChange(input, [this] { markStale(); });
    // A verdict is for one class: another class makes it stale, as a changed input does.
    onSelect(kClassList, [this] {
        showRange();
        markStale();
    });
    // Choosing a band by hand drops any source recorded by chooseBand, so the report then says the
    // band was chosen by the person calculating, or that it is the default.
    onSelect(kBandList, [this] {
        m_bandSource.clear();
        showRange();
        markStale();
    });
}

void VibrationForm::markStale() {
    // The stale caption is what reportConclusion tests; the greyed box is only the window's sign
    // of staleness.
    m_caption = kCaptionStale;
    greyStaleVerdict(kEvaluation);
}

void VibrationForm::restoreSelection(std::string_view list, int index) {
    Form::restoreSelection(list, index);
    // A loaded class shows its range too, or the report's permissible value would stay empty.
    if (list == kClassList) showRange();
}

void VibrationForm::showRange() {
    // Writes nothing when RangeTextFor gives no text, so the box keeps its previous range.
    if (auto range = RangeTextFor(selectedText(kClassList), band())) write(kRange, std::move(*range));
}

VibrationStandard::Band VibrationForm::band() const {
    // A list with no selection (-1) reads as the first band, index 0.
    return static_cast<VibrationStandard::Band>(std::max(0, selection(kBandList)));
}

std::optional<double> VibrationForm::maxCharge() const {
    const BuildingClass* chosen = FindClass(selectedText(kClassList));
    if (!chosen) return std::nullopt;
    const auto charge = SiteLaw::MaxCharge(number(kCoefficient), number(kAttenuation),
                                           PermissibleIn(*chosen, band()), number(kDistance));
    // A charge that is missing, infinite, NaN or not positive is treated as none.
    if (!charge || !std::isfinite(*charge) || *charge <= 0) return std::nullopt;
    return charge;
}

std::string VibrationForm::maxChargeSource() const {
    const BuildingClass* chosen = FindClass(selectedText(kClassList));
    if (!chosen) return {};
    // The text names every value the charge came from, with R, K and α as typed rather than as
    // parsed.
    return "爆破振动验算：" + std::string(chosen->text) + "，V = " + ToText(PermissibleIn(*chosen, band())) +
           " cm/s（主振频率 " + std::string(VibrationStandard::kBandNames[static_cast<std::size_t>(band())]) +
           "），R = " + text(kDistance) + " m，K = " + text(kCoefficient) + "，α = " + text(kAttenuation);
}

void VibrationForm::chooseBand(VibrationStandard::Band band, std::string source) {
    // The list is selected only when the band differs. The source is stored after the select, so
    // it is kept even if the band list's reaction, which clears it, runs.
    if (band != this->band()) select(kBandList, static_cast<int>(band));
    m_bandSource = std::move(source);
}

const std::vector<std::string_view>& VibrationForm::keyTable() const {
    static const std::vector<std::string_view> keys = {kClassList, kCharge, kDistance, kCoefficient,
                                                       kAttenuation};
    return keys;
}

ReportRecipe VibrationForm::reportRecipe() const {
    ReportRecipe recipe{"yinx.dotx",
                        "爆破影响评价计算书new.doc",
                        {{"Q炸药量", std::string(kCharge)},
                         {"K系数", std::string(kCoefficient)},
                         {"α衰减指数", std::string(kAttenuation)},
                         {"R距离", std::string(kDistance)},
                         {"安全质点振速v", std::string(kVelocity)},
                         {"评价结果Z", std::string(kEvaluation)}},
                        20,
                        "自动生成计算书成功！"};
    const BuildingClass* chosen = FindClass(selectedText(kClassList));
    const auto bandIndex = static_cast<std::size_t>(band());
    std::string maxCharge;
    // Computed only when a class is chosen. A missing charge is passed as NaN, and an empty result
    // shows as a dash in the values below.
    if (chosen)
        maxCharge = reportNumber({kDistance, kCoefficient, kAttenuation}, this->maxCharge().value_or(NAN), 2);
    // The range as the standard prints it, without the window's "≤" before it, and the V taken from it.
    std::string range = "—", permissible = "—", choosing;
    if (chosen) {
        const std::size_t index = ClassIndex(*chosen);
        // The class's row of the standard, in the current band's column.
        range = std::string(VibrationStandard::kRanges[index][bandIndex]) + " cm/s";
        permissible = ToText(PermissibleIn(*chosen, band()));
        const std::string bandName(VibrationStandard::kBandNames[bandIndex]);
        choosing = "评价采用的安全允许质点振速 V = " + permissible + " cm/s，为“" +
                   std::string(chosen->text) + "”在主振频率 " + bandName + " 时取值范围 " + range +
                   " 的上限。";
        // Explains where the band came from: a source set by chooseBand, the default middle band,
        // or the user's choice, tested in that order, so a recorded source wins even over the
        // middle band.
        if (!m_bandSource.empty())
            choosing += "频段取自爆破振动规律分析：" + m_bandSource + "。";
        else if (band() == VibrationStandard::Band::Middle)
            choosing +=
                "频段为本程序的默认频段；实测主振频率不在此频段时，应按实测频率所在频段改选并重新评价。";
        else
            choosing += "频段由计算人员选定。";
        choosing += "《爆破安全规程》（GB 6722—2014）规定：" +
                    std::string(VibrationStandard::ChoosingNote(index)) +
                    "按上述因素应取较低值时，应以较低值重新评价。";
    }
    recipe.values = {{"规范临界值V", range},
                     {"计算书_允许振速", permissible},
                     {"计算书_振速取值说明", choosing},
                     {"计算书_保护对象类别", selectedText(kClassList)},
                     // A dash rather than a formula that ends in "= kg".
                     {"计算书_最大段药量", maxCharge.empty() ? "—" : maxCharge},
                     {"〔安全允许标准表题〕", "附表  爆破振动安全允许标准（cm/s），本计算按主振频率 " +
                                                  std::string(VibrationStandard::kBandNames[bandIndex]) +
                                                  " 一列取值"},
                     {"计算书_结论", reportConclusion(chosen, maxCharge)}};
    // The standard's whole table, so that a checker sees the other bands beside the one used.
    std::vector<std::vector<std::string>> rows;
    // Rows are numbered from 1, and each holds the class followed by one range per band, in
    // kBandNames order to match the header.
    for (std::size_t k = 0; k < kClasses.size(); ++k) {
        rows.push_back({std::to_string(k + 1), std::string(kClasses[k].text)});
        for (std::string_view range : VibrationStandard::kRanges[k])
            rows.back().emplace_back(range);
    }
    std::vector<std::string> header = {"序号", "保护对象类别"};
    header.insert(header.end(), VibrationStandard::kBandNames.begin(), VibrationStandard::kBandNames.end());
    ooxml::Table table = ReportTableOf(std::move(header), std::move(rows));
    table.columnWidthsCm = {1.2, 5.25, 2.6, 3.0, 2.6}; // the text's width, the classes on one or two lines
    recipe.tables.push_back({"〔安全允许标准表〕", std::move(table)});
    return recipe;
}

std::string VibrationForm::reportConclusion(const BuildingClass* chosen, const std::string& maxCharge) const {
    std::string missing;
    // Collects the names of empty inputs; with Q and R empty, the text lists "炸药量 Q、爆源距离 R".
    for (const auto& [field, name] : {std::pair{kCharge, "炸药量 Q"},
                                      {kDistance, "爆源距离 R"},
                                      {kCoefficient, "场地系数 K"},
                                      {kAttenuation, "衰减指数 α"}})
        if (text(field).empty()) missing += (missing.empty() ? "" : "、") + std::string(name);
    if (!missing.empty())
        return "爆破参数未填写完整（未填写：" + missing +
               "），未计算振速，本计算书不作评价；请补全参数并重新计算后再导出。";
    // The checks run from the broadest to the narrowest: missing inputs first, then a stale
    // calculation, then a negative input, then a verdict that is neither within nor exceeds or no
    // class. Only after all of these is a verdict written.
    if (m_caption == kCaptionStale) return "参数已修改，尚未重新计算，本计算书不作评价；请重新计算后再导出。";
    const std::string evaluation = text(kEvaluation);
    if (evaluation == kNegativeInput)
        return "爆破参数中有负值，计算结果无效，本计算书不作评价；请核对参数并重新计算后再导出。";
    if (text(kVelocity).empty() || (evaluation != kWithin && evaluation != kExceeds) || !chosen)
        return "尚未按所选保护对象类别验算振速，本计算书不作评价；请选择保护对象类别并重新计算后再导出。";
    const std::string found = "保护对象为“" + std::string(chosen->text) +
                              "”，爆源距离 R = " + text(kDistance) +
                              " m、一次起爆炸药量 Q = " + text(kCharge) +
                              " kg 时，计算质点振动速度 v = " + text(kVelocity) + " cm/s，";
    const std::string limit = ToText(PermissibleIn(*chosen, band())) + " cm/s";
    if (evaluation == kWithin)
        return found + "不大于安全允许质点振速上限 " + limit + "，爆破振动满足安全要求。";
    std::string advice = "应减少最大一段装药量";
    // The advice names the largest charge only when one could be computed for this distance.
    if (!maxCharge.empty()) advice += "（该距离下不大于 " + maxCharge + " kg）";
    return found + "大于安全允许质点振速上限 " + limit + "，爆破振动不满足安全要求。" + advice +
           "，或增大爆源与保护对象的距离，并重新验算。";
}

void VibrationForm::pressCalculate() {
    Window window(*this);
    Calculate(window);
    // Without a class the calculation gives no verdict; the box says why rather than asking again.
    if (text(kEvaluation) == kStaleVerdict) write(kEvaluation, std::string(kNoClassChosen));
    // Then explains a non-finite velocity by naming the inputs it depends on.
    explainNonFinite(kNeeds, kInputNames);
    updateView();
}
