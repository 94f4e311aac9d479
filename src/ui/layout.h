#pragma once

#include <QWidget>

#include <map>
#include <span>
#include <string>
#include <string_view>

class FormBinding;

// Left, top, width and height in pixels, relative to the parent (a group, a tab page or the window's client
// area, whose top-left corner is 0, 0). Width 0 gives a label the natural size of its text.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Control {
    Group,  // a group box; text is its caption
    Tab,    // a tab control with one page; text is the page's title; children go on the page
    Label,  // a transparent label; with a width and height its text wraps
    Field,  // a form's edit field: a NumberField for an input, a ResultField for a result
    Box,    // a form's result shown in a read-only multi-line box (QPlainTextEdit)
    List,   // a form's drop-down list (QComboBox)
    Button, // a push button
    Radio,  // a radio button
};

// One row of a window's layout table. name is the control's object name; for a Field or List it is the
// form's field or list name, so the table reads like the window's description. Fields, boxes and lists take
// their texts from the form, not from the table.
struct LayoutItem {
    Control kind;
    std::string_view name;
    Place place;
    std::string_view text = {};
    std::string_view parent = {}; // a Group or Tab listed earlier; empty: the client area
};

// Builds windows from layout tables:
//
//     constexpr LayoutItem kControls[] = {
//         {Control::Group, "分组框12", {14, 21, 567, 136}, "断面参数1"},
//         {Control::Label, "标签23", {19, 24}, "爆破断面面积（m2）", "分组框12"},
//         {Control::Field, kArea, {130, 23, 83, 22}, {}, "分组框12"},
//         {Control::Button, "按钮1", {472, 552, 104, 32}, "计算"},
//     };
//     layout.add(kControls);
//     binding.onClick(layout.get<QPushButton>("按钮1"), [this] { form().pressCalculate(); });
class Layout {
public:
    // Fields and lists are bound to the binding's form; a layout without one holds no fields or lists.
    explicit Layout(QWidget* root, FormBinding* binding = nullptr);

    // Creates the items in order. Unknown parents, fields or lists and duplicate names throw
    // std::invalid_argument: they are mistakes in a table, found when the window is first built.
    void add(std::span<const LayoutItem> items);
    // Places a widget made elsewhere (a chart, a picture) like a table item, under name.
    void place(QWidget* widget, std::string_view name, Place place, std::string_view parent = {});

    // The widget that the table's positions are relative to.
    QWidget* root() const { return m_root; }
    // The control of that name; throws when there is none.
    QWidget* widget(std::string_view name) const;
    template <class W> W* get(std::string_view name) const {
        W* typed = qobject_cast<W*>(widget(name));
        if (!typed) wrongKind(name);
        return typed;
    }

private:
    QWidget* create(const LayoutItem& item, QWidget* parent);
    QWidget* container(std::string_view parent) const;
    [[noreturn]] static void wrongKind(std::string_view name);

    QWidget* m_root;
    FormBinding* m_binding;
    std::map<std::string, QWidget*, std::less<>> m_widgets;
    std::map<std::string, QWidget*, std::less<>> m_containers; // a tab control's page
};
