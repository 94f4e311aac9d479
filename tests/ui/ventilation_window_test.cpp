/*
 * Drives the tunnel ventilation window and its fan library dialog with Qt test events and checks
 * what the user sees: tidied and coloured inputs, a leakage coefficient that follows each key,
 * advice frames, the button results of a worked example, the look of fields and labels, an export
 * with no templates, and the fan check. VentilationWindowTest inherits from WindowTest, which
 * opens and activates the window before each test and closes it after. Its helpers find controls
 * by object name. FanLibraryDialogTest builds a form and a dialog over a fresh temporary folder,
 * with no window. The last test opens the window from both the start window's button and its menu.
 */
#include "io/fan_library.h"
#include "io/program_paths.h"
#include "io/report.h"
#include "test_windows.h"
#include "ui/fan_library_dialog.h"
#include "ui/number_field.h"
#include "ui/result_field.h"
#include "ui/start_window.h"
#include "ui/ventilation_window.h"

#include "../support/temp_folder.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace VentilationCalculator;

namespace {

// Each helper finds its control by object name through control(), so a missing control is reported
// by name.
class VentilationWindowTest : public WindowTest<VentilationWindow> {
protected:
    NumberField* input(std::string_view name) const { return control<NumberField>(name); }
    QString shown(std::string_view field) const { return control(field)->text(); }
    // Reads the palette's Text role, the colour the field's text is drawn in.
    static QColor textColour(const QWidget* widget) { return widget->palette().color(QPalette::Text); }

    // Gives the field focus, checks that it took it, then moves the focus to another input so the
    // field's leave handling runs. kArea and kAdvance stand in for each other, so the focus really
    // moves.
    void focusAndLeave(std::string_view field) {
        input(field)->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(input(field)->hasFocus()) << field;
        // Somewhere else to go: an input far from the fields under test.
        input(kArea == field ? kAdvance : kArea)->setFocus(Qt::MouseFocusReason);
    }
    void click(const char* button) { control<QPushButton>(button)->click(); }
};

// Each field is left once without typing. The 3.0 in kAirPerPerson tidies to 3 and turns black,
// while 0.15 in kMinimumSpeed is already tidy and stays grey. The window text and the form text
// must agree.
TEST_F(VentilationWindowTest, LeavingAGreySuggestionTurnsItBlackOnlyWhenTidyingChangesIt) {
    const struct {
        std::string_view field;
        const char* text;
        QColor colour;
    } cases[] = {
        {kAirPerPerson, "3", Qt::black},
        {kMinimumSpeed, "0.15", QColor(192, 192, 192)},
        // The zeros normalise to the empty text, which still reads as 0.
        {kOtherPower, "", Qt::black},
        {kOtherMachines, "", Qt::black},
        {kOtherLoss, "", Qt::black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field));
        focusAndLeave(c.field);
        EXPECT_EQ(shown(c.field), c.text);
        EXPECT_EQ(window->form().text(c.field), c.text);
        EXPECT_EQ(textColour(input(c.field)), c.colour);
    }
}

// The typed digits build lengths of 1, 10, 100 and 1000 m, and the coefficient updates after each
// key. The figures fit P = 1/(1 − β)^(L/100) with β = 0.015: at L = 100, 1/0.985 = 1.015228426396.
TEST_F(VentilationWindowTest, EachKeyTypedIntoTheDuctLengthRecomputesTheLeakageCoefficient) {
    const struct {
        char key;
        const char* coefficient;
    } keys[] = {
        {'1', "1.0001511478"}, {'0', "1.001512506467"}, {'0', "1.015228426396"}, {'0', "1.163155276173"}};
    for (const auto& k : keys) {
        QTest::keyClick(input(kDuctLength), k.key);
        EXPECT_EQ(shown(kLeakageCoefficient), k.coefficient);
    }
    EXPECT_EQ(shown(kDuctLength), "1000");
}

// The field's frame as painted: orange where there is advice.
bool FramedOrange(QWidget* field) {
    const QImage image = field->grab().toImage();
    // Samples the pixel one in from the left edge at half height, where the frame is painted and
    // the text is not.
    const QColor frame = image.pixelColor(1, image.height() / 2);
    return frame == QColor::fromRgba(NumberField::kAdviceFrame);
}

// Each case selects all before typing, so the typed text replaces the previous one. The field
// keeps exactly what was typed; only the tooltip and the frame carry the advice. A rate typed as a
// percent and a diameter far above the 1.2 to 1.8 m typical range get advice, typical values get
// none.
TEST_F(VentilationWindowTest, AnUnusualValueGetsAnOrangeFrameAndAdviceWithoutBeingRefused) {
    const struct {
        std::string_view field;
        const char* typed;
        const char* advice; // null: none
    } cases[] = {
        {kLeakageRate, "1.5", "百米漏风率按小数填写：1.5% 填 0.015"},
        {kLeakageRate, "0.05", "一般取值 1.5%～2.5%，请核对"},
        {kLeakageRate, "0.02", nullptr},
        {kDuctDiameter, "1800", "一般取值 1.2～1.8m，请核对"},
        {kDuctDiameter, "1.5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        NumberField* field = input(c.field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), c.typed);
        EXPECT_EQ(field->toolTip(), c.advice ? QString::fromUtf8(c.advice) : QString());
        EXPECT_EQ(FramedOrange(field), c.advice != nullptr);
    }
    // The leakage rate typed in percent calculates as typed: P = 1 / (1 - 1.5)^10 reads as written.
    input(kDuctLength)->setFocus();
    QTest::keyClicks(input(kDuctLength), "1000");
    input(kLeakageRate)->setFocus();
    input(kLeakageRate)->selectAll();
    // With L = 1000 the exponent is 10, so P = 1/(1 − 1.5)^10 = 1/(−0.5)^10 = 1024. The advice
    // does not keep the value out of the calculation.
    QTest::keyClicks(input(kLeakageRate), "1.5");
    EXPECT_EQ(shown(kLeakageCoefficient), "1024");
}

// The tooltip repeats the result text, so a coefficient wider than its box can still be read in
// full.
TEST_F(VentilationWindowTest, ALongResultShowsWholeInItsTooltip) {
    input(kDuctLength)->setFocus();
    QTest::keyClicks(input(kDuctLength), "1000");
    auto* coefficient = control<ResultField>(kLeakageCoefficient);
    EXPECT_EQ(coefficient->text(), "1.163155276173");
    EXPECT_EQ(coefficient->toolTip(), "1.163155276173");
}

TEST_F(VentilationWindowTest, TypedLettersAreDropped) {
    // The e of 1e3 is dropped, so exponent notation never reaches the form, which also receives
    // 13.
    QTest::keyClicks(input(kArea), "1e3");
    EXPECT_EQ(shown(kArea), "13");
    EXPECT_EQ(window->form().text(kArea), "13");
}

TEST_F(VentilationWindowTest, TheThreeButtonsCalculateTheWorkedExample) {
    const std::pair<std::string_view, const char*> typed[] = {
        {kArea, "100"},     {kAdvance, "3"}, {kPersons, "50"},     {kDuctLength, "1000"},
        {kExcavators, "1"}, {kLoaders, "1"}, {kLoadedTrucks, "2"}, {kEmptyTrucks, "2"}};
    for (const auto& [field, text] : typed)
        QTest::keyClicks(input(field), text);
    // The power button alone leaves the demand empty.
    click("按钮2");
    EXPECT_EQ(shown(kPowerTotal), "711.36");
    EXPECT_EQ(shown(kDemand), "");
    click("按钮1");
    EXPECT_EQ(shown(kFanSupply), "2978.72");
    click("按钮3");
    const std::pair<std::string_view, const char*> results[] = {
        {kByPersons, "172.5"},        {kBySpeed, "900"},     {kBySmoke, "717"},
        {kByExhaust, "2560.896"},     {kDemand, "2560.896"}, {kLeakageCoefficient, "1.163155276173"},
        {kDuctSection, "2.54462877"}, {kFriction, "1604"},   {kLocalLoss, "192.48"},
        {kTotalPressure, "1796.48"},
    };
    for (const auto& [field, text] : results)
        EXPECT_EQ(shown(field), text) << field;
    // None of the three calculations raised a message box.
    EXPECT_TRUE(services.messages.shown().empty());
}

// Every form field has a widget of the same object name. Inputs are NumberFields and results are
// ResultFields, each centred and showing the form's text. The fan conclusion is the one exception.
TEST_F(VentilationWindowTest, EveryFieldIsShownAsItsKind) {
    for (const std::string& field : window->form().fields()) {
        SCOPED_TRACE(field);
        // The fan check's conclusion is a sentence or two: a read-only box.
        if (field == VentilationForm::kFanConclusion) {
            EXPECT_TRUE(control<QPlainTextEdit>(field)->isReadOnly());
            continue;
        }
        QLineEdit* widget = control(field);
        // A field without a QLineEdit ends the whole test here, since ASSERT returns from the test
        // body.
        ASSERT_NE(widget, nullptr);
        if (window->form().isInput(field)) {
            EXPECT_NE(qobject_cast<NumberField*>(widget), nullptr);
        } else {
            EXPECT_NE(qobject_cast<ResultField*>(widget), nullptr);
        }
        EXPECT_EQ(widget->text(), ToQString(window->form().text(field)));
        EXPECT_EQ(widget->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
}

// Large results use 14-pixel regular text on light grey. kPowerTotal is not among them and has no
// grey background. The listed hint labels are grey and every other label is black.
TEST_F(VentilationWindowTest, LargeResultsHintsAndLabelsHaveTheirLook) {
    for (std::string_view large : VentilationForm::kLargeResults) {
        SCOPED_TRACE(std::string(large));
        EXPECT_EQ(control(large)->font().pixelSize(), 14);
        EXPECT_FALSE(control(large)->font().bold());
        EXPECT_EQ(control(large)->palette().color(QPalette::Base), QColor(192, 192, 192));
    }
    EXPECT_NE(control(kPowerTotal)->palette().color(QPalette::Base), QColor(192, 192, 192));

    const QStringList hints = {"标签31", "标签8", "标签20", "标签18", "标签40", "标签3", "标签34", "标签67"};
    for (const QString& hint : hints)
        EXPECT_NE(window->findChild<QLabel*>(hint), nullptr) << hint.toStdString();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QColor colour = hints.contains(label->objectName()) ? QColor(128, 128, 128) : QColor(Qt::black);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), colour);
    }
    EXPECT_TRUE(window->findChild<QLabel*>("标签12")->text().contains("③按排除炮烟计算Q3 \n    (m3/min)"));
}

TEST_F(VentilationWindowTest, NoLabelCutsItsTextOff) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        // Wrapped or rich-text labels are judged by heightForWidth at their own width. Plain
        // labels must fit their size hint in both directions.
        if (label->wordWrap() || label->textFormat() == Qt::RichText) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else {
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_GE(label->height(), label->sizeHint().height());
        }
    }
}

// Qt geometry is relative to the parent. The truck box is measured inside 分组框4, and the
// loaded-truck input is measured inside the truck box.
TEST_F(VentilationWindowTest, TheDumpTrucksHaveACaptionlessGroupInsideTheMachines) {
    auto* trucks = control<QGroupBox>("分组框5");
    EXPECT_EQ(trucks->parentWidget(), control<QGroupBox>("分组框4"));
    EXPECT_EQ(trucks->title(), "");
    EXPECT_EQ(trucks->geometry(), QRect(0, 72, 434, 63));
    for (std::string_view field : {kTruckPower, kLoadedTrucks, kEmptyTrucks})
        EXPECT_EQ(input(field)->parentWidget(), trucks) << field;
    EXPECT_EQ(input(kLoadedTrucks)->geometry(), QRect(349, 10, 70, 24));
}

TEST_F(VentilationWindowTest, TitleSizeAndButtons) {
    EXPECT_EQ(window->windowTitle(), "隧道施工通风计算 — 隧道钻爆法施工计算 V1.0.2");
    // The calculation as it always was, with 风机选型 to its right.
    EXPECT_EQ(window->centralWidget()->size(), QSize(1344, 637));
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"按钮1", "需求量计算"}, {"按钮2", "计算总功率"}, {"按钮3", "风压计算"}, {"按钮4", "制作通风方案"}};
    for (const auto& b : buttons)
        EXPECT_EQ(control<QPushButton>(b.name)->text(), QString::fromUtf8(b.caption));
}

TEST_F(VentilationWindowTest, ReportButtonExportsTheReport) {
    // No template beside these tests' program: the export says so, and the fields stay as they were.
    click("按钮4");
    ASSERT_EQ(services.messages.shown().size(), 1U);
    EXPECT_TRUE(services.messages.shown().front().text.starts_with(kTemplateMissing));
    EXPECT_EQ(shown(kAirPerPerson), "3.0");
}

// The calculations run in the order power, demand, pressure, and then 按钮6 runs the fan check. The
// selected fan is the library's example fan, which has two speed states, high speed first.
TEST_F(VentilationWindowTest, TheFanCheckShowsTheDutyPointTheSelectionAndTheChart) {
    using F = VentilationForm;
    EXPECT_EQ(control<QComboBox>(F::kFanList)->currentText(), "示例风机");
    EXPECT_EQ(control<QComboBox>(F::kStateList)->count(), 2);
    const std::pair<std::string_view, const char*> typed[] = {
        {kArea, "100"},     {kAdvance, "3"}, {kPersons, "50"},     {kDuctLength, "1000"},
        {kExcavators, "1"}, {kLoaders, "1"}, {kLoadedTrucks, "2"}, {kEmptyTrucks, "2"}};
    for (const auto& [field, text] : typed)
        QTest::keyClicks(input(field), text);
    for (const char* button : {"按钮2", "按钮1", "按钮3", "按钮6"})
        click(button);
    EXPECT_EQ(shown(F::kDutyVolume), "3025");
    EXPECT_EQ(shown(F::kReach), "1049");
    EXPECT_TRUE(control<QPlainTextEdit>(F::kFanConclusion)->toPlainText().startsWith("满足"));
    auto* selection = window->findChild<QTableWidget*>("表格_风机选型");
    ASSERT_EQ(selection->rowCount(), 2);
    EXPECT_EQ(selection->item(0, 1)->text(), "高速");
    EXPECT_EQ(selection->item(0, 2)->text(), "3025/1852");

    // The low speed: the state list chosen as the user does, checked again.
    QTest::keyClick(control<QComboBox>(F::kStateList), Qt::Key_Down);
    control<QComboBox>(F::kStateList)->activated(1);
    click("按钮6");
    // After the repeated check the form's fan check uses the low-speed curve, and the conclusion
    // no longer reports the need as met.
    EXPECT_EQ(window->form().fanCheck()->curve.state, "低速");
    EXPECT_TRUE(control<QPlainTextEdit>(F::kFanConclusion)->toPlainText().startsWith("不满足"));
    EXPECT_TRUE(services.messages.shown().empty());
}

// The dialog over a ventilation form of a fresh installation (the example library).
class FanLibraryDialogTest : public testing::Test {
protected:
    FanLibraryDialogTest() { std::filesystem::create_directory(folder / "mban"); }
    TempFolder folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    // The form is built from messages, files and the folder, and members are initialised in
    // declaration order, so those come first and the dialog comes after the form it edits.
    VentilationForm form{{messages, files, folder.path()}};
    FanLibraryDialog dialog{form, nullptr};
};

// The second row's flow is not a number, so confirm names it as row 2, writes no library file and
// rejects. Once the flow reads, rows 0 to 8 are 甲 and the rest stay 示例风机. The saved library then
// holds two fans, with 甲 listed first.
TEST_F(FanLibraryDialogTest, SavesTheTableOnlyWhenEveryRowReads) {
    QTableWidget* table = dialog.table();
    ASSERT_EQ(table->rowCount(), 18);
    EXPECT_EQ(table->item(0, 0)->text(), "示例风机");
    table->item(0, 0)->setText("甲");
    table->item(1, 4)->setText("一千");
    dialog.confirm();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"风机库有误，未保存：第2行：风量“一千”不是数字"});
    EXPECT_FALSE(std::filesystem::exists(FanLibraryPath(folder.path())));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // The first row is now a fan of its own with one point: every row of 甲 is renamed.
    table->item(1, 4)->setText("1400");
    for (int r = 1; r < 9; ++r)
        table->item(r, 0)->setText("甲");
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(form.items(VentilationForm::kFanList), (std::vector<std::string>{"甲", "示例风机"}));
    EXPECT_EQ(ReadFansFile(FanLibraryPath(folder.path())).fans.size(), 2u);
}

// A deleted row and an edited cell come back with Ctrl+Z and go again with Ctrl+Y; a delete leaves nothing
// selected, so that a second click deletes nothing more.
TEST_F(FanLibraryDialogTest, EveryChangeCanBeUndoneAndRedone) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* table = dialog.table();
    const QString second = table->item(1, 4)->text();
    // Clicks every button with the given caption, so the test does not depend on the buttons'
    // object names.
    const auto press = [this](const char* name) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(name)) b->click();
    };

    table->selectRow(1);
    press("删除行");
    ASSERT_EQ(table->rowCount(), 17);
    EXPECT_TRUE(table->selectedItems().isEmpty());
    press("删除行"); // nothing selected: nothing more goes
    EXPECT_EQ(table->rowCount(), 17);
    table->item(0, 0)->setText("甲");

    // Undo runs in reverse order. The first Ctrl+Z restores the renamed cell while the row is
    // still gone, and the second brings the row back with its flow. The two Ctrl+Y presses redo
    // the delete and then the rename.
    QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(table->item(0, 0)->text(), "示例风机");
    EXPECT_EQ(table->rowCount(), 17);
    QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(table->rowCount(), 18);
    EXPECT_EQ(table->item(1, 4)->text(), second);
    QTest::keyClick(&dialog, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&dialog, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(table->rowCount(), 17);
    EXPECT_EQ(table->item(0, 0)->text(), "甲");
}

// There is no fixture here, so the start window and the manager are built directly and closed at
// the end. The area written after the button opened the window survives the menu action, and the
// pointer is the same, so the menu reused the open window.
TEST(VentilationWindow, StartWindowButtonAndMenuOpenTheSameWindow) {
    ScriptedServices services;
    WindowManager windows{services.context};
    StartWindow start(windows);
    start.findChild<QPushButton*>("按钮3")->click();
    auto* opened = windows.find<VentilationWindow>();
    ASSERT_NE(opened, nullptr);
    opened->form().write(kArea, "100");
    for (QAction* action : start.menuBar()->findChildren<QAction*>())
        if (action->text() == "隧道施工通风计算") action->trigger();
    EXPECT_EQ(windows.find<VentilationWindow>(), opened);
    EXPECT_EQ(opened->form().text(kArea), "100");
    windows.closeAll();
    FlushDeletes();
}

} // namespace
