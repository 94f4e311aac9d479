/*
 * Checks that a Layout turns a table of LayoutItem rows into widgets in a window, nests them by
 * parent name and hands fields and lists to a FormBinding over a TestForm. The fixture's members
 * are built in declaration order: the form takes the services' context, the binding takes the
 * form, and the layout takes the window and the binding. One test builds a tab, group, label,
 * fields, list and box and reads each back by name with get<T>. The other adds bad rows one at a
 * time and expects std::invalid_argument for each, and also for a lookup of the wrong type or of
 * an unknown name.
 */
#include "test_windows.h"
#include "ui/form_binding.h"
#include "ui/layout.h"
#include "ui/number_field.h"
#include "ui/result_field.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class LayoutTest : public testing::Test {
protected:
    ScriptedServices services;
    TestForm form{services.context};
    QWidget window;
    FormBinding binding{form};
    Layout layout{&window, &binding};
};

TEST_F(LayoutTest, PlacesControlsRelativeToTheirParents) {
    static constexpr LayoutItem kItems[] = {
        {Control::Tab, "选择夹1", {8, 8, 400, 300}, "计算"},
        {Control::Group, "分组框1", {20, 30, 300, 200}, "参数", "选择夹1"},
        {Control::Label, "标签1", {5, 20}, "输入", "分组框1"},
        {Control::Field, TestForm::kInput, {100, 20, 80, 24}, {}, "分组框1"},
        {Control::Field, TestForm::kResult, {100, 50, 80, 24}, {}, "分组框1"},
        {Control::List, TestForm::kList, {100, 80, 80, 24}, {}, "分组框1"},
        {Control::Box, TestForm::kOther, {100, 110, 180, 48}, {}, "分组框1"},
    };
    // The rows list each parent before any row that names it as parent.
    layout.add(kItems);
    auto* group = layout.get<QGroupBox>("分组框1");
    auto* tabs = layout.get<QTabWidget>("选择夹1");
    EXPECT_EQ(group->title(), "参数");
    // A group placed in a tab becomes a child of the tab's first page, not of the QTabWidget
    // itself.
    EXPECT_EQ(group->parentWidget(), tabs->widget(0));
    EXPECT_EQ(tabs->tabText(0), "计算");
    auto* input = layout.get<NumberField>(TestForm::kInput);
    EXPECT_EQ(input->parentWidget(), group);
    EXPECT_EQ(input->geometry(), QRect(100, 20, 80, 24));
    EXPECT_EQ(input->objectName(), QString::fromUtf8(TestForm::kInput.data(), TestForm::kInput.size()));
    EXPECT_EQ(layout.get<QLabel>("标签1")->pos(), QPoint(5, 20));
    EXPECT_NE(layout.get<ResultField>(TestForm::kResult), nullptr);
    // The table row gives no items, so the three entries come from the bound form.
    EXPECT_EQ(layout.get<QComboBox>(TestForm::kList)->count(), 3);
    auto* box = layout.get<QPlainTextEdit>(TestForm::kOther);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText(), "7");
}

TEST_F(LayoutTest, MistakesInATableAreFoundWhenTheWindowIsBuilt) {
    struct Case {
        const char* name;
        LayoutItem item;
    };
    const Case cases[] = {
        {"unknown parent", {Control::Label, "标签1", {0, 0}, "x", "分组框9"}},
        {"unknown field", {Control::Field, "编辑框9_无", {0, 0, 10, 10}}},
        {"unknown list", {Control::List, "组合框9", {0, 0, 10, 10}}},
        {"duplicate name", {Control::Label, "标签0", {0, 0}, "x"}},
    };
    // This label is added first so that the duplicate-name case has a name already in use.
    static constexpr LayoutItem kFirst[] = {{Control::Label, "标签0", {0, 0}, "x"}};
    layout.add(kFirst);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bad row is added alone, as a one-element span built from its address.
        EXPECT_THROW(layout.add({&c.item, 1}), std::invalid_argument);
    }
    // A name that exists but belongs to a widget of another type throws too; it does not return
    // null.
    EXPECT_THROW(layout.get<QGroupBox>("标签0"), std::invalid_argument);
    EXPECT_THROW(layout.widget("标签9"), std::invalid_argument);
}

} // namespace
