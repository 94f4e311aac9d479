#include "test_windows.h"
#include "ui/bar_chart.h"
#include "ui/number_field.h"
#include "ui/period_window.h"
#include "ui/reference_windows.h"
#include "ui/result_field.h"
#include "ui/start_window.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace PeriodCalculator;

namespace {

class PeriodWindowTest : public WindowTest<PeriodWindow> {
protected:
    QLineEdit* field(std::string_view family, int row) const {
        return control<QLineEdit>(Field(family, row));
    }
    QPushButton* calculate() const { return control<QPushButton>("按钮1"); }
    BarChart* chart() const { return control<BarChart>("柱状图控件1"); }

    void typeRow(int row, const char* length, const char* advance, const char* time) {
        QTest::keyClicks(field(kLength, row), length);
        QTest::keyClicks(field(kAdvance, row), advance);
        QTest::keyClicks(field(kCycleTime, row), time);
    }
};

TEST_F(PeriodWindowTest, OpensWithTheRowGridEmptyListsAndNoChart) {
    EXPECT_EQ(window->windowTitle(), "隧道进尺及工期计算 — 隧道钻爆法施工计算 V1.0.2");
    EXPECT_EQ(calculate()->text(), "计算");
    EXPECT_TRUE(chart()->isHidden());
    EXPECT_EQ(chart()->geometry(), QRect(13, 300, 823, 344));
    // A member of each kind of family, the totals row among them, in its group.
    const struct {
        std::string_view family;
        int row;
        const char* group;
        QRect geometry;
    } cases[] = {
        {kRockClass, 5, "分组框1", {15, 186, 91, 20}},      {kLength, 3, "分组框1", {120, 131, 114, 24}},
        {kCycleTime, 0, "分组框1", {328, 50, 61, 24}},      {kDailyCycles, 3, "分组框2", {139, 126, 61, 24}},
        {kMonthlyAdvance, 4, "分组框3", {73, 153, 61, 24}}, {kDays, 5, "分组框4", {14, 183, 61, 24}},
        {kDays, 6, "分组框4", {16, 230, 61, 24}},           {kYears, 6, "分组框4", {164, 230, 61, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Field(c.family, c.row));
        QWidget* widget = control<QWidget>(Field(c.family, c.row));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->parentWidget()->objectName(), c.group);
    }
    for (int row = 0; row < kRows; ++row) {
        auto* list = control<QComboBox>(Field(kRockClass, row));
        EXPECT_EQ(list->count(), 7);
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->itemText(6), "Ⅵ级围岩");
    }
    EXPECT_NE(qobject_cast<NumberField*>(field(kAdvance, 2)), nullptr);
    EXPECT_NE(qobject_cast<ResultField*>(field(kMonths, 6)), nullptr);
    EXPECT_EQ(control<QLineEdit>(kTotalCycles)->palette().color(QPalette::Base), QColor(192, 192, 192));
}

TEST_F(PeriodWindowTest, APressRightAfterOpeningShowsTheChartWithZeros) {
    QTest::mouseClick(calculate(), Qt::LeftButton);
    EXPECT_FALSE(chart()->isHidden());
    EXPECT_EQ(calculate()->text(), "计算");
    const ChartModel& model = window->form().chart();
    ASSERT_EQ(model.seriesCount(), 3);
    ASSERT_EQ(model.pointCount(), 6);
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(model.value(s, p), 0.0) << s << " " << p;
    EXPECT_EQ(field(kDays, 6)->text(), "");
}

TEST_F(PeriodWindowTest, TypingMarksTheSheetAndPressingRecalculates) {
    typeRow(0, "100", "2", "8");
    EXPECT_EQ(calculate()->text(), "参数录入成功,开始计算");
    typeRow(1, "100", "2.5", "7");
    QTest::mouseClick(calculate(), Qt::LeftButton);
    EXPECT_EQ(calculate()->text(), "计算");
    EXPECT_EQ(field(kMonthlyCycles, 1)->text(), "102.86");
    EXPECT_EQ(field(kDailyAdvance, 1)->text(), "8.58");
    EXPECT_EQ(control<QLineEdit>(kTotalLength)->text(), "200m");
    EXPECT_EQ(control<QLineEdit>(kTotalCycles)->text(), "90循环");
    EXPECT_EQ(field(kDays, 6)->text(), "28天");
    EXPECT_EQ(field(kMonths, 6)->text(), "0.95月");

    // A later edit in another row marks the sheet again, and the next press takes it in.
    QTest::keyClicks(field(kLength, 4), "50");
    QTest::keyClicks(field(kAdvance, 4), "1");
    QTest::keyClicks(field(kCycleTime, 4), "24");
    EXPECT_EQ(calculate()->text(), "参数录入成功,开始计算");
    QTest::mouseClick(calculate(), Qt::LeftButton);
    EXPECT_EQ(calculate()->text(), "计算");
    EXPECT_EQ(field(kDays, 4)->text(), "50");
    EXPECT_EQ(control<QLineEdit>(kTotalCycles)->text(), "140循环");
    EXPECT_EQ(window->form().chart().value(1, 4), 50.0);
}

TEST_F(PeriodWindowTest, TypingALetterChangesNothing) {
    QTest::keyClicks(field(kLength, 2), "a");
    EXPECT_EQ(field(kLength, 2)->text(), "");
    EXPECT_EQ(calculate()->text(), "计算");
    QTest::keyClicks(field(kLength, 2), "12");
    QTest::mouseClick(calculate(), Qt::LeftButton);
    QTest::keyClicks(field(kLength, 2), "m");
    EXPECT_EQ(field(kLength, 2)->text(), "12");
    EXPECT_EQ(calculate()->text(), "计算");
}

// Digits choose the class by its number, a letter after "4" the Ⅳ subclass, and Tab goes on to the length.
TEST_F(PeriodWindowTest, TypingANumberIntoARockClassListChoosesTheClass) {
    auto* rock = control<QComboBox>(Field(kRockClass, 1));
    rock->setFocus();
    QTest::keyClicks(rock, "5");
    EXPECT_EQ(window->form().selection(Field(kRockClass, 1)), 5);
    EXPECT_EQ(rock->currentText(), "Ⅴ级围岩");
    QTest::keyClicks(rock, "4b");
    EXPECT_EQ(window->form().selection(Field(kRockClass, 1)), 3);
    QTest::keyClicks(rock, "2");
    EXPECT_EQ(window->form().selection(Field(kRockClass, 1)), 3);
    QTest::keyClick(rock, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field(kLength, 1));
}

TEST_F(PeriodWindowTest, ReferenceButtonsOpenTheirTables) {
    QTest::mouseClick(control<QPushButton>("按钮2"), Qt::LeftButton);
    QWidget* cycleTimes = windows.find<CycleTimeTableWindow>();
    ASSERT_NE(cycleTimes, nullptr);
    EXPECT_EQ(cycleTimes->windowTitle(), "隧道循环时间参考表");
    EXPECT_EQ(windows.find<AdvanceTableWindow>(), nullptr);
    QTest::mouseClick(control<QPushButton>("按钮3"), Qt::LeftButton);
    QWidget* advances = windows.find<AdvanceTableWindow>();
    ASSERT_NE(advances, nullptr);
    EXPECT_EQ(advances->windowTitle(), "进尺参考表");
    EXPECT_FALSE(advances->isModal());
    EXPECT_EQ(calculate()->text(), "计算");
}

TEST_F(PeriodWindowTest, TheExportButtonExportsTheReport) {
    // The test's program directory has no templates.
    QTest::mouseClick(control<QPushButton>("按钮4"), Qt::LeftButton);
    ASSERT_EQ(services.messages.shown().size(), 1u);
    EXPECT_EQ(services.messages.shown()[0].caption, "点击确认关闭");
}

// A bar of one colour in a picture of the chart: its columns, its top and bottom rows, and into how many
// pieces a break mark cuts it down its middle column.
struct Bar {
    int left = 0, right = 0, top = 0, bottom = 0, pieces = 0;
    int height() const { return bottom - top + 1; }
};

std::vector<Bar> Bars(const QImage& image, QColor colour) {
    std::vector<Bar> bars;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        // The runs of the colour down this column; the bar is the longest one with the pieces a break mark
        // a few pixels above it cut off. The legend's swatches are a few pixels high and far above.
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour) {
                if (runs.empty() || runs.back().second != y - 1) runs.push_back({y, y});
                runs.back().second = y;
            }
        const auto longest = std::ranges::max_element(
            runs, {}, [](const std::pair<int, int>& r) { return r.second - r.first; });
        const bool bar = longest != runs.end() && longest->second - longest->first > 20;
        if (bar && !inBar) bars.push_back({x, x, longest->first, longest->second, 1});
        if (bar) {
            int top = longest->first, pieces = 1;
            for (auto above = longest; above != runs.begin() && top - std::prev(above)->second <= 12;) {
                --above;
                top = above->first;
                ++pieces;
            }
            Bar& b = bars.back();
            b.right = x;
            b.bottom = std::max(b.bottom, longest->second);
            b.top = std::min(b.top, top);
            b.pieces = std::max(b.pieces, pieces);
        }
        inBar = bar;
    }
    return bars;
}

// Text drawn just above a bar: dark pixels within its columns in the rows above its top.
bool LabelledAbove(const QImage& image, const Bar& bar, int rows) {
    for (int y = std::max(0, bar.top - rows); y < bar.top; ++y)
        for (int x = bar.left; x <= bar.right; ++x)
            if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
}

TEST_F(PeriodWindowTest, TheChartPaintsBarsToScaleLabelsThemAndBreaksThoseBeyondIt) {
    // Row 0: 2,000 cycles, days and metres, above the scale maximum of 1,500; row 2: 750 of each, half of
    // it; row 4: exactly 1,500, at the top and not beyond.
    typeRow(0, "2000", "1", "24");
    typeRow(2, "750", "1", "24");
    typeRow(4, "1500", "1", "24");
    QTest::mouseClick(calculate(), Qt::LeftButton);
    ASSERT_EQ(window->form().chart().value(1, 0), 2000.0);
    ASSERT_EQ(window->form().chart().scaleMaximum(), 1500);
    // The program's fonts are sized in pixels; the chart scales its title and labels from them quietly.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
        });
    const QImage image = chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    std::set<int> tops;
    for (const QColor colour : {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 255, 0)}) {
        SCOPED_TRACE(colour.name().toStdString());
        const std::vector<Bar> bars = Bars(image, colour);
        ASSERT_EQ(bars.size(), 3u);
        EXPECT_NEAR(bars[1].height() * 2, bars[0].height(), 3);
        EXPECT_EQ(bars[2].height(), bars[0].height());
        // Only the bar beyond the scale is cut by a break mark, so it is not read as 1,500.
        EXPECT_GE(bars[0].pieces, 2);
        EXPECT_EQ(bars[1].pieces, 1);
        EXPECT_EQ(bars[2].pieces, 1);
        for (const Bar& bar : bars)
            EXPECT_TRUE(LabelledAbove(image, bar, 12)) << bar.left;
        tops.insert(bars[0].top);
    }
    // The bars above the scale all stop at the top of the plot area, one height for every series.
    EXPECT_EQ(tops.size(), 1u);
    EXPECT_GT(Bars(image, QColor(0, 0, 255))[0].height(), chart()->height() / 2);
}

TEST_F(PeriodWindowTest, TheStartWindowOpensItByButtonAndMenu) {
    windows.closeAll();
    FlushDeletes();
    StartWindow start(windows);
    start.findChild<QPushButton*>(QStringLiteral("按钮4"))->click();
    PeriodWindow* opened = windows.find<PeriodWindow>();
    ASSERT_NE(opened, nullptr);
    const QList<QAction*> actions = start.menuBar()->findChildren<QAction*>();
    const auto item = std::ranges::find(actions, QStringLiteral("隧道进尺参数计算"), &QAction::text);
    ASSERT_NE(item, actions.end());
    (*item)->trigger();
    EXPECT_EQ(windows.find<PeriodWindow>(), opened);
    EXPECT_FALSE(opened->isModal());
}

} // namespace
