/*
 * Drives NumberField, ResultField and a combo box inside a shown TestCalculatorWindow, and checks
 * both what each widget shows and what the bound TestForm holds and counts. SetUp shows and
 * activates the window and waits until it is active, because the tests that move focus need an
 * active window. It then clears inputChanges, so each test counts only its own changes. The cases
 * cover key filtering, full-width and input-method text, Return moving focus, editing and paste,
 * tidying when the field is left, repeated program writes, colours and the user's choice in a
 * list. input() and other() look their field up by name on every call.
 */
#include "test_windows.h"
#include "ui/number_field.h"
#include "ui/result_field.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A text given to a field (typed, or there when the field is left), what the field then shows, and how many
// content changes that made.
struct TextCase {
    const char* given;
    const char* shown;
    int changes;
};

class NumberFieldTest : public testing::Test {
protected:
    void SetUp() override {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        form().inputChanges = 0;
    }

    TestForm& form() { return window.form(); }
    NumberField* input() { return window.layout().get<NumberField>(TestForm::kInput); }
    NumberField* other() { return window.layout().get<NumberField>(TestForm::kOther); }
    QColor textColour(QWidget* widget) { return widget->palette().color(QPalette::Text); }
    QColor background(QWidget* widget) { return widget->palette().color(QPalette::Base); }

    // Focus is first put on input and checked, so that moving it to other is a real focus-out of
    // input, which is what tidies its text.
    void leaveInput() {
        input()->setFocus();
        ASSERT_TRUE(input()->hasFocus());
        other()->setFocus();
        ASSERT_FALSE(input()->hasFocus());
    }

    ScriptedServices services;
    WindowManager windows{services.context};
    TestCalculatorWindow window{windows};
};

TEST_F(NumberFieldTest, BindingShowsInitialTextsWithoutCountingThem) {
    EXPECT_EQ(other()->text(), "7");
    // Grey is the input's text colour before anything has been typed; ColoursFollowTheForm checks
    // that typing turns it black.
    EXPECT_EQ(textColour(input()), QColor(128, 128, 128));
    EXPECT_EQ(form().inputChanges, 0);
    EXPECT_EQ(form().otherChanges, 0);
}

TEST_F(NumberFieldTest, TypingKeepsDigitsMinusAndPointAndCountsEachChange) {
    // Worked case: in "-3.5e+1", '-', '3', '.', '5' and '1' are kept and 'e' and '+' are dropped,
    // giving "-3.51" and five counted changes; "1a2" keeps two of its three keys.
    const TextCase cases[] = {
        {"1a2", "12", 2},
        {"-3.5e+1", "-3.51", 5},
        {"x y,z", "", 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.given);
        // The field is cleared before the count is reset, so the clearing write is not counted as
        // part of the case.
        window.write(TestForm::kInput, "");
        form().inputChanges = 0;
        QTest::keyClicks(input(), QString::fromLatin1(c.given));
        EXPECT_EQ(input()->text(), c.shown);
        EXPECT_EQ(form().text(TestForm::kInput), c.shown);
        EXPECT_EQ(form().inputChanges, c.changes);
    }
}

TEST_F(NumberFieldTest, FullWidthTypingBecomesAsciiAndChineseIsDropped) {
    const struct {
        QString typed;
        const char* shown;
    } cases[] = {
        {QStringLiteral("１２．５"), "12.5"},
        {QStringLiteral("－３"), "-3"},
        {QStringLiteral("米"), ""},
        {QStringLiteral("３米"), "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        window.write(TestForm::kInput, "");
        // As a key that carries the text, and as an input method's commit.
        for (const QChar character : c.typed) {
            // Key_unknown carrying text stands for a key that delivers a full-width character, so
            // the field has to filter on the event's text rather than on its key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(input(), &press);
        }
        EXPECT_EQ(input()->text(), c.shown);
        window.write(TestForm::kInput, "");
        // The same string then arrives all at once as an input method commit, which is a different
        // event path from key presses; "３米" must give "3" both ways.
        QInputMethodEvent commit;
        commit.setCommitString(c.typed);
        QCoreApplication::sendEvent(input(), &commit);
        EXPECT_EQ(input()->text(), c.shown);
        EXPECT_EQ(form().text(TestForm::kInput), c.shown);
    }
}

TEST_F(NumberFieldTest, ReturnMovesToTheNextInput) {
    input()->setFocus();
    QTest::keyClicks(input(), "2.50");
    QTest::keyClick(input(), Qt::Key_Return);
    EXPECT_TRUE(other()->hasFocus());
    // Return moved focus away, so the text was tidied from "2.50" to "2.5" as on any focus-out.
    EXPECT_EQ(input()->text(), "2.5");
    QTest::keyClick(other(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(other()->hasFocus());
}

TEST_F(NumberFieldTest, EditingKeysAndPastedTextPass) {
    QTest::keyClicks(input(), "123");
    QTest::keyClick(input(), Qt::Key_Backspace);
    QTest::keyClick(input(), Qt::Key_Home);
    QTest::keyClick(input(), Qt::Key_Delete);
    // Backspace removes the '3' and Delete at Home removes the '1', leaving "2".
    EXPECT_EQ(input()->text(), "2");
    QGuiApplication::clipboard()->setText(QStringLiteral("米3"));
    QTest::keyClick(input(), Qt::Key_End);
    QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
    // A paste goes in unfiltered, so '米' stays in the text.
    EXPECT_EQ(input()->text(), "2米3");
    EXPECT_EQ(form().text(TestForm::kInput), "2米3");
    // Six changes: three typed digits, Backspace, Delete and the paste; Home and End change
    // nothing.
    EXPECT_EQ(form().inputChanges, 6);
}

TEST_F(NumberFieldTest, LeavingTidiesAndCountsOnlyAnAlteredText) {
    // Worked cases: "0" and "00" tidy to empty, ".5" gains a leading zero and "3-" loses its
    // trailing minus. A text that is already tidy, such as "2.5" or "", is left alone and adds no
    // change.
    const TextCase cases[] = {
        {"0", "", 1},
        {"00", "", 1},
        {"2.50", "2.5", 1},
        {"2.5", "2.5", 0},
        {".5", "0.5", 1},
        {"3-", "3", 1},
        {"", "", 0},
        // Pasted full-width digits stay the number the calculation reads; a result copied in stays ∞.
        {"１２．５", "12.5", 1},
        {"∞", "∞", 0},
        {"-∞", "-∞", 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.given);
        // A program write lets a case start from text that typing would have filtered out.
        window.write(TestForm::kInput, c.given);
        ASSERT_EQ(input()->text(), c.given);
        form().inputChanges = 0;
        leaveInput();
        EXPECT_EQ(input()->text(), c.shown);
        EXPECT_EQ(form().text(TestForm::kInput), c.shown);
        EXPECT_EQ(form().inputChanges, c.changes);
    }
}

TEST_F(NumberFieldTest, TidyingKeepsTheCursorWhereItWas) {
    window.write(TestForm::kInput, "12.50");
    input()->setFocus();
    // Position 1 lies inside the part of "12.50" that tidying keeps.
    input()->setCursorPosition(1);
    other()->setFocus();
    EXPECT_EQ(input()->text(), "12.5");
    EXPECT_EQ(input()->cursorPosition(), 1);
}

TEST_F(NumberFieldTest, ProgramWritesOfTheSameTextEachCountOnce) {
    auto* button = window.layout().get<QPushButton>("按钮1");
    // Each press of the button writes the same text to kOther; the second write counts even though
    // the text does not change.
    button->click();
    button->click();
    EXPECT_EQ(form().otherChanges, 2);
    EXPECT_EQ(other()->text(), "7");
}

TEST_F(NumberFieldTest, ColoursFollowTheForm) {
    QTest::keyClicks(input(), "5");
    EXPECT_EQ(textColour(input()), QColor(Qt::black));

    auto* result = window.layout().get<ResultField>(TestForm::kResult);
    // The style's background is read before any colour is set, so that clearing the colour can be
    // compared against it.
    const QColor standard = background(result);
    EXPECT_TRUE(result->isReadOnly());
    form().setBackground(TestForm::kResult, kRed);
    window.write(TestForm::kResult, "1");
    EXPECT_EQ(background(result), QColor(Qt::red));
    EXPECT_EQ(result->text(), "1");
    // Setting std::nullopt takes the colour off again; after the next write the field is back to
    // the standard background.
    form().setBackground(TestForm::kResult, std::nullopt);
    window.write(TestForm::kResult, "1");
    EXPECT_EQ(background(result), standard);
}

TEST_F(NumberFieldTest, OnlyTheUsersChoiceIsASelectionChange) {
    auto* list = window.layout().get<QComboBox>(TestForm::kList);
    EXPECT_EQ(list->count(), 3);
    // No item is chosen when the window opens.
    EXPECT_EQ(list->currentIndex(), -1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(form().selection(TestForm::kList), list->currentIndex());
    EXPECT_EQ(form().selections, 1);

    // Restoring 7 and refreshing shows item 2, the last of three, and is not counted as a user's
    // selection.
    form().restoreSelection(TestForm::kList, 7);
    window.binding().refresh();
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(form().selections, 1);
}

} // namespace
