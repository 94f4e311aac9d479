#include "../support/blasting_example.h"
#include "test_windows.h"
#include "ui/face_layout_window.h"
#include "ui/number_field.h"
#include "ui/reference_windows.h"
#include "ui/result_field.h"
#include "ui/start_window.h"
#include "ui/vibration_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace VibrationCalculator;

namespace {

QColor TextColour(const QWidget* widget) {
    return widget->palette().color(QPalette::Text);
}
QColor Background(const QWidget* widget) {
    return widget->palette().color(QPalette::Base);
}
// The colour the box's background is painted in: just inside its frame, clear of the text.
QColor PaintedBackground(QPlainTextEdit* box) {
    const int inside = box->frameWidth() + 1;
    return box->grab().toImage().pixelColor(inside, inside);
}

class VibrationWindowTest : public WindowTest<VibrationWindow> {
protected:
    NumberField* input(std::string_view name) const { return control<NumberField>(name); }
    QPushButton* calculateButton() const { return control<QPushButton>("按钮3"); }
    // The caption as the user reads it, over however many lines the button shows it.
    QString caption() const { return calculateButton()->text().remove(u'\n'); }
    QPlainTextEdit* evaluation() const { return control<QPlainTextEdit>(kEvaluation); }

    // Typed by the user, field by field, as the Tab key would move through them.
    void type(std::string_view field, const char* text) {
        NumberField* edit = input(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    void typeInputs(const char* charge, const char* distance, const char* coefficient, const char* alpha) {
        type(kCharge, charge);
        type(kDistance, distance);
        type(kCoefficient, coefficient);
        type(kAttenuation, alpha);
    }
    // The user picks a class from the drop-down list with the keyboard: Home, then Down to it.
    void choose(int index, std::string_view name = kClassList) {
        QComboBox* list = control<QComboBox>(name);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(window->form().selection(name), index);
    }
    void pressWithMouse() { QTest::mousePress(calculateButton(), Qt::LeftButton); }
    void releaseMouse() { QTest::mouseRelease(calculateButton(), Qt::LeftButton); }
};

TEST_F(VibrationWindowTest, OpensEmptyWithTheTabClippedByTheWindow) {
    EXPECT_EQ(window->windowTitle(), "爆破振速影响计算 — 隧道钻爆法施工计算 V1.0.2");
    QWidget* client = window->centralWidget();
    EXPECT_EQ(client->size(), QSize(804, 484));
    auto* tabs = control<QTabWidget>("选择夹1");
    EXPECT_EQ(tabs->geometry(), QRect(8, 8, 1008, 640));
    EXPECT_EQ(tabs->tabText(0), "爆破影响计算");
    // Larger than the window: its right and bottom edges are cut off.
    EXPECT_GT(tabs->geometry().right(), client->width());
    EXPECT_GT(tabs->geometry().bottom(), client->height());

    auto* list = control<QComboBox>(kClassList);
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->itemText(0), "土窑洞、土坯房、毛石房屋");
    EXPECT_EQ(list->itemText(11), "新浇大体积混凝土(C20)7d～28d");
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), "");
    for (std::string_view field : kInputs)
        EXPECT_EQ(input(field)->text(), "") << field;
    EXPECT_EQ(caption(), "计算");
    EXPECT_EQ(control<QPushButton>("按钮1_爆破影响导出")->text(), "生成计算书");
}

// The class names are read whole: the drop-down is as wide as the longest, and each name, the chosen one
// too, is its own tooltip.
TEST_F(VibrationWindowTest, TheClassListShowsEveryNameWhole) {
    auto* list = control<QComboBox>(kClassList);
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) {
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
        EXPECT_EQ(list->itemData(i, Qt::ToolTipRole).toString(), list->itemText(i)) << i;
    }
    EXPECT_GE(list->view()->minimumWidth(), widest);
    window->form().select(kClassList, 4);
    window->refresh();
    EXPECT_EQ(list->toolTip(), "运行中的水电站及发电厂中心控制室设备");
}

TEST_F(VibrationWindowTest, ResultsAreReadOnlyOnLightGreyAndTheBoxUsesItsOwnFont) {
    const QColor lightGrey(192, 192, 192);
    for (std::string_view result : {kRange, kVelocity}) {
        SCOPED_TRACE(std::string(result));
        auto* field = control<ResultField>(result);
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        EXPECT_EQ(TextColour(field), QColor(Qt::black));
        EXPECT_EQ(Background(field), lightGrey);
    }
    QPlainTextEdit* box = evaluation();
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText(), "");
    EXPECT_EQ(TextColour(box), QColor(Qt::black));
    EXPECT_EQ(PaintedBackground(box), lightGrey);
    EXPECT_EQ(box->font().pixelSize(), 14);
    EXPECT_FALSE(QFontInfo(box->font()).bold());
    EXPECT_TRUE(box->font().families().contains(QStringLiteral("微软雅黑")));
}

TEST_F(VibrationWindowTest, MouseButtonGoingDownCalculatesAndReleaseDoesNot) {
    typeInputs("100", "50", "200", "1.5");
    choose(1);
    EXPECT_EQ(caption(), "参数已修改，请重新计算！");
    pressWithMouse();
    EXPECT_TRUE(calculateButton()->hasFocus());
    EXPECT_EQ(control<ResultField>(kVelocity)->text(), "5.66");
    EXPECT_EQ(evaluation()->toPlainText(), ToQString(kExceeds));
    EXPECT_EQ(caption(), "计算");

    // A change between press and release stays unanswered: the release is no second calculation.
    window->form().write(kCharge, "1000");
    releaseMouse();
    EXPECT_EQ(window->form().text(kVelocity), "5.66");
    EXPECT_EQ(window->form().caption(), "参数已修改，请重新计算！");

    // Other mouse buttons do nothing.
    QTest::mousePress(calculateButton(), Qt::RightButton);
    QTest::mouseRelease(calculateButton(), Qt::RightButton);
    EXPECT_EQ(window->form().text(kVelocity), "5.66");
}

TEST_F(VibrationWindowTest, SpaceAndEnterOnTheFocusedButtonCalculate) {
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        typeInputs("1000", "100", "150", "1.5");
        // Tab leads from the last input straight to the button.
        QTest::keyClick(input(kAttenuation), Qt::Key_Tab);
        ASSERT_TRUE(calculateButton()->hasFocus());
        ASSERT_EQ(caption(), "参数已修改，请重新计算！");
        QTest::keyPress(calculateButton(), key);
        EXPECT_EQ(control<ResultField>(kVelocity)->text(), "4.74");
        EXPECT_EQ(caption(), "计算");
        QTest::keyRelease(calculateButton(), key);
    }
}

TEST_F(VibrationWindowTest, AFieldBeingEditedIsTidiedBeforeItIsRead) {
    typeInputs("100", "50", "200", "1.5");
    choose(6);
    pressWithMouse();
    releaseMouse();
    ASSERT_EQ(evaluation()->toPlainText(), ToQString(kWithin));

    // Still in the field: the 0 is tidied away as the focus moves to the button, so the charge is missing.
    type(kCharge, "0");
    ASSERT_TRUE(input(kCharge)->hasFocus());
    pressWithMouse();
    EXPECT_EQ(input(kCharge)->text(), "");
    EXPECT_EQ(control<ResultField>(kVelocity)->text(), "");
    EXPECT_EQ(evaluation()->toPlainText(), "请输入爆破参数！");
    EXPECT_EQ(caption(), "参数已修改，请重新计算！");
    releaseMouse();
}

TEST_F(VibrationWindowTest, ChoosingAClassShowsItsRangeAndMarksTheVerdictStale) {
    typeInputs("100", "50", "200", "1.5");
    choose(1);
    const struct {
        int index;
        const char* range;
    } choices[] = {{0, "≤0.45～0.9cm/s"}, {1, "2.0～2.5 cm/s"}, {11, "≤8.0～10.0cm/s"}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.index);
        pressWithMouse();
        releaseMouse();
        ASSERT_EQ(caption(), "计算");
        choose(c.index);
        EXPECT_EQ(control<ResultField>(kRange)->text(), QString::fromUtf8(c.range));
        EXPECT_EQ(caption(), "参数已修改，请重新计算！");
    }
}

TEST_F(VibrationWindowTest, TheEvaluationBoxShowsTheVerdictColours) {
    const struct {
        const char* name;
        const char* coefficient;
        int classIndex;
        std::string_view text;
        QColor colour;
        QColor background;
    } cases[] = {
        {"exceeds", "200", 1, kExceeds, Qt::red, Qt::black},
        {"within", "200", 6, kWithin, Qt::green, Qt::blue},
        // The pass verdict comes first, then the sign check turns only its text red.
        {"negative", "-200", 6, kNegativeInput, Qt::red, Qt::blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeInputs("100", "50", c.coefficient, "1.5");
        choose(c.classIndex);
        pressWithMouse();
        releaseMouse();
        EXPECT_EQ(evaluation()->toPlainText(), ToQString(c.text));
        EXPECT_EQ(TextColour(evaluation()), c.colour);
        EXPECT_EQ(PaintedBackground(evaluation()), c.background);
    }
}

TEST_F(VibrationWindowTest, NoTextIsCutOff) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        else
            EXPECT_LE(label->sizeHint().width(), label->width());
    }
    // The stale marker is longer than the button is wide: it takes two lines, each within the button.
    typeInputs("1", "1", "1", "1");
    const QStringList lines = calculateButton()->text().split(u'\n');
    EXPECT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_LT(calculateButton()->fontMetrics().horizontalAdvance(line), calculateButton()->width());
    EXPECT_LT(calculateButton()->fontMetrics().lineSpacing() * 2, calculateButton()->height());
}

TEST_F(VibrationWindowTest, LookUpOpensTheStandardsAndTheOtherButtonExports) {
    control<QPushButton>("按钮1")->click();
    auto* standard = windows.find<VibrationStandardWindow>();
    ASSERT_NE(standard, nullptr);
    EXPECT_FALSE(standard->isModal());
    EXPECT_TRUE(window->isVisible());

    // The program folder of these tests has no templates: the export says so.
    control<QPushButton>("按钮1_爆破影响导出")->click();
    ASSERT_EQ(services.messages.shown().size(), 1U);
    EXPECT_NE(services.messages.shown().front().text.find("yinx.dotx"), std::string::npos);
}

TEST_F(VibrationWindowTest, UseForPatternHandsQmaxToTheDrawingAsItsSafeCharge) {
    const auto use = [this] { control<QPushButton>("按钮_用于炮眼布置")->click(); };
    typeInputs("100", "50", "200", "1.5");
    use(); // no class yet
    EXPECT_EQ(services.messages.texts().back(), VibrationForm::kNoMaxCharge);
    choose(6); // 交通隧道: V = 15 cm/s in the default band
    use();
    EXPECT_EQ(services.messages.texts().back(), "请先在光面爆破设计中计算并打开炮眼布置图");

    auto* pattern = windows.open<FaceLayoutWindow>();
    pattern->follow(FaceLayout::ReadInputs(BlastingWorkedExample()));
    use();
    // Q_max = R³ (V / K)^(3/α) = 125000 × 0.075² = 703.125 kg, rounded down.
    EXPECT_EQ(pattern->form().firingText(FaceLayoutForm::kAllowed), "703.12");
    // The drawing's report names what it was computed for.
    EXPECT_EQ(
        FaceLayoutForm::AllowedSource(pattern->form().firing()),
        "爆破振动验算：交通隧道，V = 15 cm/s（主振频率 10 Hz < f ≤ 50 Hz），R = 50 m，K = 200，α = 1.5");
    // Another band gives another V and so another Q_max: 20 cm/s above 50 Hz.
    choose(2, VibrationForm::kBandList);
    use();
    EXPECT_EQ(pattern->form().firingText(FaceLayoutForm::kAllowed), "1250");
}

TEST(VibrationWindowRegistration, StartWindowButtonAndMenuOpenIt) {
    ScriptedServices services;
    WindowManager windows{services.context};
    StartWindow start(windows);
    start.findChild<QPushButton*>(QStringLiteral("按钮2"))->click();
    auto* window = windows.find<VibrationWindow>();
    ASSERT_NE(window, nullptr);
    window->close();
    FlushDeletes();
    for (QAction* action : start.menuBar()->findChildren<QAction*>())
        if (action->text() == "爆破振速影响计算") action->trigger();
    EXPECT_NE(windows.find<VibrationWindow>(), nullptr);
    windows.closeAll();
    FlushDeletes();
}

} // namespace
