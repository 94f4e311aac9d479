/*
 * Checks keyboard use of the calculator windows: the order in which Tab visits each window's
 * controls, and that Return presses a focused button. The fixture opens a window through the
 * shared window manager and waits until it is active, because key presses go to the focused widget
 * of the active window. After each test it closes every window and flushes pending deletions, so
 * no test starts with another's windows. The Tab test walks one step past the expected list and
 * expects focus to wrap back to the first control.
 */
#include "calc/blasting_calculator.h"
#include "calc/period_calculator.h"
#include "calc/ventilation_calculator.h"
#include "calc/vibration_calculator.h"
#include "forms/ventilation_form.h"
#include "forms/vibration_form.h"
#include "test_windows.h"
#include "ui/start_window.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KeyboardTest : public testing::Test {
protected:
    void TearDown() override {
        // Closing comes first so that the flush that follows can clear whatever the close leaves
        // pending.
        windows.closeAll();
        FlushDeletes();
    }

    QWidget* open(Calculator calculator) {
        // The calculator table is indexed by the enum's numeric value, so its entries must follow
        // the enum's order.
        QWidget* window = CalculatorWindows()[static_cast<std::size_t>(calculator)].open(windows);
        window->activateWindow();
        // EXPECT rather than ASSERT: a window that never activates still comes back, and the focus
        // checks that follow then fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    // The names of the controls that Tab visits from the one with the focus, that one first.
    static std::vector<std::string> tabWalk(std::size_t steps) {
        std::vector<std::string> names;
        // Stops early when nothing has focus, so the walk comes back shorter than `steps` and
        // fails the comparison.
        for (std::size_t i = 0; i < steps && QApplication::focusWidget(); ++i) {
            names.push_back(ToUtf8(QApplication::focusWidget()->objectName()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return names;
    }

    ScriptedServices services;
    // Declared after `services`, so the context it is built from already exists.
    WindowManager windows{services.context};
};

// One line, so that a failure shows the whole walk readably.
std::string Joined(const std::vector<std::string>& names) {
    // Each name is followed by a space; both sides of the comparison get the same trailing space.
    std::string line;
    for (const std::string& name : names)
        line += name + " ";
    return line;
}

// Turns the string_view constants and plain literals into one list of owned strings.
std::vector<std::string> Names(std::initializer_list<std::string_view> names) {
    return {names.begin(), names.end()};
}

TEST_F(KeyboardTest, TabWalksTheInputsInReadingOrderAndComesBackToTheFirst) {
    namespace B = BlastingCalculator;
    namespace V = VibrationCalculator;
    namespace W = VentilationCalculator;
    namespace P = PeriodCalculator;
    // The period window's rows read left to right, four fields per row, row by row; its buttons
    // then come in the order 2, 3, 1, 4.
    std::vector<std::string> period;
    for (int row = 0; row < P::kRows; ++row)
        for (std::string_view family : {P::kRockClass, P::kLength, P::kAdvance, P::kCycleTime})
            period.push_back(P::Field(family, row));
    for (const char* button : {"按钮2", "按钮3", "按钮1", "按钮4"})
        period.emplace_back(button);

    const struct {
        Calculator calculator;
        std::vector<std::string> order;
    } cases[] = {
        {Calculator::Blasting,
         // The export button belongs to the result panel, hidden until the first calculation. Of the two
         // cut types Tab stops at one; the arrow keys go between them.
         Names({B::kArea, B::kAdvance, B::kArcLength, B::kFloorLength, B::kSpecificCharge, "单选框1",
                B::kCutHoleCount, B::kCutConcentration, B::kAuxConcentration, B::kPerimeterSpacing,
                B::kBurden, B::kPerimeterConcentration, B::kFloorSpacing, B::kFloorConcentration,
                B::kDecoupling, B::kHoleDiameter, "按钮1"})},
        {Calculator::Vibration, Names({V::kClassList, VibrationForm::kBandList, V::kCharge, V::kDistance,
                                       V::kCoefficient, V::kAttenuation, "按钮3", "按钮1_爆破影响导出",
                                       "按钮_用于炮眼布置", "按钮_振动规律分析", "按钮1"})},
        {Calculator::Ventilation,
         Names({W::kArea, W::kAdvance, W::kPersons, W::kDuctLength, W::kReserveFactor, W::kAirPerPerson,
                W::kSpecificCharge, W::kMinimumSpeed, W::kClearingTime, W::kSmokeLength, W::kDuctDiameter,
                W::kExcavatorPower, W::kExcavators, W::kLoaderPower, W::kLoaders, W::kTruckPower,
                W::kLoadedTrucks, W::kEmptyTrucks, W::kOtherPower, W::kOtherMachines, W::kLoadedRate,
                W::kEmptyRate, W::kUtilisation, "按钮2", "按钮1", W::kLeakageRate, W::kOtherLoss, "按钮3",
                "按钮4",
                // 风机选型, to the right.
                VentilationForm::kFanList, VentilationForm::kStateList, "按钮5", VentilationForm::kSpeed,
                VentilationForm::kSeries, VentilationForm::kVelocityLimit, VentilationForm::kDuctRating,
                "按钮6"})},
        {Calculator::Period, period},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order.front());
        QWidget* window = open(c.calculator);
        // Opening must leave focus inside the new window, since the walk starts from whatever has
        // focus.
        ASSERT_EQ(QApplication::focusWidget()->window(), window);
        std::vector<std::string> expected = c.order;
        // For a list of n controls the walk takes n + 1 steps, the last of which must land on the
        // first control again.
        expected.push_back(c.order.front());
        EXPECT_EQ(Joined(tabWalk(expected.size())), Joined(expected));
        // Closed before the next case opens its window, so only one calculator window is open at a
        // time.
        window->close();
    }
}

TEST_F(KeyboardTest, ReturnOnAFocusedButtonPressesIt) {
    StartWindow start(windows, TestCalculators());
    start.show();
    struct Case {
        QWidget* window;
        const char* button;
    };
    QWidget* blasting = open(Calculator::Blasting);
    QWidget* period = open(Calculator::Period);
    const Case cases[] = {
        {&start, "按钮1"}, {&start, "按钮5_微信打赏"}, {blasting, "按钮1"},
        {period, "按钮1"}, {period, "按钮2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = c.window->findChild<QPushButton*>(QString::fromUtf8(c.button));
        ASSERT_NE(button, nullptr);
        // Each button's window is activated again, because setFocus only takes effect on a widget
        // in the active window.
        c.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        button->setFocus();
        // The spy starts after focus is set, so it counts only the Return press, which must give
        // exactly one click.
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 1);
    }
}

} // namespace
