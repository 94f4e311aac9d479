/*
 * Drives the construction-period window. It registers the rock-class lists with their input and
 * result fields, and switches the calculate button's caption to the changed marker whenever an
 * input is edited; Calculate runs only while that marker stands. The field-name lists are built
 * once from the calculator's families and shared by the constructor, the key table and the report
 * recipe, so one order fixes keys and placeholders alike. The report's wording comes from which
 * rows RowCounts accepts: rows with some input that do not count are named as left out, while the
 * lengths and the chart cover only counted rows.
 */
#include "forms/period_form.h"

#include "calc/numeric.h"

#include <algorithm>

using namespace PeriodCalculator;

namespace {

// Only families listed in kDurationFamilies get an extra field for the totals row.
bool HasTotal(std::string_view family) {
    return std::ranges::find(kDurationFamilies, family) != kDurationFamilies.end();
}

// Every member of the families, family by family, rows 0 to 5 each and then the totals row where the
// family has one.
template <std::size_t N> std::vector<std::string> Members(const std::array<std::string_view, N>& families) {
    // Each family contributes kRows names, plus one more when HasTotal holds for it.
    std::vector<std::string> names;
    for (std::string_view family : families) {
        for (int row = 0; row < kRows; ++row)
            names.push_back(Field(family, row));
        if (HasTotal(family)) names.push_back(Field(family, kTotalsRow));
    }
    return names;
}

const std::vector<std::string>& Lists() {
    // The list is built on the first call and kept for the life of the program, so references and
    // views into it stay valid.
    static const std::vector<std::string> names = Members(std::array{kRockClass});
    return names;
}
const std::vector<std::string>& Inputs() {
    static const std::vector<std::string> names = Members(kInputFamilies);
    return names;
}
// In the order of the report.
const std::vector<std::string>& Results() {
    static const std::vector<std::string> names = Members(kResultFamilies);
    return names;
}

} // namespace

int PeriodForm::RockClassTyped(std::string_view typed) {
    constexpr std::pair<std::string_view, std::string_view> kNumerals[] = {
        {"1", "Ⅰ"}, {"2", "Ⅱ"}, {"3", "Ⅲ"}, {"4", "Ⅳ"}, {"5", "Ⅴ"}, {"6", "Ⅵ"}};
    // Full-width input is normalised first, so "４a" is read like "4a".
    const std::string text = NormaliseFullWidth(typed);
    for (const auto& [digit, numeral] : kNumerals)
        for (std::string_view lead : {digit, numeral}) {
            if (!std::string_view(text).starts_with(lead)) continue;
            std::string name(numeral);
            for (const char c : text.substr(lead.size()))
                name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            name += "级围岩";
            const auto found = std::ranges::find(kRockClasses, name);
            // A matching lead whose built name is not an item still gives -1. For example, "1"
            // builds "Ⅰ级围岩" and "3x" builds "Ⅲx级围岩", and both give -1.
            return found == kRockClasses.end() ? -1 : static_cast<int>(found - kRockClasses.begin());
        }
    return -1;
}

PeriodForm::PeriodForm(const FormContext& context) : Form(context) {
    // One copy of the items is shared by every list.
    const std::vector<std::string> rockClasses(kRockClasses.begin(), kRockClasses.end());
    for (const std::string& list : Lists())
        addList(list, rockClasses);
    for (const std::string& input : Inputs()) {
        addField(input, FieldKind::Input);
        // Any edit to an input sets the caption to the marker that changed() tests, so the next
        // press of calculate recalculates.
        onChange(input, [this] { m_caption = kCaptionChanged; });
    }
    for (const std::string& result : Results())
        addField(result, FieldKind::Result);
    addField(kTotalLength, FieldKind::Result, {}, kBlack, kLightGrey);
    addField(kTotalCycles, FieldKind::Result, {}, kBlack, kLightGrey);
}

const std::vector<std::string_view>& PeriodForm::keyTable() const {
    // The views point into the static vectors of Lists() and Inputs(), so they remain valid. The
    // lists come first, then the inputs.
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> keys(Lists().begin(), Lists().end());
        keys.insert(keys.end(), Inputs().begin(), Inputs().end());
        return keys;
    }();
    return keys;
}

ReportRecipe PeriodForm::reportRecipe() const {
    ReportRecipe recipe{"gqi.dotx", "隧道进尺及工期计算书new.doc", {},
                        20,         "自动生成计算书成功！",        "点击确认关闭"};
    recipe.projectLines = {"施工工区"};
    // Each placeholder is the name of its control; the lists give their displayed item. The total cycle
    // count is not in the report, the total length only in the table and the conclusion's own words.
    std::vector<std::string> controls = Lists();
    // The placeholders are the lists, then the inputs, then the results, in that order. Each
    // control's name serves as both the placeholder and the control.
    for (const auto* names : {&Inputs(), &Results()})
        controls.insert(controls.end(), names->begin(), names->end());
    for (const std::string& control : controls)
        recipe.placeholders.push_back({control, control});
    // The totals without the units the window appends: the table headings give them.
    recipe.values = {{"计算书_总长度", textWithoutUnit(kTotalLength, "m")},
                     {"计算书_总循环次数", textWithoutUnit(kTotalCycles, "循环")},
                     {"计算书_总工期天", textWithoutUnit(PeriodCalculator::Field(kDays, kTotalsRow), "天")},
                     {"计算书_总工期月", textWithoutUnit(PeriodCalculator::Field(kMonths, kTotalsRow), "月")},
                     {"计算书_总工期年", textWithoutUnit(PeriodCalculator::Field(kYears, kTotalsRow), "年")},
                     {"计算书_计算长度", reportLengthCounted()},
                     {"计算书_工期说明", reportDurationNote()}};
    ReportChart chart = reportChart();
    // Up to three sections the panels stand side by side; more need the page's width each, one under the
    // other.
    const bool sideBySide = chart.categories.size() <= 3;
    // For example, with 2 sections and 3 panels there are 3 columns on a 15 × 7 cm picture. With 5
    // sections there is 1 column, 4.5 × 3 = 13.5 cm high.
    chart.columns = sideBySide ? static_cast<int>(chart.panels.size()) : 1;
    const PictureSize size{15, sideBySide ? 7 : 4.5 * static_cast<double>(chart.panels.size())};
    // The chart is painted only while the window's own chart is visible.
    recipe.pictures.push_back(chartPicture("〔图：循环工期长度占比柱状图〕", m_chart.visible(), chart, size,
                                           "各段围岩循环次数、工期与长度柱状图"));
    return recipe;
}

std::vector<int> PeriodForm::rowsLeftOut() const {
    std::vector<int> rows;
    for (int row = 0; row < kRows; ++row) {
        // A row counts as used when any of its input fields has text. It is left out when it is
        // used but RowCounts rejects it.
        const bool used = std::ranges::any_of(kInputFamilies, [&](std::string_view family) {
            return !text(PeriodCalculator::Field(family, row)).empty();
        });
        if (used && !RowCounts(*this, row)) rows.push_back(row);
    }
    return rows;
}

// The length the total duration stands for: the sections calculated, not the whole tunnel when some
// were left out.
std::string PeriodForm::reportLengthCounted() const {
    double counted = 0;
    for (int row = 0; row < kRows; ++row)
        if (RowCounts(*this, row)) counted += number(PeriodCalculator::Field(kLength, row));
    const std::string length = ToText(Round(counted, 2)) + " m";
    // The plain wording is used when no used row was left out. Otherwise the tunnel's total length
    // is given as well.
    if (rowsLeftOut().empty()) return "隧道计算总长度 " + length;
    return "参加计算的各段共长 " + length + "（隧道总长度 " + textWithoutUnit(kTotalLength, "m") +
           " m，未参加计算的段见下文）";
}

std::string PeriodForm::reportDurationNote() const {
    std::string left;
    double leftLength = 0;
    for (const int row : rowsLeftOut()) {
        // Rows are numbered from 1. For example, left-out rows 1 and 3 give "第 2 段、第 4 段".
        left += (left.empty() ? "第 " : "、第 ") + std::to_string(row + 1) + " 段";
        if (const std::string rock = selectedText(PeriodCalculator::Field(kRockClass, row)); !rock.empty())
            left += "（" + rock + "）";
        // A length not above 0 is part of why the section was left out, not a length left out.
        leftLength += std::max(0.0, number(PeriodCalculator::Field(kLength, row)));
    }
    std::string note = "各项合计为各段保留两位小数后的结果之和，总循环次数和总天数再取整。";
    if (left.empty()) return note;
    return left + "的段长、每循环进尺或每循环用时未填写或不大于 0，未参加计算，共 " +
           ToText(Round(leftLength, 2)) + " m 不在上述工期之内，应补全参数后重新计算。" + note;
}

std::string PeriodForm::emptyInputsMessage() const {
    constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {kLength, "段长"}, {kAdvance, "每循环进尺"}, {kCycleTime, "每循环用时"}};
    std::string lines;
    for (int row = 0; row < kRows; ++row) {
        std::string missing;
        bool used = false;
        // A row is used when any of the three fields has text. The empty ones are collected in the
        // order of kNames.
        for (const auto& [family, name] : kNames) {
            if (!text(PeriodCalculator::Field(family, row)).empty()) {
                used = true;
                continue;
            }
            if (!missing.empty()) missing += "、";
            missing += name;
        }
        // Rows that are entirely empty or fully filled are skipped; only partly filled rows are
        // named.
        if (!used || missing.empty()) continue;
        lines += "\n第 " + std::to_string(row + 1) + " 段";
        if (const std::string rock = selectedText(PeriodCalculator::Field(kRockClass, row)); !rock.empty())
            lines += "（" + rock + "）";
        lines += "：" + missing;
    }
    if (lines.empty()) return {};
    return "以下各段有输入未填写，该段不参加计算，其循环次数、进尺和工期无意义：" + lines;
}

void PeriodForm::pressCalculate() {
    // The warning is shown before calculating, and the calculation still goes ahead. Setting the
    // caption back means a further press with no edits does not recalculate, though the chart and
    // view are still refreshed.
    if (changed()) {
        if (const std::string message = emptyInputsMessage(); !message.empty()) showMessage(message);
        m_caption = kCaptionCalculate;
        Calculate(*this);
    }
    redrawChart();
    updateView();
}

ReportChart PeriodForm::reportChart() const {
    ReportChart chart{{},
                      {{"循环次数", "次", kReportBlue, {}},
                       {"工期", "天", kReportOrange, {}},
                       {"段长", "m", kReportGreen, {}}}};
    // These are in the same order as the panels: cycles, days, length.
    const std::string_view families[] = {kCycles, kDays, kLength};
    // Only the sections that were calculated: an empty or excluded one has no bars to show.
    for (int row = 0; row < kRows; ++row) {
        if (!RowCounts(*this, row)) continue;
        const std::string rock = selectedText(PeriodCalculator::Field(kRockClass, row));
        // For example, rock "Ⅳ级围岩" in row 1 gives "Ⅳ级围岩 第2段"; with no rock selected it gives just
        // "第2段".
        chart.categories.push_back((rock.empty() ? std::string() : rock + " ") + "第" +
                                   std::to_string(row + 1) + "段");
        for (std::size_t i = 0; i < chart.panels.size(); ++i)
            chart.panels[i].values.push_back(number(PeriodCalculator::Field(families[i], row)));
    }
    return chart;
}

void PeriodForm::redrawChart() {
    m_chart.setTitle("循环/工期/长度占比表");
    m_chart.setValueCaption("m/天/m");
    m_chart.setScaleMaximum(1500);
    m_chart.setDivisions(20);
    m_chart.setCategoryCaption("");
    // Unlike the report's chart, the window's chart has a point for every row, whether the row was
    // counted or not.
    m_chart.setPointCount(kRows);
    m_chart.setSeriesCount(3);
    // Plain values on one scale (cycles, days, metres), not shares of a whole.
    const struct {
        const char* name;
        Colour colour;
        std::string_view family;
    } series[] = {{"循环占比", kBlue, kCycles}, {"工期占比", kRed, kDays}, {"长度占比", kGreen, kLength}};
    for (int s = 0; s < 3; ++s) {
        // Each series is chosen before its colour and name are set, and each point is chosen
        // before its label and value.
        m_chart.chooseSeries(s);
        m_chart.setSeriesColour(series[s].colour);
        m_chart.setSeriesName(series[s].name);
        for (int p = 0; p < kRows; ++p) {
            m_chart.choosePoint(p);
            m_chart.setPointLabel("循环/工期天/长度m");
            m_chart.setValue(number(PeriodCalculator::Field(series[s].family, p)));
        }
    }
    m_chart.show();
}
