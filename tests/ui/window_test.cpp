/*
 * Google Test cases for the Qt start window, the help window, the clock text and the window
 * manager. The ShellTest fixture pairs scripted services with a WindowManager built on their
 * context. Each test opens windows through that manager or a StartWindow and checks reuse,
 * restoring, closing and menus. QPointer and FlushDeletes show whether deferred deletions actually
 * destroyed a window, and TearDown closes whatever a test left open.
 */
#include "test_windows.h"
#include "ui/clock.h"
#include "ui/help_window.h"
#include "ui/number_field.h"
#include "ui/reference_windows.h"
#include "ui/start_window.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Only trailing zero fields are dropped: 14:05:00 loses the seconds, 09:00:00 ends at the hour,
// and 00:00:00 shows the date alone. 00:00:05 keeps every field because its nonzero seconds come
// last.
TEST(ClockText, ShortensWholeMinutesHoursAndMidnight) {
    struct Case {
        QDate date;
        QTime time;
        const char* shown;
    };
    const Case cases[] = {
        {{2026, 3, 1}, {14, 5, 7}, "当前时间2026年3月1日14时5分7秒"},
        {{2026, 3, 1}, {14, 5, 0}, "当前时间2026年3月1日14时5分"},
        {{2026, 3, 1}, {9, 0, 0}, "当前时间2026年3月1日9时"},
        {{2026, 3, 1}, {0, 0, 0}, "当前时间2026年3月1日"},
        {{2026, 3, 1}, {0, 0, 5}, "当前时间2026年3月1日0时0分5秒"},
        {{2026, 3, 1}, {0, 30, 0}, "当前时间2026年3月1日0时30分"},
        {{2025, 12, 31}, {23, 59, 59}, "当前时间2025年12月31日23时59分59秒"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the expected text, so a failing case in the loop can be told
        // apart.
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ClockText(QDateTime(c.date, c.time)), QString::fromUtf8(c.shown));
    }
}

TEST(HelpWindow, TextEntersAtTheBottomAndWrapsFromTheTop) {
    HelpWindow help;
    auto* text = help.findChild<QTextEdit*>(QStringLiteral("编辑框1"));
    ASSERT_NE(text, nullptr);
    // The text starts at y 24. The first scroll jumps it to 239, and each later call moves it up
    // one pixel.
    EXPECT_EQ(text->y(), 24);
    help.scroll();
    EXPECT_EQ(text->y(), 239);
    int steps = 1;
    // Going from 239 to -340 takes 579 steps. The 1000-step cap turns a scroll that never arrives
    // into a failure instead of an endless loop.
    while (text->y() > -340 && steps < 1000) {
        const int before = text->y();
        help.scroll();
        ASSERT_EQ(text->y(), before - 1);
        ++steps;
    }
    EXPECT_EQ(text->y(), -340);
    // Once it reaches -340, the text wraps to 240 and then resumes moving one pixel per call.
    help.scroll();
    EXPECT_EQ(text->y(), 240);
    help.scroll();
    EXPECT_EQ(text->y(), 239);
}

class ShellTest : public testing::Test {
protected:
    // Windows are closed and their deferred deletions flushed here, so windows that delete
    // themselves on close are gone before the fixture's members are destroyed.
    void TearDown() override {
        windows.closeAll();
        FlushDeletes();
    }

    // Returns the first action under the menu bar whose text matches exactly, or nullptr. Callers
    // that trigger the result directly rely on the item existing.
    static QAction* menuItem(QMainWindow& window, const QString& text) {
        for (QAction* action : window.menuBar()->findChildren<QAction*>())
            if (action->text() == text) return action;
        return nullptr;
    }

    ScriptedServices services;
    // Declared after services because it is built from services.context. Members are destroyed in
    // reverse order, so the manager also goes first.
    WindowManager windows{services.context};
};

TEST_F(ShellTest, CodeImageTogglesWithItsButton) {
    StartWindow start(windows);
    start.show();
    auto* button = start.findChild<QPushButton*>(QStringLiteral("按钮5_微信打赏"));
    auto* code = start.findChild<QWidget*>(QStringLiteral("图片框2"));
    // The image starts hidden, and each click toggles both its visibility and the button caption.
    EXPECT_FALSE(code->isVisible());
    button->click();
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(button->text(), "返回");
    button->click();
    EXPECT_FALSE(code->isVisible());
    EXPECT_EQ(button->text(), "微信打赏");
}

TEST_F(ShellTest, ClockIsEmptyUntilItsFirstTick) {
    StartWindow start(windows);
    auto* clock = start.findChild<QLabel*>(QStringLiteral("透明标签1"));
    // Building the window leaves the clock blank; only showTime fills it.
    EXPECT_EQ(clock->text(), "");
    start.showTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0)));
    EXPECT_EQ(clock->text(), "当前时间2026年3月1日9时");
}

// The clock's longest text stays on its panel (drawn from x 744 to 960) and inside the window.
TEST_F(ShellTest, TheClocksLongestTextStaysOnItsPanel) {
    // Text width depends on the installed font, so the test is skipped when no Chinese font
    // exists.
    TC_SKIP_WITHOUT_CHINESE_FONT();
    StartWindow start(windows);
    start.show();
    auto* clock = start.findChild<QLabel*>(QStringLiteral("透明标签1"));
    // Two-digit month and day plus a time with no zero fields give the longest clock text.
    start.showTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
    const QRect text = clock->fontMetrics().boundingRect(clock->text());
    // The right edge is the label's content origin in window coordinates plus the measured text
    // width. It must stay 4 pixels inside the panel's edge at 960.
    const int right = clock->mapTo(&start, clock->contentsRect().topLeft()).x() + text.width();
    EXPECT_LE(right, 960 - 4) << clock->text().toStdString() << " ends at " << right;
}

TEST_F(ShellTest, OpeningAnOpenWindowRestoresItWithItsTexts) {
    auto* window = windows.open<TestCalculatorWindow>();
    QTest::keyClicks(window->layout().get<NumberField>(TestForm::kInput), "42");
    // Minimizing must not lose the typed value: a second open returns the same window, restores
    // it, and both the form and the field still hold "42".
    window->showMinimized();
    EXPECT_EQ(windows.open<TestCalculatorWindow>(), window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->form().text(TestForm::kInput), "42");
    EXPECT_EQ(window->layout().get<NumberField>(TestForm::kInput)->text(), "42");
}

TEST_F(ShellTest, ClosingDiscardsTheWindowAndItsTexts) {
    QPointer<TestCalculatorWindow> first = windows.open<TestCalculatorWindow>();
    first->form().write(TestForm::kInput, "42");
    first->close();
    // close only schedules deletion. Flushing makes the QPointer null, and the next open builds a
    // fresh window with an empty form.
    FlushDeletes();
    EXPECT_TRUE(first.isNull());
    auto* second = windows.open<TestCalculatorWindow>();
    EXPECT_EQ(second->form().text(TestForm::kInput), "");
}

TEST_F(ShellTest, OneWindowPerClass) {
    QWidget* wedge = windows.open<WedgeCutWindow>();
    QWidget* parallel = windows.open<ParallelCutWindow>();
    EXPECT_NE(wedge, parallel);
    EXPECT_EQ(windows.open<WedgeCutWindow>(), wedge);
    EXPECT_EQ(windows.open<ParallelCutWindow>(), parallel);
    // Windows opened by the manager delete themselves when closed.
    EXPECT_TRUE(wedge->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(ShellTest, ButtonAndMenuOpenTheSameCalculatorWindow) {
    // With TestCalculators, button 1 and its menu item both reach the same calculator. Button 2
    // and the second item have no window, so the count of top-level widgets must not change.
    StartWindow start(windows, TestCalculators());
    start.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    auto* window = windows.find<TestCalculatorWindow>();
    ASSERT_NE(window, nullptr);
    menuItem(start, QStringLiteral("光面爆破与计算"))->trigger();
    EXPECT_EQ(windows.find<TestCalculatorWindow>(), window);

    // Calculators without a window yet do nothing.
    const auto before = QApplication::topLevelWidgets().size();
    start.findChild<QPushButton*>(QStringLiteral("按钮2"))->click();
    menuItem(start, QStringLiteral("隧道进尺参数计算"))->trigger();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST_F(ShellTest, HelpHandsTheFocusBackToTheStartWindow) {
    StartWindow start(windows);
    start.show();
    start.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&start));
    menuItem(start, QStringLiteral("帮助"))->trigger();
    auto* help = windows.find<HelpWindow>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    // A window manager (tests/ui/with_window_manager.sh) decides a moment later; offscreen at once.
    QTest::qWait(500);
    EXPECT_EQ(QApplication::activeWindow(), &start);
    EXPECT_FALSE(help->isActiveWindow());
}

TEST_F(ShellTest, ClosingTheStartWindowClosesEveryOtherWindow) {
    // Heap allocation with delete-on-close lets closing the window destroy it. That close must
    // also close all four other windows without showing any message.
    auto* start = new StartWindow(windows, TestCalculators());
    start->setAttribute(Qt::WA_DeleteOnClose);
    start->show();
    start->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    menuItem(*start, QStringLiteral("帮助"))->trigger();
    menuItem(*start, QStringLiteral("关于作者"))->trigger();
    QPointer<QWidget> calculator = windows.find<TestCalculatorWindow>();
    QPointer<QWidget> help = windows.find<HelpWindow>();
    QPointer<QWidget> author = windows.find<AuthorWindow>();
    QPointer<QWidget> reference = windows.open<VibrationStandardWindow>();
    ASSERT_TRUE(calculator && help && author && reference);

    start->close();
    FlushDeletes();
    EXPECT_TRUE(calculator.isNull());
    EXPECT_TRUE(help.isNull());
    EXPECT_TRUE(author.isNull());
    EXPECT_TRUE(reference.isNull());
    EXPECT_EQ(services.messages.shown().size(), 0U);
}

TEST_F(ShellTest, CalculatorWindowsHaveTheFileMenu) {
    QPointer<TestCalculatorWindow> window = windows.open<TestCalculatorWindow>();
    struct Item {
        const char* text;
        const char* shortcut;
    };
    const Item items[] = {{"打开", "Ctrl+O"}, {"保存", "Ctrl+S"}, {"退出", "Ctrl+Q"}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        QAction* action = menuItem(*window, QString::fromUtf8(item.text));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(item.shortcut)));
    }
    QPointer<QWidget> other = windows.open<AuthorWindow>();
    // Exit in a calculator closes only that window, and the author window stays open.
    menuItem(*window, QStringLiteral("退出"))->trigger();
    FlushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(other.isNull());
}

} // namespace
