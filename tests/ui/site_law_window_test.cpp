#include "io/program_paths.h"
#include "test_windows.h"
#include "ui/face_layout_window.h"
#include "ui/site_law_window.h"
#include "ui/vibration_window.h"

#include "../support/blasting_example.h"

#include "../support/temp_folder.h"

#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using F = SiteLawForm;

constexpr const char* kRecords = "8\t10\t6.5\n27\t20\t3.1\n64\t20\t7.9\n125\t50\t1.9\n27\t30\t2.2\n"
                                 "64\t40\t2.6\n8\t5\t19\n125\t25\t6\n64\t30\t30\n";

class SiteLawWindowTest : public WindowTest<SiteLawWindow> {
protected:
    QTableWidget* records() const { return control<QTableWidget>("表格_监测数据"); }
    QString shown(std::string_view field) const { return control<QLineEdit>(field)->text(); }
    void paste(const char* text, int row = 0, int column = 1) {
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        records()->setCurrentCell(row, column);
        window->pasteClipboard();
    }
};

TEST_F(SiteLawWindowTest, PastedRowsFillTheTableAndTheResults) {
    paste(kRecords);
    ASSERT_EQ(records()->rowCount(), 9);
    EXPECT_EQ(records()->item(0, 1)->text(), "8");
    EXPECT_EQ(records()->item(8, 3)->text(), "30");
    EXPECT_EQ(records()->item(8, 7)->text(), "异常点（r* = 11.96）");
    EXPECT_EQ(shown(F::kCount), "9");
    EXPECT_EQ(shown(F::kAlpha), "1.354");
    // The rounded value on show, every digit in the tooltip.
    EXPECT_TRUE(control<QLineEdit>(F::kK)->toolTip().startsWith("68.28860346645"));
}

TEST_F(SiteLawWindowTest, UntickingTheOutlierRefitsAndTypingACellToo) {
    paste(kRecords);
    const QString alpha = shown(F::kAlpha);
    services.messages.answerText("仪器松动");
    records()->item(8, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(shown(F::kCount), "8");
    EXPECT_NE(shown(F::kAlpha), alpha);
    EXPECT_EQ(records()->item(8, 6)->text(), "仪器松动");
    EXPECT_EQ(records()->item(8, 7)->text(), "未参与回归（异常点（r* = 11.96））");

    // Cancelling the question leaves the record in, ticked again.
    services.messages.answerText(std::nullopt);
    records()->item(7, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(records()->item(7, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(shown(F::kCount), "8");

    records()->item(0, 3)->setText("abc");
    EXPECT_EQ(shown(F::kCount), "7");
    EXPECT_EQ(records()->item(0, 7)->text(), "振速v不是数字");
}

// 删除行 leaves no selection behind, so that a second click deletes nothing; Ctrl+Z brings the rows back and
// Ctrl+Y takes them away again.
TEST_F(SiteLawWindowTest, DeleteClearsTheSelectionAndCtrlZBringsTheRowsBack) {
    paste(kRecords);
    records()->clearSelection();
    records()->selectRow(1);
    control<QPushButton>("按钮_删除")->click();
    ASSERT_EQ(records()->rowCount(), 8);
    EXPECT_TRUE(records()->selectionModel()->selectedIndexes().isEmpty());
    control<QPushButton>("按钮_删除")->click();
    EXPECT_EQ(records()->rowCount(), 8);

    records()->setFocus();
    QTest::keyClick(records(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(records()->rowCount(), 9);
    EXPECT_EQ(records()->item(1, 1)->text(), "27");
    EXPECT_EQ(shown(F::kCount), "9");
    QTest::keyClick(records(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(records()->rowCount(), 8);
}

TEST_F(SiteLawWindowTest, UseForVibrationFillsTheEquivalentKAndAlpha) {
    paste(kRecords);
    // On the bound, K holds at a design point only: without one nothing is handed on.
    window->useForVibration();
    EXPECT_EQ(windows.find<VibrationWindow>(), nullptr);
    EXPECT_EQ(
        services.messages.texts(),
        std::vector<std::string>{"请先输入距离R和单段药量Q：按预测上限传给振速验算的K是该设计点处的等效K"});

    window->form().write(F::kDistance, "60");
    window->form().write(F::kCharge, "250");
    window->refresh();
    window->useForVibration();
    auto* vibration = windows.find<VibrationWindow>();
    ASSERT_NE(vibration, nullptr);
    const SiteLaw::Fit& fit = *window->form().fit().fit;
    // Rounded as the site-law window shows them.
    const std::string k = ToText(Round(SiteLaw::EquivalentK(fit, SiteLaw::Line::Bound, 250, 60), 2));
    EXPECT_EQ(vibration->form().text(VibrationCalculator::kCoefficient), k);
    EXPECT_EQ(vibration->form().text(VibrationCalculator::kAttenuation), ToText(Round(fit.alpha, 3)));
    // The design point the equivalent K holds at goes with it.
    EXPECT_EQ(vibration->form().text(VibrationCalculator::kDistance), "60");
    EXPECT_EQ(vibration->form().text(VibrationCalculator::kCharge), "250");
    // And the band the law was assessed in, shown in the vibration window's band list.
    EXPECT_EQ(vibration->form().band(), window->form().band());
    EXPECT_EQ(vibration->findChild<QComboBox*>(ToQString(VibrationForm::kBandList))->currentIndex(),
              static_cast<int>(window->form().band()));
    EXPECT_EQ(vibration->findChild<QLineEdit*>(ToQString(VibrationCalculator::kCoefficient))->text(),
              ToQString(k));
    EXPECT_TRUE(control<QLineEdit>(F::kEquivalentK)->toolTip().contains(QStringLiteral("用于振速计算")));
    EXPECT_EQ(vibration->form().caption(), "参数已修改，请重新计算！");
}

TEST_F(SiteLawWindowTest, WithoutAFitNothingIsHandedOnAndTheReasonIsShown) {
    paste("8\t10\t6.5\n");
    window->useForVibration();
    EXPECT_EQ(windows.find<VibrationWindow>(), nullptr);
    ASSERT_EQ(services.messages.texts(), std::vector<std::string>{"有效监测数据不足3组，无法回归"});
}

// The button confirms where the picture went, and leaves the focus on the chart, not on itself.
TEST_F(SiteLawWindowTest, SavingThePictureSaysWhereAndGivesTheFocusBack) {
    paste(kRecords);
    TempFolder folder;
    const std::string path = PathText(folder / Utf8Path("图.png"));
    services.files.answer(path);
    auto* button = control<QPushButton>("按钮_保存图片");
    button->setFocus();
    button->click();
    EXPECT_EQ(services.messages.texts().back(), "图片已保存：\n" + path);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / Utf8Path("图.png")));
    EXPECT_FALSE(button->hasFocus());
}

TEST_F(SiteLawWindowTest, TheChartIsSavedAsAPicture) {
    paste(kRecords);
    TempFolder folder;
    const std::string path = PathText(folder / Utf8Path("图.png"));
    ASSERT_EQ(window->saveChart(path), std::nullopt);
    QImage image(ToQString(path));
    ASSERT_FALSE(image.isNull());
    // Not a blank page: the points and lines are there.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 500);
}

TEST_F(SiteLawWindowTest, TheSafetyTableTakesAVWithinItsRangeAndMarksExtrapolation) {
    paste(kRecords);
    window->form().write(F::kDistance, "60");
    window->refresh();
    auto* safety = control<QTableWidget>("表格_安全");
    // No f recorded: above 50 Hz, 交通隧道 15～20 cm/s.
    EXPECT_EQ(safety->item(6, 1)->text(), "15～20");
    safety->item(6, 2)->setText("16");
    EXPECT_EQ(window->form().safety()[6].permissible, 16);
    safety->item(6, 2)->setText("21");
    EXPECT_EQ(safety->item(6, 2)->text(), "16");
    EXPECT_EQ(services.messages.texts().back(), "交通隧道：安全允许振速须在15～20 cm/s之间");
    // An old building at 60 m needs a scaled charge far below the records'; a mine roadway's lies within.
    EXPECT_TRUE(safety->item(3, 3)->text().endsWith(QStringLiteral("外推")))
        << safety->item(3, 3)->text().toStdString();
    EXPECT_FALSE(safety->item(7, 3)->text().contains(QStringLiteral("外推")));
    EXPECT_TRUE(control<QLabel>("标签_提示")->text().contains(QStringLiteral("监测数据少于10组")));
    EXPECT_TRUE(control<QLabel>("标签_频段说明")->text().contains(QStringLiteral("未记录主振频率")));
}

// A column reads alike: Q and R with two decimals each, V with the decimals the standard gives its range.
TEST_F(SiteLawWindowTest, TheSafetyTableWritesEachColumnWithItsOwnDecimals) {
    paste(kRecords);
    window->form().write(F::kDistance, "60");
    window->form().write(F::kCharge, "30");
    window->refresh();
    auto* safety = control<QTableWidget>("表格_安全");
    const auto decimals = [](QString text) {
        text = text.section(QLatin1Char(' '), 0, 0);
        const int point = text.indexOf(QLatin1Char('.'));
        return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
    };
    for (int row = 0; row < safety->rowCount(); ++row) {
        const QString range = safety->item(row, 1)->text();
        EXPECT_EQ(decimals(safety->item(row, 2)->text()), decimals(range.section(QStringLiteral("～"), 1)))
            << row << ": " << safety->item(row, 2)->text().toStdString() << " in " << range.toStdString();
        for (int column : {3, 4}) {
            const QString text = safety->item(row, column)->text();
            if (text == QStringLiteral("—")) continue;
            EXPECT_EQ(decimals(text), 2) << row << ": " << text.toStdString();
        }
    }
    // A V typed with more decimals than the range keeps them.
    safety->item(6, 2)->setText("15.25");
    EXPECT_EQ(safety->item(6, 2)->text(), "15.25");
}

// The chosen class's largest charge at R becomes the drawing's Q允许, never above the law's figure; without a
// class, a drawing or a figure the reason is said.
TEST_F(SiteLawWindowTest, TheChosenClassesLargestChargeBecomesTheDrawingsAllowedCharge) {
    paste(kRecords);
    window->useForPattern();
    EXPECT_EQ(services.messages.texts().back(), "请先在安全允许单段药量表中选择保护对象类别");
    auto* safety = control<QTableWidget>("表格_安全");
    safety->setCurrentCell(1, 0);
    window->useForPattern(); // no R yet
    EXPECT_EQ(services.messages.texts().back(), "一般民用建筑物：无法给出最大单段药量，请输入爆心距R");
    window->form().write(F::kDistance, "60");
    window->refresh();
    safety->setCurrentCell(1, 0);
    window->useForPattern();
    EXPECT_EQ(services.messages.texts().back(), "请先在光面爆破设计中计算并打开炮眼布置图");

    auto* pattern = windows.open<FaceLayoutWindow>();
    pattern->follow(FaceLayout::ReadInputs(BlastingWorkedExample()));
    window->useForPattern();
    const double most = *window->form().assessment().classes[1].charge;
    const double allowed = ToNumber(pattern->form().firingText(FaceLayoutForm::kAllowed));
    EXPECT_LE(allowed, most);
    EXPECT_GT(allowed, most * 0.99); // three figures at least
    // Far below one hole's charge here: the drawing says so.
    ASSERT_FALSE(pattern->form().plan().warnings.empty());
    EXPECT_EQ(pattern->form().plan().warnings.front().rfind("单孔装药量", 0), 0u);
}

TEST(SiteLawWindowRegistration, TheVibrationWindowOpensIt) {
    ScriptedServices services;
    WindowManager windows{services.context};
    auto* vibration = windows.open<VibrationWindow>();
    vibration->findChild<QPushButton*>(QStringLiteral("按钮_振动规律分析"))->click();
    EXPECT_NE(windows.find<SiteLawWindow>(), nullptr);
    windows.closeAll();
    FlushDeletes();
}

TEST_F(SiteLawWindowTest, TheReportButtonExportsTheSiteLawReportFromItsOwnTemplate) {
    paste(kRecords);
    control<QPushButton>("按钮_生成计算书")->click();
    // The test program has no templates: the export stops at the missing one, named.
    ASSERT_EQ(services.messages.texts().size(), 1u);
    EXPECT_NE(services.messages.texts()[0].find("zdgl.dotx"), std::string::npos)
        << services.messages.texts()[0];
}

} // namespace
