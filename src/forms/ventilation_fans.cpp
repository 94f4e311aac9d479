/*
 * Manages the ventilation window's fan library and the fan check. Library edits, imports and table
 * saves all end in saveFans, which writes the library file and then calls useFans; useFans refills
 * the fan list and keeps the chosen name, and chooseFan refills the state list from the chosen fan
 * in the same way. pressFanCheck validates the inputs, runs the check and keeps everything in
 * m_fanCheck, which fanChart and addFanReport read. markFanCheckStale drops it when an input it
 * used changes, so the chart and the report show fan figures only after a check that is still
 * current.
 */
#include "forms/ventilation_form.h"

#include "io/fan_library.h"
#include "io/program_paths.h"
#include "io/report.h"

#include <algorithm>
#include <cmath>

using namespace VentilationCalculator;

namespace {

// Pairs of a description and its pattern, separated by "|", in the form the file dialogs take.
constexpr std::string_view kCsvFilter = "风机曲线(*.csv)|*.csv|所有文件|*.*";
// The duct at these shares of the ventilation length is drawn besides the length itself.
constexpr double kChartLengths[] = {0.5, 1, 1.5};
// Each line gets this many intervals, which gives 61 points from its first volume to its last.
constexpr int kCurveSamples = 60;
constexpr double kFastestSpeed = 1.5; // a drive beyond half as fast again as rated is a typing error

// Rounds first and then formats, so the text carries at most the given decimals.
std::string Rounded(double value, int decimals) {
    return ToText(Round(value, decimals));
}

// A length for the chart's legend, rounded to whole metres, written as "L=" followed by the metres
// and "m".
std::string LengthName(double length) {
    return "L=" + Rounded(length, 0) + "m";
}

} // namespace

// The source follows the name in full-width parentheses; a fan with no source is labelled by its
// name alone.
std::string VentilationForm::FanLabel(const Fan::Fan& fan) {
    return fan.source.empty() ? fan.name : fan.name + "（" + fan.source + "）";
}

// The choice is kept by name, not by index. If the previously selected name is among the new fans,
// its new position is selected; otherwise the first fan is, or nothing (-1) when the list is
// empty. When two fans share a name, the first of them is chosen.
void VentilationForm::useFans(std::vector<Fan::Fan> fans) {
    const std::string chosen = selectedText(kFanList);
    m_fans = std::move(fans);
    std::vector<std::string> names;
    for (const Fan::Fan& fan : m_fans)
        names.push_back(fan.name);
    const auto kept = std::ranges::find(names, chosen);
    setItems(kFanList, names);
    select(kFanList, kept != names.end() ? static_cast<int>(kept - names.begin()) : names.empty() ? -1 : 0);
}

// Rebuilds the state list from the curves of the selected fan. It keeps the previous state when
// the new fan has a state with the same text, and otherwise takes the first state or none; with no
// fan selected the list ends up empty.
void VentilationForm::chooseFan() {
    std::vector<std::string> states;
    if (const int f = selection(kFanList); f >= 0)
        for (const Fan::Curve& curve : m_fans[static_cast<std::size_t>(f)].curves)
            states.push_back(curve.state);
    const std::string chosen = selectedText(kStateList);
    const auto kept = std::ranges::find(states, chosen);
    const int state = kept != states.end() ? static_cast<int>(kept - states.begin())
                      : states.empty()     ? -1
                                           : 0;
    // The index is read from states before states is moved into the list.
    setItems(kStateList, std::move(states));
    restoreSelection(kStateList, state);
    updateView();
}

bool VentilationForm::saveFans(std::vector<Fan::Fan> fans) {
    // A library file that could not be read may hold what the user typed over years: replace it only on a
    // yes.
    if (!m_libraryError.empty() &&
        showMessage("风机库文件无法读取（" + m_libraryError + "），保存将替换该文件。是否继续？",
                    Buttons::YesNo) != kAnswerYes)
        return false;
    // The file is written before m_fans is replaced, so a failed write leaves the window's fans
    // and the remembered read error as they were.
    if (const auto error = WriteFansFile(FanLibraryPath(context().programDir), fans)) {
        showMessage("风机库保存失败：" + Describe(*error));
        return false;
    }
    // The file has just been written and can be read again, so the next save no longer asks before
    // replacing it.
    m_libraryError.clear();
    useFans(std::move(fans));
    return true;
}

bool VentilationForm::saveFanTable(const std::vector<std::vector<std::string>>& rows) {
    // The rows are checked as a whole, and any fault refuses the save, so nothing is written.
    FansRead read = FansFromTable(rows);
    if (!read.error.empty()) {
        showMessage("风机库有误，未保存：" + read.error);
        return false;
    }
    return saveFans(std::move(read.fans));
}

void VentilationForm::importFans() {
    const std::optional<std::string> chosen = context().files.chooseOpenFile(kCsvFilter, "");
    if (!chosen) return;
    const FansRead read = ReadFansFile(Utf8Path(*chosen));
    if (!read.error.empty()) {
        showMessage("导入风机曲线失败：" + read.error);
        return;
    }
    // Merging works on a copy, so m_fans changes only through saveFans after a successful write. A
    // fan whose name is already present replaces that fan in place, and a new name is appended.
    // When the file holds two fans of one name, the later one wins, because the first was appended
    // before the second is looked up.
    std::vector<Fan::Fan> fans = m_fans;
    for (const Fan::Fan& fan : read.fans) {
        const auto same = std::ranges::find(fans, fan.name, &Fan::Fan::name);
        if (same != fans.end())
            *same = fan;
        else
            fans.push_back(fan);
    }
    // The count is of the file's fans, replaced ones included, and nothing is shown when the save
    // is declined or fails.
    if (saveFans(std::move(fans)))
        showMessage("已导入" + std::to_string(read.fans.size()) + "台风机的特性曲线。");
}

void VentilationForm::exportFans() {
    const std::optional<std::string> chosen = context().files.chooseSaveFile(kCsvFilter, "风机库.csv");
    if (!chosen) return;
    // Writes the fans this window holds, which useFans may have set without saving them to the
    // library.
    if (const auto error = WriteFansFile(Utf8Path(*chosen), m_fans)) {
        showMessage("导出失败：" + Describe(*error));
        return;
    }
    showMessage("导出成功！");
}

std::optional<std::string> VentilationForm::fanInputProblem() const {
    const double speed = number(kSpeed), series = number(kSeries), limit = number(kVelocityLimit);
    // The tests are written as negations so that a NaN, which fails every comparison, is refused
    // too. For example, a speed of 1.6 fails the upper bound and 0 fails the lower one.
    if (!(speed > 0 && speed <= kFastestSpeed)) return "转速比应大于0且不大于1.5。";
    // The count must be a whole number: 2.5 has a floor of 2, which differs from it, so it is
    // refused, while 3 passes if it is within kMostInSeries.
    if (!(series >= 1 && series <= Fan::kMostInSeries && series == std::floor(series)))
        return "串联台数应为1～" + std::to_string(Fan::kMostInSeries) + "的整数。";
    if (!(limit > 0 && std::isfinite(limit))) return "风管风速限值应大于0。";
    const double rating = number(kDuctRating);
    // An empty rating means the duct pressure is not checked; any text present must give a
    // positive finite number.
    if (!text(kDuctRating).empty() && !(rating > 0 && std::isfinite(rating)))
        return "风管额定承压应大于0，不校核时请留空。";
    return std::nullopt;
}

void VentilationForm::pressFanCheck() {
    // Every refusal drops the stored check and blanks all fan results, the conclusion included,
    // before showing its message, so no figure from an earlier check stays beside it.
    const auto refuse = [this](std::string_view message) {
        m_fanCheck.reset();
        for (std::string_view result : kFanResults)
            write(result, {});
        showMessage(message);
    };
    const double demand = number(kDemand);
    const Fan::Duct duct{number(kDuctLength), number(kDuctDiameter), number(kLeakageRate),
                         number(kOtherLoss)};
    const double speed = number(kSpeed), series = number(kSeries), limit = number(kVelocityLimit);
    const int fan = selection(kFanList), state = selection(kStateList);
    // The checks run in the order of the messages: demand, then the duct, then the fan choice,
    // then fanInputProblem, and only the first failure is shown. The leakage rate's test also
    // refuses NaN, because both of its comparisons fail for it.
    if (!(demand > 0 && std::isfinite(demand)))
        return refuse("请先进行需求量计算：风机验算需要工作面需风量Q需。");
    if (!(duct.length > 0 && std::isfinite(duct.length))) return refuse("请输入隧道通风长度。");
    if (!(duct.diameter > 0 && std::isfinite(duct.diameter))) return refuse("请输入风管直径。");
    if (!(duct.leakageRate >= 0 && duct.leakageRate < 1)) return refuse("风管百米漏风率应在0～1之间。");
    // With nothing selected, a library read error explains the empty list better than the request
    // to enter fans.
    if (fan < 0 || state < 0)
        return refuse(m_libraryError.empty() ? "风机库中没有风机，请先在“风机库”中录入风机特性曲线。"
                                             : "风机库文件无法读取：" + m_libraryError);
    if (const auto problem = fanInputProblem()) return refuse(*problem);
    // The duct rating is left unset when its box is empty, which matches the rule in
    // fanInputProblem.
    Fan::Limits limits{limit, std::nullopt};
    if (!text(kDuctRating).empty()) limits.ductRating = number(kDuctRating);

    FanCheck c;
    c.fan = m_fans[static_cast<std::size_t>(fan)];
    c.curve = c.fan.curves[static_cast<std::size_t>(state)];
    c.drive = {speed, static_cast<int>(series)};
    c.duct = duct;
    c.limits = limits;
    c.demand = demand;
    c.check = Fan::CheckFan(c.curve, c.drive, duct, demand, limits);
    // The selection table compares every fan of the library on the same duct and demand,
    // independently of the fan chosen.
    c.selection = Fan::Selection(m_fans, duct, demand, limits);
    const Fan::Duty& d = c.check.duty;
    // A duty figure is shown only when the duty was found and the value exists; otherwise its box
    // is emptied.
    const auto show = [this, &d](std::string_view field, std::optional<double> value, int decimals) {
        write(field, d.found && value ? Rounded(*value, decimals) : std::string());
    };
    show(kDutyVolume, d.volume, 0);
    show(kDutyPressure, d.pressure, 0);
    show(kFaceVolume, d.faceVolume, 0);
    show(kMargin, d.margin, 1);
    show(kShaftPower, d.power, 1);
    show(kEfficiency, d.efficiency, 1);
    show(kDuctVelocity, d.velocity, 1);
    // The reach and the speed for the demand are written whether or not a duty was found, and a
    // missing speed shows a dash.
    write(kReach, Rounded(c.check.reach, 0));
    write(kSpeedForDemand, c.check.speedForDemand ? Rounded(*c.check.speedForDemand, 3) : "—");
    // Resets the conclusion's look, which markFanCheckStale may have greyed.
    setTextColour(kFanConclusion, kBlack);
    setBackground(kFanConclusion, std::nullopt);
    write(kFanConclusion, c.check.conclusion);
    // The check is stored only after every figure is written, so each refusal above leaves
    // m_fanCheck empty.
    m_fanCheck = std::move(c);
    updateView();
}

void VentilationForm::markFanCheckStale() {
    // With no stored check there is nothing to mark, so a refusal's message or a repeated change
    // is left alone. The conclusion keeps its text but is greyed as stale, while the other figures
    // are blanked.
    if (!m_fanCheck) return;
    m_fanCheck.reset();
    for (std::string_view result : kFanResults)
        if (result != kFanConclusion) write(result, {});
    greyStaleVerdict(kFanConclusion);
}

FanChart VentilationForm::fanChart() const {
    FanChart chart;
    if (!m_fanCheck) return chart;
    const FanCheck& c = *m_fanCheck;
    // The suffix that describes how the fan runs: two fans in series at speed 0.9 give "2台串联
    // n=0.9", and a single fan at rated speed adds nothing.
    const std::string running =
        (c.drive.series > 1 ? std::to_string(c.drive.series) + "台串联" : std::string()) +
        (c.drive.speed != 1 ? " n=" + Rounded(c.drive.speed, 3) : std::string());
    double largest = 0;
    // One line per state of the checked fan, all at the checked drive; the line for the chosen
    // state is the one marked true.
    for (const Fan::Curve& curve : c.fan.curves) {
        const Fan::Operating fan(curve, c.drive);
        FanChart::Line line{curve.state + running, {}, curve.state == c.curve.state};
        for (int i = 0; i <= kCurveSamples; ++i) {
            const double q = fan.minVolume() + (fan.maxVolume() - fan.minVolume()) * i / kCurveSamples;
            line.points.emplace_back(q, fan.pressure(q));
        }
        // The largest fan volume over all states sets the volume range of the duct lines.
        largest = std::max(largest, fan.maxVolume());
        chart.fans.push_back(std::move(line));
    }
    const Fan::Operating chosen(c.curve, c.drive);
    for (const double share : kChartLengths) {
        Fan::Duct duct = c.duct;
        duct.length = c.duct.length * share;
        FanChart::Line line{LengthName(duct.length), {}, share == 1};
        for (int i = 0; i <= kCurveSamples; ++i) {
            // Duct lines run from zero to 10% past the largest fan volume: with a largest volume
            // of 2000 m³/min, q goes from 0 to 2200 in steps of about 36.7.
            const double q = largest * 1.1 * i / kCurveSamples;
            line.points.emplace_back(q, duct.pressure(q));
        }
        chart.systems.push_back(std::move(line));
        // Duties are found only for the chosen state, at each of the three lengths, and only the
        // duty at the full length gets a label.
        const Fan::Duty duty = Fan::FindDuty(chosen, duct, c.demand, c.limits);
        if (duty.found)
            chart.duties.push_back({duty.volume, duty.pressure,
                                    share == 1 ? LengthName(duct.length) : std::string(), duty.stable});
    }
    // The volume the fan must deliver: the demand multiplied by the duct's leakage() figure.
    chart.needed = c.demand * c.duct.leakage();
    return chart;
}

void VentilationForm::addFanReport(ReportRecipe& recipe) const {
    const auto say = [&recipe](std::string placeholder, std::string value) {
        recipe.values.push_back({std::move(placeholder), std::move(value)});
    };
    // Without a stored check, the explanation says either that the inputs changed after a check
    // (the conclusion box shows kStaleVerdict) or that no check was made. Every fan table and
    // figure placeholder is then set to empty text.
    if (!m_fanCheck) {
        say("〔风机选型说明〕",
            text(kFanConclusion) == kStaleVerdict
                ? "参数已修改，尚未重新进行风机验算，本计算书不作风机评价；请按“风机验算”后再导出。"
                : "未进行风机验算：在“风机选型”中选择风机后按“风机验算”，计算书即列出风机工作点、"
                  "最大通风长度和风机选型表。");
        for (const char* placeholder :
             {"〔风机工作点表题〕", "〔风机工作点表〕", "〔风机特性曲线图〕", "〔风机特性曲线图题〕",
              "〔风机选型表题〕", "〔风机选型表〕", "〔风机选型表注〕"})
            say(placeholder, "");
        say("〔风机结论〕", "据此选配风机，并按所选风机的特性曲线验算工作点。");
        return;
    }
    const FanCheck& c = *m_fanCheck;
    const Fan::Duty& d = c.check.duty;
    // Describes the drive: speed 0.9 with two fans in series gives "转速为额定的0.9倍，2台串联", and rated
    // speed alone gives "额定转速".
    std::string running = "额定转速";
    if (c.drive.speed != 1) running = "转速为额定的" + Rounded(c.drive.speed, 3) + "倍";
    if (c.drive.series > 1) running += "，" + std::to_string(c.drive.series) + "台串联";
    say("〔风机选型说明〕",
        "拟选风机：" + FanLabel(c.fan) + (c.fan.model.empty() ? "" : "，型号" + c.fan.model) + "，运行状态“" +
            c.curve.state + "”，" + running +
            "。风机特性曲线按所录入的数据点单调插值，不外推；风管特性曲线按本计算书第4.3、4.4节的漏风系数、"
            "摩擦阻力和局部阻力（摩擦阻力的12%，为本程序的取值）计算，二者交点即风机工作点。风管风速限值" +
            Rounded(c.limits.velocity, 1) + "m/s" +
            (c.limits.ductRating ? "，风管额定承压" + Rounded(*c.limits.ductRating, 0) + "Pa"
                                 : "，未校核风管承压") +
            "。");
    // The same rule as show in pressFanCheck, but a missing value gives a dash instead of an empty
    // cell.
    const auto figure = [&d](std::optional<double> value, int decimals) {
        return d.found && value ? Rounded(*value, decimals) : std::string("—");
    };
    std::vector<std::vector<std::string>> rows = {
        {"工作点风量", "m³/min", figure(d.volume, 0)},
        {"工作点全压", "Pa", figure(d.pressure, 0)},
        {"工作面风量", "m³/min", figure(d.faceVolume, 0)},
        {"需风量Q" + ooxml::Subscript("需"), "m³/min", Rounded(c.demand, 0)},
        {"风量富余", "%", figure(d.margin, 1)},
        {"风机轴功率", "kW", figure(d.power, 1)},
        {"风机效率", "%", figure(d.efficiency, 1)},
        {"风管风速", "m/s", figure(d.velocity, 1)},
        {"最大通风长度", "m", Rounded(c.check.reach, 0)},
        {"满足需风量的转速比", "—", c.check.speedForDemand ? Rounded(*c.check.speedForDemand, 3) : "—"},
    };
    // Warnings are joined with "；", and the row says "无" when there are none.
    std::string warnings;
    for (const std::string& warning : d.warnings)
        warnings += (warnings.empty() ? "" : "；") + warning;
    rows.push_back({"警告", "—", warnings.empty() ? "无" : warnings});
    ReportTable duty{"〔风机工作点表〕", ReportTableOf({"项目", "单位", "数值"}, std::move(rows))};
    duty.table.columnWidthsCm = {4.5, 2.5, 8.25};
    recipe.tables.push_back(std::move(duty));

    std::vector<std::vector<std::string>> choices;
    // One row per entry of the selection, in its stored order. The duty column joins volume and
    // pressure with " / ", or shows a dash when no duty was found.
    for (const Fan::Choice& choice : c.selection) {
        const Fan::Duty& e = choice.duty;
        std::string notes;
        for (const std::string& warning : e.warnings)
            notes += (notes.empty() ? "" : "；") + warning;
        const auto value = [&e](std::optional<double> x, int decimals) {
            return e.found && x ? Rounded(*x, decimals) : std::string("—");
        };
        choices.push_back(
            {choice.fan, choice.state, e.found ? Rounded(e.volume, 0) + " / " + Rounded(e.pressure, 0) : "—",
             value(e.margin, 1), value(e.power, 1), Rounded(choice.reach, 0), notes.empty() ? "—" : notes});
    }
    ReportTable selection{"〔风机选型表〕",
                          ReportTableOf({"风机", "状态", "工作点 Q/H（m³/min / Pa）", "富余（%）",
                                         "轴功率（kW）", "最大通风长度（m）", "警告"},
                                        std::move(choices))};
    selection.table.columnWidthsCm = {2.4, 1.4, 2.9, 1.6, 1.8, 2.0, 3.15};
    recipe.tables.push_back(std::move(selection));

    constexpr PictureSize kSize{15, 9};
    ReportPicture picture{"〔风机特性曲线图〕",
                          {{}, kSize.widthCm, kSize.heightCm, "风机特性曲线与风管特性曲线（工作点）"}};
    // Without a picture service, the picture entry is still added but has no image.
    if (context().pictures) picture.picture.png = context().pictures->fanChart(fanChart(), kSize);
    recipe.pictures.push_back(std::move(picture));
    say("〔风机工作点表题〕", "表3  风机工作点");
    say("〔风机特性曲线图题〕", "图1  风机特性曲线与风管特性曲线（圆点为工作点，粗线为所选状态和通风长度）");
    say("〔风机选型表题〕", "表4  风机选型表");
    say("〔风机选型表注〕",
        "注：选型表列出风机库中每台风机的每个运行状态在额定转速、单台运行时的工作点，按风量富余从大到小排列；"
        "最大通风长度为工作面仍能得到需风量Q" +
            ooxml::Subscript("需") + "的最大风管长度。风机特性曲线来自风机库，应与厂家样本核对。");
    say("〔风机结论〕", "拟选风机" + c.fan.name + "（" + c.curve.state + "）验算" + c.check.conclusion);
}
