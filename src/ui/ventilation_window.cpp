/*
 * Builds the ventilation calculator window from a constant table of placed controls, then adjusts
 * its labels: all black, the hints grey and a pixel smaller, and every label fitted to its text
 * after those font changes. The larger results get a bigger font, Tab follows a fixed order, and
 * each button forwards its press to the form or opens the fan library dialog. A fan chart and a
 * read-only selection table are placed in the fan group. On every refresh the chart is repainted
 * and the table is rebuilt row by row from the form's latest fan check, or emptied when there is
 * none.
 */
#include "ui/ventilation_window.h"

#include "paint/qt_types.h"
#include "ui/appearance.h"
#include "ui/fan_chart.h"
#include "ui/fan_library_dialog.h"
#include "ui/product.h"
#include "ui/text_fit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

using namespace VentilationCalculator;
using V = VentilationForm;

namespace {
// Short aliases for the control kinds keep each row of the control table on one line.
constexpr auto G = Control::Group;
constexpr auto L = Control::Label;
constexpr auto F = Control::Field;
constexpr auto B = Control::Button;

// The group names serve twice: as the object name of each group control and as the parent named by
// every control inside it, so a row and its group must use the same constant.
constexpr std::string_view kInputGroup = "分组框2";
constexpr std::string_view kDemandGroup = "分组框3";
constexpr std::string_view kSupplyGroup = "分组框6";
constexpr std::string_view kMachineGroup = "分组框4";
constexpr std::string_view kTruckGroup = "分组框5";
constexpr std::string_view kPressureGroup = "分组框7";
constexpr std::string_view kFanGroup = "分组框8";
// In fan group coordinates, below the conclusion box, which ends at 262 + 66 = 328. The chart runs
// from 332 to 494 and the table from 498 to 596, inside the group's 604 px height.
constexpr Place kFanChartPlace{8, 332, 460, 162};
constexpr Place kSelectionPlace{8, 498, 460, 98};

// Within each group the controls are listed from top to bottom, as the window was drawn; some moved a few
// pixels since, so that no text runs into a field and the long results (P, S) show all 13 digits.
constexpr LayoutItem kControls[] = {
    {G, kInputGroup, {16, 16, 432, 264}, "参数录入"},
    {G, kDemandGroup, {464, 16, 377, 208}, "需风量计算"},
    {G, kSupplyGroup, {465, 232, 376, 120}, "供风量计算"},
    {G, kMachineGroup, {16, 286, 432, 274}, "洞内主要燃机设备功率和计算"},
    {G, kPressureGroup, {464, 359, 377, 160}, "风压计算"},
    {B, "按钮4", {584, 536, 152, 32}, "制作通风方案"},

    {F, kSpecificCharge, {338, 20, 74, 24}, {}, kInputGroup},
    {F, kArea, {130, 22, 74, 24}, {}, kInputGroup},
    {L, "标签6", {224, 22, 113, 28}, "隧道每立方米所需炸药量（kg/m3）", kInputGroup},
    {L, "标签4", {16, 27, 114, 24}, "隧道开挖面积（m2）", kInputGroup},
    {L, "标签31", {224, 47, 203, 24}, "隧道爆破参数取一般0.6-2.2kg/m3", kInputGroup},
    {F, kAdvance, {130, 50, 74, 24}, {}, kInputGroup},
    {L, "标签5", {16, 54, 114, 24}, "隧道开挖进尺（m）", kInputGroup},
    {F, kMinimumSpeed, {338, 63, 74, 24}, {}, kInputGroup},
    {L, "标签7", {224, 62, 108, 21}, "允许最低风速 m/s", kInputGroup},
    {L, "标签8", {224, 77, 83, 22}, "查表为0.15m/s", kInputGroup},
    {F, kPersons, {130, 77, 74, 24}, {}, kInputGroup},
    {L, "标签1", {16, 83, 114, 19}, "最大作业人数（人）", kInputGroup},
    {F, kClearingTime, {338, 91, 74, 24}, {}, kInputGroup},
    {L, "标签9", {224, 96, 108, 35}, "爆破后通风排烟时间（min）", kInputGroup},
    {F, kDuctLength, {130, 108, 74, 24}, {}, kInputGroup},
    {L, "标签32", {16, 116, 102, 24}, "隧道通风长度（m）", kInputGroup},
    {F, kSmokeLength, {338, 123, 74, 24}, {}, kInputGroup},
    {L, "标签19", {225, 128, 118, 18}, "炮烟扩散长度L0（m）", kInputGroup},
    {F, kReserveFactor, {130, 142, 74, 24}, {}, kInputGroup},
    {L, "标签17", {16, 143, 114, 24}, "风量备用系数K", kInputGroup},
    {L, "标签20", {224, 144, 96, 12}, "一般取100~200m", kInputGroup},
    {L, "标签18", {32, 158, 71, 14}, "一般取1.15", kInputGroup},
    {L, "标签39", {224, 162, 102, 24}, "选定风筒直径（m）", kInputGroup},
    {F, kDuctDiameter, {338, 163, 74, 24}, {}, kInputGroup},
    {L, "标签40", {224, 177, 96, 12}, "一般取1.2~1.8m", kInputGroup},
    {L, "标签2", {16, 178, 112, 28}, "每人每分钟所需新鲜空气（m3/min）", kInputGroup},
    {F, kAirPerPerson, {130, 192, 74, 24}, {}, kInputGroup},
    {L, "标签3", {8, 205, 119, 14}, "规定不小于3-4m3/min", kInputGroup},

    {F, kExcavators, {349, 16, 70, 24}, {}, kMachineGroup},
    {F, kExcavatorPower, {99, 18, 80, 24}, {}, kMachineGroup},
    {L, "标签21", {8, 20, 80, 28}, "挖掘机单机功率（KW）", kMachineGroup},
    {L, "标签15", {224, 26, 103, 19}, "挖掘机数量（辆）", kMachineGroup},
    {F, kLoaders, {349, 45, 70, 24}, {}, kMachineGroup},
    {F, kLoaderPower, {99, 46, 80, 24}, {}, kMachineGroup},
    {L, "标签22", {8, 48, 80, 28}, "装载机单机功率（KW）", kMachineGroup},
    {L, "标签16", {226, 52, 98, 28}, "装载机数量（辆）", kMachineGroup},
    {G, kTruckGroup, {0, 72, 434, 63}, {}, kMachineGroup},
    {F, kLoadedTrucks, {349, 10, 70, 24}, {}, kTruckGroup},
    {L, "标签29", {222, 15, 109, 18}, "渣车重载数量（辆）", kTruckGroup},
    {F, kTruckPower, {99, 21, 80, 24}, {}, kTruckGroup},
    {L, "标签23", {8, 23, 80, 28}, "渣车装机功率（KW）", kTruckGroup},
    {F, kEmptyTrucks, {349, 34, 70, 24}, {}, kTruckGroup},
    {L, "标签30", {222, 35, 111, 15}, "渣车空载数量（辆）", kTruckGroup},
    {F, kOtherMachines, {349, 144, 70, 24}, {}, kMachineGroup},
    {F, kOtherPower, {99, 145, 80, 24}, {}, kMachineGroup},
    {L, "标签27", {11, 149, 88, 22}, "其它设备（KW）", kMachineGroup},
    {L, "标签28", {222, 149, 109, 28}, "其它设备数量（辆）", kMachineGroup},
    {F, kLoadedRate, {99, 170, 80, 24}, {}, kMachineGroup},
    {L, "标签24", {11, 174, 65, 20}, "重车负荷率", kMachineGroup},
    {F, kPowerTotal, {349, 183, 70, 24}, {}, kMachineGroup},
    {L, "标签14", {222, 186, 108, 24}, "高峰期需要的内燃机械总功率（KW）", kMachineGroup},
    {F, kEmptyRate, {99, 196, 80, 24}, {}, kMachineGroup},
    {L, "标签25", {11, 200, 65, 20}, "空车负荷率", kMachineGroup},
    {B, "按钮2", {293, 218, 104, 32}, "计算总功率", kMachineGroup},
    {F, kUtilisation, {99, 221, 80, 24}, {}, kMachineGroup},
    {L, "标签26", {11, 225, 65, 20}, "设备利用率", kMachineGroup},

    {L, "标签10", {8, 16, 152, 24}, "①按洞内同时工作的最多人数计算 Q1(m3/min)", kDemandGroup},
    {F, kByPersons, {168, 16, 96, 24}, {}, kDemandGroup},
    {F, kBySpeed, {168, 46, 96, 24}, {}, kDemandGroup},
    {L, "标签11", {8, 48, 152, 24}, "②按允许最低平均风速计算 Q2(m3/min)", kDemandGroup},
    {F, kBySmoke, {168, 76, 96, 24}, {}, kDemandGroup},
    {L, "标签12", {11, 77, 121, 24}, "③按排除炮烟计算Q3 \n    (m3/min)", kDemandGroup},
    {L, "标签13", {8, 104, 152, 39}, "④按稀释内燃机废气的所需要空气量计算Q4(m3/min)", kDemandGroup},
    {F, kByExhaust, {168, 106, 96, 24}, {}, kDemandGroup},
    {L, "标签37", {32, 146, 136, 19}, "①~④取最大需风量Q需", kDemandGroup},
    {F, kDemand, {40, 164, 190, 34}, {}, kDemandGroup},
    {B, "按钮1", {283, 163, 72, 32}, "需求量计算", kDemandGroup},
    {L, "标签38", {234, 174, 46, 24}, "m3/min", kDemandGroup},

    {F, kLeakageRate, {104, 13, 74, 24}, {}, kSupplyGroup},
    {L, "标签33", {10, 20, 88, 21}, "风管百米漏风率", kSupplyGroup},
    {L, "标签36", {192, 26, 157, 25}, "洞口风机供风量Q供 (m3/min)", kSupplyGroup},
    {L, "标签34", {10, 36, 128, 12}, "国内风管取值1.5%~2.5%", kSupplyGroup},
    {F, kFanSupply, {192, 44, 168, 58}, {}, kSupplyGroup},
    {F, kLeakageCoefficient, {86, 52, 100, 24}, {}, kSupplyGroup},
    {L, "标签35", {10, 57, 76, 21}, "风管漏风系数", kSupplyGroup},
    {F, kDuctSection, {86, 82, 100, 25}, {}, kSupplyGroup},
    {L, "标签41", {8, 85, 76, 29}, "风管截面积S（m2）", kSupplyGroup},

    {F, kFriction, {103, 23, 74, 25}, {}, kPressureGroup},
    {L, "标签44", {9, 27, 87, 25}, "风管摩擦力h摩 (Pa)", kPressureGroup},
    {L, "标签45", {192, 34, 97, 21}, "通风总风压 (Pa)", kPressureGroup},
    {F, kTotalPressure, {193, 53, 168, 52}, {}, kPressureGroup},
    {F, kLocalLoss, {103, 66, 74, 25}, {}, kPressureGroup},
    {L, "标签42", {8, 72, 89, 25}, "局部压力损失 (Pa)", kPressureGroup},
    {F, kOtherLoss, {103, 100, 74, 25}, {}, kPressureGroup},
    {L, "标签46", {8, 106, 89, 25}, "其他压力损失 (Pa)", kPressureGroup},
    {B, "按钮3", {264, 121, 97, 33}, "风压计算", kPressureGroup},

    // 风机选型, to the right of the calculation: the fan, how it runs, its duty point, reach and conclusion,
    // the chart of its curves against the duct's, and every fan of the library.
    {G, kFanGroup, {856, 16, 476, 604}, "风机选型"},
    {L, "标签61", {8, 25, 36, 20}, "风机", kFanGroup},
    {Control::List, V::kFanList, {44, 22, 196, 24}, {}, kFanGroup},
    {L, "标签62", {248, 25, 36, 20}, "状态", kFanGroup},
    {Control::List, V::kStateList, {284, 22, 96, 24}, {}, kFanGroup},
    {B, "按钮5", {388, 20, 80, 28}, "风机库…", kFanGroup},
    {L, "标签63", {8, 57, 48, 20}, "转速比", kFanGroup},
    {F, V::kSpeed, {56, 54, 50, 24}, {}, kFanGroup},
    {L, "标签64", {114, 57, 60, 20}, "串联台数", kFanGroup},
    {F, V::kSeries, {174, 54, 36, 24}, {}, kFanGroup},
    {L, "标签65", {218, 57, 96, 20}, "风速限值（m/s）", kFanGroup},
    {F, V::kVelocityLimit, {314, 54, 44, 24}, {}, kFanGroup},
    {L, "标签66", {364, 50, 52, 32}, "风管承压（Pa）", kFanGroup},
    {F, V::kDuctRating, {418, 54, 50, 24}, {}, kFanGroup},
    {B, "按钮6", {8, 86, 100, 30}, "风机验算", kFanGroup},
    {L,
     "标签67",
     {116, 86, 352, 30},
     "风管承压留空则不校核；转速比为实际转速与曲线转速之比（变频调速）",
     kFanGroup},
    {L, "标签68", {8, 124, 120, 20}, "工作点风量（m3/min）", kFanGroup},
    {F, V::kDutyVolume, {130, 122, 90, 24}, {}, kFanGroup},
    {L, "标签69", {240, 124, 130, 20}, "工作点全压（Pa）", kFanGroup},
    {F, V::kDutyPressure, {378, 122, 90, 24}, {}, kFanGroup},
    {L, "标签70", {8, 152, 120, 20}, "工作面风量（m3/min）", kFanGroup},
    {F, V::kFaceVolume, {130, 150, 90, 24}, {}, kFanGroup},
    {L, "标签71", {240, 152, 130, 20}, "风量富余（%）", kFanGroup},
    {F, V::kMargin, {378, 150, 90, 24}, {}, kFanGroup},
    {L, "标签72", {8, 180, 120, 20}, "轴功率（kW）", kFanGroup},
    {F, V::kShaftPower, {130, 178, 90, 24}, {}, kFanGroup},
    {L, "标签73", {240, 180, 130, 20}, "风机效率（%）", kFanGroup},
    {F, V::kEfficiency, {378, 178, 90, 24}, {}, kFanGroup},
    {L, "标签74", {8, 208, 120, 20}, "风管风速（m/s）", kFanGroup},
    {F, V::kDuctVelocity, {130, 206, 90, 24}, {}, kFanGroup},
    {L, "标签75", {240, 208, 130, 20}, "最大通风长度（m）", kFanGroup},
    {F, V::kReach, {378, 206, 90, 24}, {}, kFanGroup},
    {L, "标签76", {8, 236, 220, 20}, "满足需风量的转速比（变频调速）", kFanGroup},
    {F, V::kSpeedForDemand, {240, 234, 90, 24}, {}, kFanGroup},
    {Control::Box, V::kFanConclusion, {8, 262, 460, 66}, {}, kFanGroup},
};

// The table's column count is taken from this array, and the column loop indexes kSelectionWidths
// with the same index, so both arrays must keep seven entries in the same order as the cells built
// on refresh.
constexpr const char* kSelectionHeaders[] = {"风机",     "状态",      "工作点Q/H", "富余%",
                                             "轴功率kW", "最大长度m", "警告"};
// These sum to 458 px, 2 px short of the table's 460 px width; the last column is stretched, so
// the warnings take whatever room remains.
constexpr int kSelectionWidths[] = {96, 44, 90, 48, 58, 62, 60};

// Explanations beside the inputs, drawn in grey; every other label is black.
constexpr std::string_view kHints[] = {"标签31", "标签8", "标签20", "标签18",
                                       "标签40", "标签3", "标签34", "标签67"};
// The hints share the grey used for hints elsewhere, so changing the shared colour changes them
// all together.
constexpr Colour kHintColour = kGrey;

// Tab follows the work: the inputs group by group, down the left column and then the right one (machine by
// machine below), each calculation button after the inputs it needs, the report last.
constexpr std::string_view kTabOrder[] = {
    kArea,           kAdvance,       kPersons,      kDuctLength,  kReserveFactor,    kAirPerPerson,
    kSpecificCharge, kMinimumSpeed,  kClearingTime, kSmokeLength, kDuctDiameter,     kExcavatorPower,
    kExcavators,     kLoaderPower,   kLoaders,      kTruckPower,  kLoadedTrucks,     kEmptyTrucks,
    kOtherPower,     kOtherMachines, kLoadedRate,   kEmptyRate,   kUtilisation,      "按钮2",
    "按钮1",         kLeakageRate,   kOtherLoss,    "按钮3",      "按钮4",           V::kFanList,
    V::kStateList,   "按钮5",        V::kSpeed,     V::kSeries,   V::kVelocityLimit, V::kDuctRating,
    "按钮6"};

// Labels draw their text in the WindowText role, so only that role is changed. The palette is
// copied, edited and set back, leaving its other roles as they were.
void SetTextColour(QWidget& widget, Colour colour) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, ToQColor(colour));
    widget.setPalette(colours);
}
} // namespace

VentilationWindow::VentilationWindow(WindowManager& windows) : CalculatorWindow(windows) {
    setWindowTitle(ToQString(WindowTitle("隧道施工通风计算")));
    // The table lists every group before the controls placed in it, including the truck group
    // nested inside the machine group.
    layout().add(kControls);

    // Every label is painted black first, so the hint loop below only has to override the hints;
    // reversing the two loops would leave the hints black.
    for (QLabel* label : layout().root()->findChildren<QLabel*>())
        SetTextColour(*label, kBlack);
    for (std::string_view hint : kHints) {
        auto* label = layout().get<QLabel>(hint);
        SetTextColour(*label, kHintColour);
        // A pixel smaller, like the hints of the other windows, so that each keeps to the room beside its
        // field.
        label->setFont(UiFont(11));
    }
    // Fitting comes after the colour and font changes because FitLabel measures with the label's
    // current font metrics. The hints must already carry their 11 px font to be measured as they
    // will be drawn, and fitting also raises each label above the fields.
    for (QLabel* label : layout().root()->findChildren<QLabel*>())
        FitLabel(*label);
    // The larger font goes only to the fields the form lists as large results; the earlier label
    // fitting never measures fields, so this order has no effect on it.
    for (std::string_view large : VentilationForm::kLargeResults)
        layout().get<QLineEdit>(large)->setFont(UiFont(14));
    setTabOrder(kTabOrder);

    // Each button is looked up by the name its row gives it in the control table. The calculations
    // live in the form, and the window only forwards each press.
    binding().onClick(layout().get<QPushButton>("按钮2"), [this] { form().pressMachinePower(); });
    binding().onClick(layout().get<QPushButton>("按钮1"), [this] { form().pressDemand(); });
    binding().onClick(layout().get<QPushButton>("按钮3"), [this] { form().pressPressure(); });
    binding().onClick(layout().get<QPushButton>("按钮4"), [this] { form().exportReport(); });
    // The library dialog is built anew on each click and runs modally, with this window as parent.
    // exec blocks until it is closed, after which the dialog goes out of scope.
    binding().onClick(layout().get<QPushButton>("按钮5"), [this] {
        FanLibraryDialog dialog(form(), this);
        dialog.exec();
    });
    binding().onClick(layout().get<QPushButton>("按钮6"), [this] { form().pressFanCheck(); });

    // The chart is given the form to draw from and is placed in the fan group by name, like the
    // table-made controls.
    auto* chart = new FanChartView(form(), nullptr);
    layout().place(chart, "图_风机特性曲线", kFanChartPlace, kFanGroup);
    // The table starts with no rows and one column per header; rows are created only on refresh.
    auto* selection = new QTableWidget(0, static_cast<int>(std::size(kSelectionHeaders)));
    layout().place(selection, "表格_风机选型", kSelectionPlace, kFanGroup);
    // Header items and widths are set per column, indexed by the same c into both arrays.
    for (int c = 0; c < selection->columnCount(); ++c) {
        selection->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kSelectionHeaders[c])));
        selection->setColumnWidth(c, kSelectionWidths[c]);
    }
    selection->verticalHeader()->setVisible(false);
    // Rows are fixed at 20 px, so more fans fit the table's 98 px height before a scroll bar
    // appears.
    selection->verticalHeader()->setDefaultSectionSize(20);
    selection->horizontalHeader()->setStretchLastSection(true);
    // No cell can be edited; the table only reports the fan check.
    selection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    selection->setFocusPolicy(Qt::ClickFocus); // read only, like the results: Tab passes it by
    // The whole table is rebuilt on every refresh rather than updated in place. Setting the row
    // count drops rows left over from a longer earlier list, and setItem replaces and deletes any
    // item already in a cell.
    binding().onRefresh([this, chart, selection] {
        chart->update();
        const auto& check = form().fanCheck();
        // The empty vector lives for the whole call, so the choices reference stays valid whether
        // or not a fan check exists. With no check, the row count becomes zero and the table
        // empties.
        const std::vector<Fan::Choice> none;
        const std::vector<Fan::Choice>& choices = check ? check->selection : none;
        selection->setRowCount(static_cast<int>(choices.size()));
        for (std::size_t r = 0; r < choices.size(); ++r) {
            const Fan::Choice& c = choices[r];
            // Every numeric cell of a choice shows a dash when its duty point was not found.
            // Otherwise the value is rounded to the given number of decimals: whole numbers for
            // volume and pressure, one decimal for margin and power.
            const auto number = [&c](double value, int decimals) {
                return c.duty.found ? ToQString(ToText(Round(value, decimals))) : QStringLiteral("—");
            };
            // Warnings are joined with a full-width semicolon and no leading separator, so two
            // warnings a and b give a；b. A choice with none shows a single dash.
            QString warnings;
            for (const std::string& warning : c.duty.warnings)
                warnings += (warnings.isEmpty() ? QString() : QStringLiteral("；")) + ToQString(warning);
            // The cells follow the header order. The duty column joins volume and pressure as
            // volume/pressure, such as 1200/2500, or shows one dash when no duty point was found.
            // Power shows a dash when it is absent even if the duty was found. Reach is always
            // rounded and shown, whether or not a duty point exists.
            const QString cells[] = {ToQString(c.fan),
                                     ToQString(c.state),
                                     c.duty.found ? number(c.duty.volume, 0) + QStringLiteral("/") +
                                                        number(c.duty.pressure, 0)
                                                  : QStringLiteral("—"),
                                     number(c.duty.margin, 1),
                                     c.duty.power ? number(*c.duty.power, 1) : QStringLiteral("—"),
                                     ToQString(ToText(Round(c.reach, 0))),
                                     warnings.isEmpty() ? QStringLiteral("—") : warnings};
            // Each item's tooltip repeats its text, so a cell cut short by its column width can
            // still be read by hovering; the table takes ownership of every item it is given.
            for (int k = 0; k < static_cast<int>(std::size(cells)); ++k) {
                auto* item = new QTableWidgetItem(cells[k]);
                item->setToolTip(cells[k]);
                selection->setItem(static_cast<int>(r), k, item);
            }
        }
    });

    // The fan group ends at 856 + 476 = 1332 px across and 16 + 604 = 620 px down, so this client
    // size leaves 12 px to its right and 17 px below it.
    setClientSize(1344, 637);
}
