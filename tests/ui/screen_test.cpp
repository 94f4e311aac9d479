/*
 * Walks every window of the program and checks how it looks on whatever screen the suite runs on;
 * calculators are filled in and calculated first, so that their longest texts are showing.
 * EveryWindow lists a function that opens each window. WindowWalk opens them one at a time through
 * its WindowManager, waits until the window is exposed and its events are handled, runs a check,
 * then closes it and flushes deferred deletes before the next. Clipped asks, per control type,
 * whether a text fits its control. TextRect and Overlaps find label text that runs into other
 * labels, into controls or over a group's frame. The other checks are that each frame lies within
 * the available area, that scroll ranges match the content, that each button is fully visible, and
 * that KeepOnScreen places a window that has not been shown inside the area.
 */
#include "test_windows.h"
#include "ui/blasting_window.h"
#include "ui/face_layout_window.h"
#include "ui/fixed_windows.h"
#include "ui/period_window.h"
#include "ui/project_dialog.h"
#include "ui/screen_fit.h"
#include "ui/site_law_window.h"
#include "ui/start_window.h"
#include "ui/ventilation_window.h"
#include "ui/vibration_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// These tests run in the normal suite on a large screen, and again on a 1366 × 768 screen and at 150 %
// scaling (ctest's ui_laptop_screen and ui_scaled_150).

namespace {

// Every window of the program in a state worth looking at: calculators with their worked examples
// calculated, so that results of full length are shown.
struct Shown {
    std::string name;
    // Returns the window to be checked, which can be one other than the window it opens first, as
    // for face_layout.
    std::function<QWidget*(WindowManager&)> open;
};

// Opens W through the manager, lets fill type inputs and press buttons, and returns the window for
// the walk to check.
template <class W> QWidget* Calculated(WindowManager& windows, std::function<void(W&)> fill) {
    W* window = windows.open<W>();
    fill(*window);
    return window;
}

std::vector<Shown> EveryWindow() {
    std::vector<Shown> shown = {
        {"blasting_example",
         [](WindowManager& windows) {
             return Calculated<BlastingWindow>(windows, [](BlastingWindow& window) {
                 using namespace BlastingCalculator;
                 for (const auto& [field, text] : {std::pair{kArea, "60"},
                                                   {kAdvance, "2"},
                                                   {kArcLength, "18"},
                                                   {kFloorLength, "10"},
                                                   {kCutHoleCount, "5"}})
                     window.form().write(field, text);
                 window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
             });
         }},
        {"vibration_exceeds",
         [](WindowManager& windows) {
             return Calculated<VibrationWindow>(windows, [](VibrationWindow& window) {
                 using namespace VibrationCalculator;
                 for (const auto& [field, text] : {std::pair{kCharge, "100"},
                                                   {kDistance, "50"},
                                                   {kCoefficient, "200"},
                                                   {kAttenuation, "1.5"}})
                     window.form().write(field, text);
                 window.form().select(kClassList, 11); // the longest class name
                 window.form().pressCalculate();
             });
         }},
        {"face_layout",
         [](WindowManager& windows) -> QWidget* {
             // The layout window is opened from the blasting window's button, so the blasting
             // window is calculated first, here with six cut holes where the example above has
             // five.
             auto* blasting = Calculated<BlastingWindow>(windows, [](BlastingWindow& window) {
                 using namespace BlastingCalculator;
                 for (const auto& [field, text] : {std::pair{kArea, "60"},
                                                   {kAdvance, "2"},
                                                   {kArcLength, "18"},
                                                   {kFloorLength, "10"},
                                                   {kCutHoleCount, "6"}})
                     window.form().write(field, text);
                 window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
             });
             blasting->findChild<QPushButton*>(QStringLiteral("按钮_炮眼布置图"))->click();
             // The walk checks the face layout window found through the manager, not the blasting
             // window that opened it.
             return windows.find<FaceLayoutWindow>();
         }},
        {"site_law", &OpenWindow<SiteLawWindow>},
        {"ventilation_example",
         [](WindowManager& windows) {
             return Calculated<VentilationWindow>(windows, [](VentilationWindow& window) {
                 using namespace VentilationCalculator;
                 for (const auto& [field, text] : {std::pair{kArea, "100"},
                                                   {kAdvance, "3"},
                                                   {kPersons, "50"},
                                                   {kDuctLength, "1000"},
                                                   {kExcavators, "1"},
                                                   {kLoaders, "1"},
                                                   {kLoadedTrucks, "2"},
                                                   {kEmptyTrucks, "2"}})
                     window.form().write(field, text);
                 // Buttons 2, 1 and 3 are pressed in that order, after all the inputs have been
                 // written.
                 for (const char* button : {"按钮2", "按钮1", "按钮3"})
                     window.findChild<QPushButton*>(QString::fromUtf8(button))->click();
             });
         }},
        {"period_example",
         [](WindowManager& windows) {
             return Calculated<PeriodWindow>(windows, [](PeriodWindow& window) {
                 using namespace PeriodCalculator;
                 // Each row gets the rock class of its own index and the same long length, so that
                 // every result field of every row is filled.
                 for (int row = 0; row < kRows; ++row) {
                     window.form().select(Field(kRockClass, row), row);
                     window.form().write(Field(kLength, row), "1234.5");
                     window.form().write(Field(kAdvance, row), "2.5");
                     window.form().write(Field(kCycleTime, row), "11");
                 }
                 window.form().pressCalculate();
             });
         }},
        {"project",
         [](WindowManager& windows) -> QWidget* {
             // The dialog is not opened through the manager; WA_DeleteOnClose makes the walk's
             // close and FlushDeletes delete it.
             auto* dialog = new ProjectDialog(windows.context(), nullptr);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->field("工程名称")
                 ->setText(QStringLiteral("沪昆高速公路某段改扩建工程第三合同段大岭隧道"));
             dialog->show();
             return dialog;
         }},
    };
    // Fixed windows and every calculator that has an opener follow the hand-filled ones, so a
    // calculator can be checked both calculated and as it opens.
    for (const NamedWindow& fixed : kFixedWindows)
        shown.push_back({std::string(fixed.name), fixed.open});
    // Every calculator as it opens, those added later too.
    for (const CalculatorWindowEntry& calculator : CalculatorWindows())
        if (calculator.open) shown.push_back({std::string(calculator.name), calculator.open});
    return shown;
}

// Where each kind of control's text would not fit it, in words for the failure message; empty if it fits.
std::string Clipped(QWidget& widget) {
    // Text is measured with the widget's own font metrics, so a widget with its own font size is
    // measured at that size.
    const QFontMetrics metrics = widget.fontMetrics();
    // Gives an empty string unless needed exceeds room; for example, 120 needed with 118 of room
    // gives the text followed by "needs 120 px, has 118".
    const auto wider = [&](const QString& what, int needed, int room) {
        return needed > room
                   ? ToUtf8(what) + " needs " + std::to_string(needed) + " px, has " + std::to_string(room)
                   : std::string();
    };
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        // An empty label or one showing a picture has no text to clip.
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        if (label->wordWrap() || label->textFormat() == Qt::RichText) {
            // Wrapped or rich text is checked by height: the height it needs at its current width
            // against the height the label has.
            const int height = label->heightForWidth(label->width());
            if (height > label->height()) return wider(label->text() + " (height)", height, label->height());
            return {};
        }
        return wider(label->text(), label->sizeHint().width(), label->width());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        // The frame's line width is set as the edit draws it, and zero for an edit without a
        // frame, before the style is asked for the contents rect.
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        // QLineEdit keeps 2 px of its own on either side of the text.
        const int room = contents.width() - margins.left() - margins.right() - 4;
        return wider(edit->text(), metrics.horizontalAdvance(edit->text()), room);
    }
    if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        int needed = 0;
        // A button's text may run over several lines; the widest line decides, measured without
        // its '&' mnemonic markers.
        for (const QString& line : button->text().split(u'\n'))
            needed = std::max(needed, metrics.horizontalAdvance(QString(line).remove(u'&')));
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
        return wider(button->text(), needed + margin, button->width());
    }
    if (auto* radio = qobject_cast<QRadioButton*>(&widget))
        return wider(radio->text(), radio->sizeHint().width(), radio->width());
    if (auto* group = qobject_cast<QGroupBox*>(&widget))
        return wider(group->title(), metrics.horizontalAdvance(group->title()) + 14, group->width());
    if (auto* list = qobject_cast<QComboBox*>(&widget)) {
        int needed = 0;
        // The widest item decides, not the current one, since the popup shows all of them.
        for (int i = 0; i < list->count(); ++i)
            needed = std::max(needed, metrics.horizontalAdvance(list->itemText(i)));
        // The popup is at least as wide as the list and as its view asks to be.
        const int room = std::max(list->width(), list->view()->minimumWidth()) - 8 -
                         list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return wider(list->objectName() + " popup", needed, room);
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(&widget)) {
        // A plain text box fits when its vertical scroll bar has no range to scroll.
        if (box->verticalScrollBar()->maximum() > 0)
            return ToUtf8(box->toPlainText()) + " needs a scroll bar";
        return {};
    }
    return {};
}

// Where a label's text lies in its parent: the ink of a one-line text, the lines of a wrapped one.
QRect TextRect(const QLabel& label) {
    // Wrapped or rich text is laid out in a QTextDocument with the label's font and no margin, at
    // the label's contents width, and the ideal width is rounded up.
    if (label.wordWrap() || label.textFormat() == Qt::RichText) {
        // As wide as its longest line.
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        if (label.textFormat() == Qt::RichText)
            document.setHtml(label.text());
        else
            document.setPlainText(label.text());
        document.setTextWidth(label.contentsRect().width());
        const int width = static_cast<int>(std::ceil(document.idealWidth()));
        return {label.pos(), QSize(width, label.heightForWidth(label.width()))};
    }
    const QFontMetrics metrics = label.fontMetrics();
    const QRect contents = label.contentsRect();
    // The tight bounding rect is relative to the baseline, so it is moved down by the ascent and
    // then by the contents origin and the label's position into the parent's coordinates.
    return metrics.tightBoundingRect(label.text())
        .translated(label.pos() + contents.topLeft() + QPoint(0, metrics.ascent()));
}

// The controls that label text must not cover; labels are gathered separately.
bool IsControl(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// Texts of labels that run into another label's text, into a control beside them or over the frame of their
// group; empty if none does.
std::vector<std::string> Overlaps(const QWidget& parent) {
    std::vector<std::string> found;
    std::vector<std::pair<const QWidget*, QRect>> texts;
    std::vector<const QWidget*> controls;
    // Only direct children are compared, as their geometries share the parent's coordinates; the
    // walk calls this for every visible widget as a parent.
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        if (const auto* label = qobject_cast<const QLabel*>(child); label && !label->text().isEmpty())
            texts.emplace_back(label, TextRect(*label));
        else if (IsControl(child))
            controls.push_back(child);
    }
    const auto name = [](const QWidget* widget) { return ToUtf8(widget->objectName()); };
    // A group's frame takes one pixel on each side, so the text has to lie one pixel inside it.
    const QRect inside =
        qobject_cast<const QGroupBox*>(&parent) ? parent.rect().adjusted(1, 1, -1, -1) : parent.rect();
    // Each pair of labels is compared once, j always after i.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto& [label, rect] = texts[i];
        if (!inside.contains(rect)) found.push_back(name(label) + " leaves " + name(&parent));
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (rect.adjusted(0, 0, 1, 1).intersects(texts[j].second))
                found.push_back(name(label) + " meets " + name(texts[j].first));
        for (const QWidget* control : controls)
            if (rect.intersects(control->geometry()))
                found.push_back(name(label) + " runs into " + name(control));
    }
    return found;
}

class WindowWalk : public testing::Test {
protected:
    // Closing every window and flushing deferred deletes keeps the windows of a failed test from
    // carrying over into the next test.
    void TearDown() override {
        windows.closeAll();
        FlushDeletes();
    }

    ScriptedServices services;
    WindowManager windows{services.context};
};

TEST_F(WindowWalk, NoTextIsWiderThanItsControl) {
    TC_SKIP_WITHOUT_CHINESE_FONT();
    // The start window lives on the stack and is measured last, after every other window has been
    // opened from the same manager.
    StartWindow start(windows);
    start.show();
    std::vector<std::pair<std::string, QWidget*>> shown = {{"start", &start}};
    for (const Shown& window : EveryWindow()) {
        QWidget* opened = window.open(windows);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        // Handling pending events lets layouts and resizes settle before anything is measured.
        QCoreApplication::processEvents();
        for (QWidget* widget : opened->findChildren<QWidget*>()) {
            // Only visible widgets with an object name are measured; that name is what the failure
            // message reports.
            if (!widget->isVisible() || widget->objectName().isEmpty()) continue;
            const std::string clipped = Clipped(*widget);
            EXPECT_EQ(clipped, "") << window.name << ": " << ToUtf8(widget->objectName());
        }
        for (const QWidget* parent : opened->findChildren<QWidget*>()) {
            if (!parent->isVisible()) continue;
            for (const std::string& overlap : Overlaps(*parent))
                ADD_FAILURE() << window.name << ": " << overlap;
        }
        opened->close();
        // Deferred deletes are flushed after each close, so a window deleted on close is gone
        // before the next one opens.
        FlushDeletes();
    }
    for (QWidget* widget : start.findChildren<QWidget*>()) {
        if (widget->isVisible() && !widget->objectName().isEmpty()) {
            EXPECT_EQ(Clipped(*widget), "") << "start: " << ToUtf8(widget->objectName());
        }
    }
}

TEST_F(WindowWalk, EveryWindowFitsTheScreenOrScrolls) {
    // The available area leaves out the screen's panels, so it is the room a window really has.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Shown& window : EveryWindow()) {
        SCOPED_TRACE(window.name);
        QWidget* opened = window.open(windows);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        QCoreApplication::processEvents();
        // The frame geometry includes the title bar and borders, so the whole framed window must
        // lie inside the area.
        const QRect frame = opened->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Whatever does not fit can be scrolled to.
        if (auto* scroll = opened->findChild<QScrollArea*>(); scroll && scroll->widget()) {
            const QSize content = scroll->widget()->size();
            const QSize view = scroll->viewport()->size();
            // The scroll range must equal the overflow: for example, content 1200 high in a 700
            // high view gives 500, and content that fits gives 0.
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), std::max(0, content.width() - view.width()));
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, content.height() - view.height()));
        }
        opened->close();
        FlushDeletes();
    }
}

// On any screen, a laptop's too, every button of every window can be pressed as the window opens: none lies
// beyond the visible part of a scroll area or under a scroll bar.
TEST_F(WindowWalk, EveryButtonIsReachableWithoutScrolling) {
    // Promised down to a laptop's 1366 × 768; on less (1920 × 1200 at 150 % is 1280 × 800) the calculators'
    // fixed layouts scroll, buttons included.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen.width() < 1366 || screen.height() < 768) GTEST_SKIP() << "a screen smaller than 1366 × 768";
    for (const Shown& window : EveryWindow()) {
        SCOPED_TRACE(window.name);
        QWidget* opened = window.open(windows);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        QCoreApplication::processEvents();
        for (const QPushButton* button : opened->findChildren<QPushButton*>()) {
            // Buttons hidden within the window are skipped, while those inside a scroll area are
            // still checked.
            if (!button->isVisibleTo(opened)) continue;
            // The visible region leaves out whatever parents clip, such as a scroll viewport or a
            // scroll bar over the button, so a button that can be reached shows its whole rect.
            EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect())
                << ToUtf8(button->objectName()) << " " << ToUtf8(button->text());
        }
        opened->close();
        FlushDeletes();
    }
}

// A window is placed inside the screen's room before it is shown, title bar and borders included, so that
// it never opens past an edge and then jumps back.
TEST(KeepOnScreen, PlacesAWindowNotYetShownWithRoomForItsFrame) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QPoint at;
    } cases[] = {
        {"past the bottom right", area.bottomRight() - QPoint(100, 100)},
        {"just below the bottom", QPoint(area.left() + 10, area.bottom() - 200)},
        {"above the top left", area.topLeft() - QPoint(50, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(600, 400);
        window.move(c.at);
        KeepOnScreen(window);
        // KeepOnScreen only moves the window; it must not show it.
        ASSERT_FALSE(window.isVisible());
        // A title bar and borders of a usual window manager around it.
        const QRect framed(window.pos(), window.size() + QSize(16, 39));
        // For example, a 600 × 400 window is checked as 616 × 439 from its new position.
        EXPECT_TRUE(area.contains(framed)) << framed.x() << "," << framed.y();
    }
}

} // namespace
