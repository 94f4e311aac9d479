#pragma once

#include "ui/form_binding.h"
#include "ui/layout.h"
#include "ui/window_manager.h"

#include <QMainWindow>

class QScrollArea;

#include <memory>
#include <span>
#include <string_view>

// The frame of a calculator window: its form, the binding that keeps the widgets in step with the form,
// a layout on the client area, and the menu "文件" with "打开" (Ctrl+O, Form::open), "保存" (Ctrl+S,
// Form::save), "工程信息…" (the project details of the reports) and "退出" (Ctrl+Q, closes this window only).
// The client area lies below the menu bar, so the positions of the layout tables count from the top of the
// client area.
class FormWindow : public QMainWindow {
    Q_OBJECT
public:
    Form& form() const { return *m_form; }
    // A write into a field from another window, shown at once: the field's reaction runs as for any
    // program write.
    void programWrite(std::string_view field, std::string text);
    // Shows the form's state now, after writes made from outside the window.
    void refresh() { m_binding.refresh(); }

protected:
    FormWindow(WindowManager& windows, std::unique_ptr<Form> form);

    WindowManager& windows() const { return m_windows; }
    FormBinding& binding() { return m_binding; }
    Layout& layout() { return m_layout; }
    // Sets the size of the client area (the menu bar comes on top); the user cannot resize the window. On a
    // screen too small for it the window takes the room there is and the client area scrolls.
    void setClientSize(int width, int height);
    // The order in which Tab (and Return in a number field) walks the window's inputs and buttons, by
    // control name; the first takes the focus. Result fields are left out: they take no Tab focus.
    void setTabOrder(std::span<const std::string_view> order);

private:
    WindowManager& m_windows;
    std::unique_ptr<Form> m_form; // before the binding, which unhooks itself from the form when destroyed
    FormBinding m_binding;
    Layout m_layout;
    QScrollArea* m_scroll;
};

// A calculator window over its form class F (constructible from a FormContext). A window is written as
//
//     class BlastingWindow : public CalculatorWindow<BlastingForm> {
//     public:
//         explicit BlastingWindow(WindowManager& windows) : CalculatorWindow(windows) {
//             setWindowTitle(...);
//             layout().add(kControls); // fields and lists are bound to the form by name
//             binding().onClick(layout().get<QPushButton>("按钮1"), [this] { form().pressCalculate(); });
//             binding().onRefresh([this] { ... mirror the caption, the width ... });
//         }
//     };
//
// and registered in calculator_windows.cpp. Windows it opens itself it opens with
// windows().open<WedgeCutWindow>().
template <class F> class CalculatorWindow : public FormWindow {
public:
    F& form() const { return static_cast<F&>(FormWindow::form()); }

protected:
    explicit CalculatorWindow(WindowManager& windows)
        : FormWindow(windows, std::make_unique<F>(windows.context())) {}
};
