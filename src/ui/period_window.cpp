#include "ui/period_window.h"

#include "paint/qt_types.h"
#include "ui/bar_chart.h"
#include "ui/product.h"
#include "ui/reference_windows.h"
#include "ui/text_fit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <deque>
#include <string>
#include <vector>

using namespace PeriodCalculator;

namespace {

// Typing into a rock-class list chooses by the class's number ("3", or "4" then "a" for Ⅳa), as its items
// read "Ⅲ级围岩", where the list's own search would find nothing. Other printable keys do nothing there;
// Tab and the arrows keep their work.
class RockClassKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()) return false;
        auto* box = static_cast<QComboBox*>(watched);
        // A key within a second of the last one in the same list goes on from it.
        const bool goesOn = box == m_box && m_clock.isValid() && m_clock.elapsed() < 1000;
        int index = goesOn ? PeriodForm::RockClassTyped((m_typed + text).toStdString()) : -1;
        m_typed = index >= 0 ? m_typed + text : text;
        if (index < 0) index = PeriodForm::RockClassTyped(text.toStdString());
        m_box = box;
        m_clock.start();
        if (index >= 0 && index != box->currentIndex()) {
            box->setCurrentIndex(index);
            emit box->activated(index);
        }
        return true;
    }

private:
    QComboBox* m_box = nullptr;
    QString m_typed;
    QElapsedTimer m_clock;
};

constexpr LayoutItem kControls[] = {
    {Control::Group, "分组框1", {14, 23, 400, 266}, "参数输入"},
    {Control::Group, "分组框2", {428, 23, 208, 266}, "循环计算2"},
    {Control::Group, "分组框3", {647, 23, 143, 266}, "进尺计算"},
    {Control::Group, "分组框4", {796, 23, 239, 266}, "工期计算"},
    {Control::Button, "按钮1", {894, 536, 141, 34}, "计算"},
    {Control::Button, "按钮4", {894, 616, 141, 34}, "导出"},

    {Control::Label, "标签1", {24, 16, 54, 26}, "围岩等级", "分组框1"},
    // Even at the compact line pitch of FitLabel, two lines of the program's font need more height than
    // these headers had above the first row: they start a little higher, so that the row does not cover
    // their second line.
    {Control::Label, "标签3", {141, 19, 73, 40}, "各类围岩长度（m）", "分组框1"},
    {Control::Label, "标签8", {249, 19, 65, 26}, "每循环进尺（m）", "分组框1"},
    {Control::Label, "标签10", {320, 19, 65, 26}, "每循环用时（h）", "分组框1"},
    {Control::Button, "按钮2", {251, 216, 56, 19}, "进尺长度", "分组框1"},
    {Control::Button, "按钮3", {326, 216, 61, 19}, "循环用时", "分组框1"},
    {Control::Label, "标签14", {14, 239, 124, 17}, "各类围岩总长度（m）", "分组框1"},
    {Control::Field, kTotalLength, {136, 234, 112, 24}, {}, "分组框1"},

    {Control::Label, "标签2", {8, 15, 62, 32}, "循环（次）", "分组框2"},
    {Control::Label, "标签4", {79, 13, 54, 16}, "月循环数", "分组框2"},
    {Control::Label, "标签6", {75, 28, 62, 16}, "按30天/月", "分组框2"},
    {Control::Label, "标签5", {144, 20, 52, 21}, "天循环数", "分组框2"},
    {Control::Label, "标签15", {21, 230, 64, 30}, "总循环数量（循环）", "分组框2"},
    {Control::Field, kTotalCycles, {96, 230, 104, 24}, {}, "分组框2"},

    {Control::Label, "标签7", {8, 20, 65, 21}, "每天进尺(m)", "分组框3"},
    {Control::Label, "标签9", {82, 21, 55, 21}, "月进尺(m)", "分组框3"},

    {Control::Label, "标签11", {18, 19, 55, 21}, "工期(天)", "分组框4"},
    {Control::Label, "标签12", {94, 19, 55, 21}, "工期(月)", "分组框4"},
    {Control::Label, "标签13", {165, 19, 55, 21}, "工期(年)", "分组框4"},
    // Raised a little, like the column headers, so that the totals fields do not cut their lower edge.
    {Control::Label, "标签16", {24, 212, 43, 18}, "总天数", "分组框4"},
    {Control::Label, "标签17", {96, 212, 43, 18}, "总月数", "分组框4"},
    {Control::Label, "标签18", {168, 212, 43, 18}, "总年数", "分组框4"},
};

// A family of row controls: one member per row, sharing left edge, width and height. The duration
// families have a totals member, row 6, two pixels further right.
struct Family {
    std::string_view name;
    std::string_view group;
    Control kind;
    int left;
    int width;
    int height;
    std::array<int, kRows> tops;
    int totalsTop = 0; // 0: no totals member
};

constexpr Family kFamilies[] = {
    {kRockClass, "分组框1", Control::List, 15, 91, 20, {50, 77, 104, 131, 158, 186}},
    {kLength, "分组框1", Control::Field, 120, 114, 24, {50, 77, 104, 131, 158, 186}},
    {kAdvance, "分组框1", Control::Field, 251, 61, 24, {50, 77, 104, 131, 158, 186}},
    {kCycleTime, "分组框1", Control::Field, 328, 61, 24, {50, 77, 104, 131, 158, 186}},
    {kCycles, "分组框2", Control::Field, 8, 61, 24, {45, 72, 99, 127, 155, 185}},
    {kMonthlyCycles, "分组框2", Control::Field, 75, 61, 24, {45, 72, 99, 127, 155, 185}},
    {kDailyCycles, "分组框2", Control::Field, 139, 61, 24, {44, 71, 98, 126, 154, 184}},
    {kDailyAdvance, "分组框3", Control::Field, 9, 61, 24, {44, 71, 98, 125, 153, 182}},
    {kMonthlyAdvance, "分组框3", Control::Field, 73, 61, 24, {44, 71, 98, 125, 153, 182}},
    {kDays, "分组框4", Control::Field, 14, 61, 24, {40, 67, 94, 122, 152, 183}, 230},
    {kMonths, "分组框4", Control::Field, 90, 61, 24, {40, 67, 94, 122, 152, 183}, 230},
    {kYears, "分组框4", Control::Field, 162, 61, 24, {40, 67, 94, 122, 152, 183}, 230},
};

// Row by row, so that the tab key walks along a row before it goes down to the next.
void AddRows(Layout& layout) {
    std::deque<std::string> names; // a deque keeps the names in place for the items' views
    std::vector<LayoutItem> items;
    for (int row = 0; row <= kTotalsRow; ++row)
        for (const Family& family : kFamilies) {
            const bool totals = row == kTotalsRow;
            if (totals && family.totalsTop == 0) continue;
            const Place place{family.left + (totals ? 2 : 0), totals ? family.totalsTop : family.tops[row],
                              family.width, family.height};
            items.push_back(
                {family.kind, names.emplace_back(Field(family.name, row)), place, {}, family.group});
        }
    layout.add(items);
}

// Tab walks the inputs along each row before it goes down to the next, then the buttons.
std::vector<std::string> TabOrder() {
    std::vector<std::string> order;
    for (int row = 0; row < kRows; ++row)
        for (std::string_view family : {kRockClass, kLength, kAdvance, kCycleTime})
            order.push_back(Field(family, row));
    for (std::string_view button : {"按钮2", "按钮3", "按钮1", "按钮4"})
        order.emplace_back(button);
    return order;
}

} // namespace

PeriodWindow::PeriodWindow(WindowManager& windows) : CalculatorWindow(windows) {
    setWindowTitle(ToQString(WindowTitle("隧道进尺及工期计算")));
    layout().add(kControls);
    AddRows(layout());
    auto* keys = new RockClassKeys(this);
    for (int row = 0; row < kRows; ++row)
        layout().get<QComboBox>(Field(kRockClass, row))->installEventFilter(keys);
    for (QLabel* label : layout().root()->findChildren<QLabel*>())
        FitLabel(*label);

    auto* chart = new BarChart;
    chart->setModel(&form().chart());
    layout().place(chart, "柱状图控件1", {13, 300, 823, 344});
    binding().onRefresh([this, chart] {
        chart->setVisible(form().chart().visible());
        chart->update();
    });

    auto* calculate = layout().get<QPushButton>("按钮1");
    binding().onClick(calculate, [this] { form().pressCalculate(); });
    binding().onRefresh([this, calculate] { calculate->setText(ToQString(form().caption())); });
    binding().onClick(layout().get<QPushButton>("按钮4"), [this] { form().exportReport(); });
    // The button under the advance column opens the cycle times, the one under the time column the advances.
    connect(layout().get<QPushButton>("按钮2"), &QPushButton::clicked, this,
            [this] { this->windows().open<CycleTimeTableWindow>(); });
    connect(layout().get<QPushButton>("按钮3"), &QPushButton::clicked, this,
            [this] { this->windows().open<AdvanceTableWindow>(); });

    const std::vector<std::string> order = TabOrder();
    setTabOrder(std::vector<std::string_view>(order.begin(), order.end()));
    setClientSize(1051, 712);
}
