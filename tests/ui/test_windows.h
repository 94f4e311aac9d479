#pragma once

#include "forms/form.h"
#include "forms/scripted.h"
#include "paint/qt_types.h"
#include "ui/calculator_window.h"
#include "ui/calculator_windows.h"

#include "../support/temp_folder.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string_view>
#include <vector>

// Colours in failure messages as #rrggbb.
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.name().toStdString();
}

// Whether one of the program's Chinese fonts is here. The windows are laid out for their metrics; where
// none is installed (under Wine, whose offscreen platform reads no font collections) a test of text against
// the layout would measure a stand-in font, and skips.
inline bool ChineseFontInstalled() {
    const QStringList installed = QFontDatabase::families();
    return std::ranges::any_of(UiFont().families(), [&](const QString& f) { return installed.contains(f); });
}
#define TC_SKIP_WITHOUT_CHINESE_FONT()                                                                       \
    if (!ChineseFontInstalled())                                                                             \
    GTEST_SKIP() << "none of the program's Chinese fonts is installed here (as under Wine)"

// Scripted message boxes and file dialogs for the windows under test.
struct ScriptedServices {
    ScriptedMessages messages;
    ScriptedFiles files;
    // An empty program folder of its own: no parameter file, no templates, and nothing a window keeps there
    // reaches the next test.
    TempFolder folder;
    FormContext context{messages, files, folder.path()};
};

// The smallest form that shows every kind of binding: a grey input that turns black on its first change,
// a second input, a result and a drop-down list, each counting its reactions.
class TestForm : public Form {
public:
    static constexpr std::string_view kInput = "编辑框1_输入";
    static constexpr std::string_view kOther = "编辑框2_其他";
    static constexpr std::string_view kResult = "编辑框3_结果";
    static constexpr std::string_view kList = "组合框1";

    explicit TestForm(const FormContext& context) : Form(context) {
        addField(kInput, FieldKind::Input, "", kGrey);
        addField(kOther, FieldKind::Input, "7");
        addField(kResult, FieldKind::Result);
        addList(kList, {"甲", "乙", "丙"});
        onChange(kInput, [this] {
            ++inputChanges;
            setTextColour(kInput, kBlack);
        });
        onChange(kOther, [this] { ++otherChanges; });
        onSelect(kList, [this] { ++selections; });
    }

    std::string_view section() const override { return "9.9"; }
    const std::vector<std::string_view>& keyTable() const override {
        static const std::vector<std::string_view> keys;
        return keys;
    }
    ReportRecipe reportRecipe() const override { return {}; }

    using Form::setBackground;

    int inputChanges = 0;
    int otherChanges = 0;
    int selections = 0;
};

// A calculator window over the test form, built the way the real ones are.
class TestCalculatorWindow : public CalculatorWindow<TestForm> {
public:
    explicit TestCalculatorWindow(WindowManager& windows) : CalculatorWindow(windows) {
        static constexpr LayoutItem kControls[] = {
            {Control::Group, "分组框1", {10, 10, 300, 150}, "参数"},
            {Control::Label, "标签1", {10, 24}, "输入", "分组框1"},
            {Control::Field, TestForm::kInput, {100, 20, 80, 24}, {}, "分组框1"},
            {Control::Field, TestForm::kOther, {100, 50, 80, 24}, {}, "分组框1"},
            {Control::Field, TestForm::kResult, {100, 80, 80, 24}, {}, "分组框1"},
            {Control::List, TestForm::kList, {100, 110, 80, 24}, {}, "分组框1"},
            {Control::Button, "按钮1", {200, 170, 100, 30}, "写入"},
        };
        setWindowTitle(QStringLiteral("测试"));
        layout().add(kControls);
        // A program write of the same text, as loading a parameter file does.
        binding().onClick(layout().get<QPushButton>("按钮1"),
                          [this] { form().write(TestForm::kOther, "7"); });
        setClientSize(320, 210);
    }
    using CalculatorWindow::binding;
    using CalculatorWindow::layout;

    // A program write, shown as the window shows it after any event it forwards.
    void write(std::string_view field, std::string text) {
        form().write(field, std::move(text));
        binding().refresh();
    }
};

// The start window's calculator table with the test window as the first calculator and no others.
inline const CalculatorTable& TestCalculators() {
    static const CalculatorTable table{{
        {"test", &OpenWindow<TestCalculatorWindow>},
        {"none", nullptr},
        {"none", nullptr},
        {"none", nullptr},
    }};
    return table;
}

// Runs the deletions that closed windows asked for.
inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One window of class W, open and active for each test and closed after it.
template <class W> class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        window = windows.open<W>();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        windows.closeAll();
        FlushDeletes();
    }

    // The window's control of that name and kind; a failure of the test when there is none.
    template <class C = QLineEdit> C* control(std::string_view name) const {
        auto* found = window->template findChild<C*>(ToQString(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    ScriptedServices services;
    WindowManager windows{services.context};
    W* window = nullptr;
};
