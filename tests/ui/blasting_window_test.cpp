/*
 * Drives BlastingWindow through its controls, which the tests find by the form's object names, and
 * checks opening size and place, field colours, label layout, typing rules and the width toggling
 * between 650 and 1350 as the calculate button is pressed. A local Messages subclass records what
 * the window shows at each message box. The ChartPainting fixture renders a BarChart into an
 * image, collects Qt warnings raised while painting and measures bars by runs of pixels of one
 * colour.
 */
#include "io/report.h"
#include "test_windows.h"
#include "ui/bar_chart.h"
#include "ui/blasting_window.h"
#include "ui/number_field.h"
#include "ui/reference_windows.h"
#include "ui/result_field.h"
#include "ui/start_window.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace BlastingCalculator;

namespace {

class BlastingWindowTest : public WindowTest<BlastingWindow> {
protected:
    NumberField* input(std::string_view name) const { return control<NumberField>(name); }
    QPushButton* calculate() const { return control<QPushButton>("按钮1"); }
    // The caption as the form has it; the button wraps a long one.
    QString caption() const { return calculate()->text().remove(u'\n'); }
    QGroupBox* resultPanel() const { return control<QGroupBox>("分组框6"); }
    BarChart* chart() const { return control<BarChart>("柱状图控件1"); }
    static QColor textColour(QWidget* widget) { return widget->palette().color(QPalette::Text); }

    // end(false) puts the cursor after the text with nothing selected, so keys append; a "\b" in
    // the keys deletes the character before the cursor.
    void type(std::string_view field, const char* keys) {
        NumberField* edit = input(field);
        edit->setFocus();
        edit->end(false);
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }
};

// Before any calculation the window is narrow, the result panel is hidden, the chart is hidden
// even inside it and no cut type is chosen.
TEST_F(BlastingWindowTest, OpensNarrowAtItsPlaceWithNothingCalculated) {
    EXPECT_EQ(window->windowTitle(), "光面爆破设计 — 隧道钻爆法施工计算 V1.0.2");
    EXPECT_EQ(window->pos(), QPoint(50, 50));
    EXPECT_EQ(window->width(), 650);
    EXPECT_EQ(window->centralWidget()->height(), 690);
    EXPECT_EQ(caption(), "计算");
    EXPECT_FALSE(resultPanel()->isVisible());
    EXPECT_FALSE(chart()->isVisibleTo(resultPanel()));
    EXPECT_FALSE(control<QRadioButton>("单选框1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("单选框2")->isChecked());
    EXPECT_EQ(control<ResultField>(kCartridgeDiameter)->font().families().value(0), "微软雅黑");
    EXPECT_EQ(control<QPushButton>("按钮1_爆破影响导出")->text(), "导出计算参数及成果");
}

// Text colour tells the kinds of input apart and background the highlighted results, e.g. total
// charge on red.
TEST_F(BlastingWindowTest, FieldsShowTheirColours) {
    const struct {
        std::string_view field;
        QColor text;
        QColor background;
    } cases[] = {
        {kArea, Qt::black, Qt::white},
        {kSpecificCharge, QColor(128, 128, 128), Qt::white},
        {kCutConcentration, QColor(192, 192, 192), Qt::white},
        {kCutCharge, Qt::black, QColor(192, 192, 192)},
        {kTotalCharge, Qt::black, QColor(255, 0, 0)},
        {kTotalHoles, Qt::white, QColor(0, 96, 192)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QWidget* field = control<QLineEdit>(c.field);
        EXPECT_EQ(textColour(field), c.text);
        EXPECT_EQ(field->palette().color(QPalette::Base), c.background);
    }
    // Other results keep the read-only look of the system.
    QWidget* result = control<ResultField>(kAuxHoles);
    // A result with no colour of its own keeps a base equal to the button colour.
    EXPECT_EQ(result->palette().color(QPalette::Base), result->palette().color(QPalette::Button));
}

// Text widths depend on the font, hence the skip; each label must be non-empty and must not
// overlap any sibling control other than another label.
TEST_F(BlastingWindowTest, NoTextRunsIntoAControl) {
    TC_SKIP_WITHOUT_CHINESE_FONT();
    for (auto* label : window->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_FALSE(label->text().isEmpty());
        for (auto* control : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel*>(control)) continue;
            EXPECT_FALSE(label->geometry().intersects(control->geometry()))
                << control->objectName().toStdString();
        }
    }
}

// A rejected letter leaves text, grey colour and caption as they were.
TEST_F(BlastingWindowTest, TypingALetterChangesNothing) {
    type(kSpecificCharge, "a");
    EXPECT_EQ(input(kSpecificCharge)->text(), "0.7");
    EXPECT_EQ(textColour(input(kSpecificCharge)), QColor(128, 128, 128));
    EXPECT_EQ(caption(), "计算");
    // A digit is a change: the field turns black and the results are marked stale.
    type(kSpecificCharge, "5");
    EXPECT_EQ(input(kSpecificCharge)->text(), "0.75");
    EXPECT_EQ(textColour(input(kSpecificCharge)), Qt::black);
    EXPECT_EQ(caption(), "参数已修改请重新计算");
}

// The raw text stays while the field has focus; leaving it normalises "07.50" to "7.5" and writes
// that to the form.
TEST_F(BlastingWindowTest, LeavingAFieldTidiesItsNumber) {
    type(kArea, "07.50");
    EXPECT_EQ(input(kArea)->text(), "07.50");
    input(kAdvance)->setFocus();
    EXPECT_EQ(input(kArea)->text(), "7.5");
    EXPECT_EQ(window->form().text(kArea), "7.5");
}

// Two backspaces turn "50" into "" and the 6 makes "6"; the 0 makes "60", and the burden follows
// to 75, which is 1.25 times 60, turning black like a typed value.
TEST_F(BlastingWindowTest, TypedSpacingCarriesTheBurdenAlong) {
    type(kPerimeterSpacing, "\b\b6");
    EXPECT_EQ(input(kPerimeterSpacing)->text(), "6");
    type(kPerimeterSpacing, "0");
    EXPECT_EQ(input(kBurden)->text(), "75");
    EXPECT_EQ(textColour(input(kBurden)), Qt::black);
}

// A press from narrow calculates and widens; a press from wide narrows without calculating. Typing
// an input while wide marks the results stale but keeps the width, while a change of decoupling
// does not make them stale.
TEST_F(BlastingWindowTest, PressesWidenAndNarrowTheWindow) {
    for (const auto& [field, text] : {std::pair{kArea, "60"},
                                      {kAdvance, "2"},
                                      {kArcLength, "18"},
                                      {kFloorLength, "10"},
                                      {kCutHoleCount, "5"}})
        type(field, text);
    const struct {
        const char* step;
        std::function<void()> act;
        int width;
        const char* caption;
        bool results;
    } steps[] = {
        {"press from narrow", [&] { calculate()->click(); }, 1350, "返回重新计算", true},
        {"press from wide", [&] { calculate()->click(); }, 650, "计算", false},
        {"press again", [&] { calculate()->click(); }, 1350, "返回重新计算", true},
        {"stale while wide", [&] { type(kArea, "1"); }, 1350, "参数已修改请重新计算", true},
        {"press from stale", [&] { calculate()->click(); }, 1350, "返回重新计算", true},
        {"decoupling while wide", [&] { type(kDecoupling, "\b\b\b2"); }, 1350, "返回重新计算", true},
        {"press from wide", [&] { calculate()->click(); }, 650, "计算", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(window->width(), s.width);
        EXPECT_EQ(caption(), s.caption);
        EXPECT_EQ(resultPanel()->isVisible(), s.results);
        // Once drawn, the chart stays, shown or hidden with its panel.
        EXPECT_TRUE(chart()->isVisibleTo(resultPanel()));
    }
    // Three success messages: the two presses from narrow and the press from stale; narrowing
    // shows none.
    EXPECT_EQ(services.messages.texts(), (std::vector<std::string>(3, "计算成功！")));
    // The diameter sits with the inputs, so the silent recalculation shows there at once.
    EXPECT_EQ(control<ResultField>(kCartridgeDiameter)->text(), "18mm");
}

// What the user sees behind each message box: the window's width and the auxiliary charge.
class SeenBehindMessages : public Messages {
public:
    // Records the width and the auxiliary charge text at the moment each box would appear, and
    // answers OK.
    int show(std::string_view, Buttons, std::string_view) override {
        seen.push_back({window->width(), window->findChild<ResultField*>(ToQString(kAuxCharge))->text()});
        return kAnswerOk;
    }
    QWidget* window = nullptr;
    std::vector<std::pair<int, QString>> seen;
};

// An area of 10 gives an auxiliary charge of -15. The first message must find the window already
// wide with the charge still empty, the second must find -15 shown.
TEST(BlastingWindow, WidensBeforeSuccessAndWarnsWithTheResultsShown) {
    SeenBehindMessages messages;
    ScriptedFiles files;
    WindowManager windows(FormContext{messages, files, "/nonexistent"});
    auto* window = windows.open<BlastingWindow>();
    messages.window = window;
    for (const auto& [field, text] : {std::pair{kArea, "10"},
                                      {kAdvance, "2"},
                                      {kArcLength, "18"},
                                      {kFloorLength, "10"},
                                      {kCutHoleCount, "5"}})
        window->form().write(field, text);
    window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    EXPECT_EQ(messages.seen, (std::vector<std::pair<int, QString>>{{1350, ""}, {1350, "-15"}}));
    // Windows are closed and their deferred deletions run while the message and file services are
    // still alive.
    windows.closeAll();
    FlushDeletes();
}

// Each radio button opens only its own picture window, and choosing a cut type does not mark the
// results stale.
TEST_F(BlastingWindowTest, CutTypeButtonsOpenTheirPictures) {
    control<QRadioButton>("单选框1")->click();
    EXPECT_NE(windows.find<WedgeCutWindow>(), nullptr);
    EXPECT_EQ(windows.find<ParallelCutWindow>(), nullptr);
    control<QRadioButton>("单选框2")->click();
    EXPECT_NE(windows.find<ParallelCutWindow>(), nullptr);
    EXPECT_EQ(caption(), "计算");
}

TEST_F(BlastingWindowTest, ExportButtonExportsTheReport) {
    // No template beside a program in /nonexistent: the export says so and ends.
    control<QPushButton>("按钮1_爆破影响导出")->click();
    // Exactly one message, starting with kTemplateMissing.
    ASSERT_EQ(services.messages.shown().size(), 1U);
    EXPECT_TRUE(services.messages.shown()[0].text.starts_with(kTemplateMissing));
}

TEST_F(BlastingWindowTest, StartWindowOpensIt) {
    // The fixture's windows are closed first, so the check finds a window the start window opened.
    windows.closeAll();
    FlushDeletes();
    StartWindow start(windows);
    start.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    EXPECT_NE(windows.find<BlastingWindow>(), nullptr);
}

// Paints a chart model as the window would and collects what went wrong on the way.
class ChartPainting : public testing::Test {
protected:
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture and
    // writes to the static list; debug and info messages are ignored.
    void SetUp() override {
        s_warnings.clear();
        m_previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && type != QtInfoMsg) s_warnings.push_back(text);
            });
    }
    // Puts back the handler that was active before SetUp.
    void TearDown() override { qInstallMessageHandler(m_previous); }

    // Renders off screen at a fixed size onto a transparent background, so only painted pixels
    // carry a colour.
    static QImage paint(const ChartModel& model) {
        BarChart chart;
        chart.setModel(&model);
        chart.resize(376, 378);
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        chart.render(&image);
        return image;
    }

    struct Bar {
        int top = -1;
        int height = 0;
    };
    // The tallest run of pixels of exactly that colour in one column: the highest bar of the colour (legend
    // swatches are much shorter).
    static Bar tallest(const QImage& image, QColor colour) {
        Bar best;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height();) {
                int end = y;
                while (end < image.height() && image.pixelColor(x, end) == colour)
                    ++end;
                if (end - y > best.height) best = {y, end - y};
                y = end == y ? y + 1 : end;
            }
        return best;
    }

    // Series colours are taken by index from three entries, so at most three series; every series
    // needs as many values as the first.
    static ChartModel model(int maximum, int divisions, const std::vector<std::vector<double>>& series) {
        const Colour colours[] = {kBlue, kRed, kGreen};
        ChartModel m;
        m.setTitle("标题");
        m.setValueCaption("个");
        m.setScaleMaximum(maximum);
        m.setDivisions(divisions);
        m.setPointCount(static_cast<int>(series[0].size()));
        m.setSeriesCount(static_cast<int>(series.size()));
        for (int s = 0; s < m.seriesCount(); ++s) {
            m.chooseSeries(s);
            m.setSeriesColour(colours[s]);
            m.setSeriesName("系列" + std::to_string(s));
            for (int p = 0; p < m.pointCount(); ++p) {
                m.choosePoint(p);
                m.setPointLabel("点" + std::to_string(p));
                m.setValue(series[s][p]);
            }
        }
        m.show();
        return m;
    }

    // Static so the capture-free handler in SetUp can reach it; cleared in each SetUp.
    static inline std::vector<QString> s_warnings;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(ChartPainting, BlastingChartDrawsBarsInProportion) {
    // The worked example, with a negative auxiliary charge that the model stores as 0.
    const QImage image = paint(model(100, 10, {{5, 98, 37, 20}, {3.5, -15, 11, 14}}));
    // front() is only evaluated when the list is not empty, since the message streams only on
    // failure.
    EXPECT_TRUE(s_warnings.empty()) << s_warnings.front().toStdString();
    const Bar holes = tallest(image, Qt::blue);
    const Bar charge = tallest(image, Qt::red);
    // Over 100 pixels keeps one pixel of rounding small against the 0.02 tolerance on 14 / 98 ≈
    // 0.143.
    ASSERT_GT(holes.height, 100);
    // The tallest red bar is the floor charge of 14 against the 98 auxiliary holes.
    EXPECT_NEAR(static_cast<double>(charge.height) / holes.height, 14.0 / 98, 0.02);
    // Bars of both series must stand on the same baseline.
    EXPECT_EQ(charge.top + charge.height, holes.top + holes.height);
}

TEST_F(ChartPainting, PeriodChartStopsBarsAtTheTopOfThePlot) {
    // 1500 is the scale maximum; 2000 is stored as it is and drawn no higher.
    const QImage image = paint(
        model(1500, 20, {{1500, 10, 10, 10, 10, 10}, {750, 10, 10, 10, 10, 10}, {2000, 10, 10, 10, 10, 10}}));
    EXPECT_TRUE(s_warnings.empty()) << s_warnings.front().toStdString();
    const Bar full = tallest(image, Qt::blue);
    const Bar half = tallest(image, Qt::red);
    const Bar over = tallest(image, Qt::green);
    // The bar beyond the scale stands on the same base; a break mark cuts its top off the longest run.
    EXPECT_EQ(over.top + over.height, full.top + full.height);
    EXPECT_GT(over.top, full.top);
    // 750 against 1500 must draw half the full bar's height within 1.5 pixels.
    EXPECT_NEAR(half.height, full.height / 2.0, 1.5);
}

} // namespace
