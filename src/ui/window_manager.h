#pragma once

#include "forms/form_context.h"

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <functional>
#include <map>
#include <typeindex>

class WindowManager;

// A window the manager can open: made from the manager (to reach the program's services and open further
// windows) or from nothing.
template <class W>
concept ManagedWindow = std::derived_from<W, QWidget> &&
    (std::constructible_from<W, WindowManager&> || std::default_initializable<W>);

// The open windows of the program, at most one per window class. Opening a window that is open makes no
// second copy: it is restored if minimised, otherwise activated, and keeps its texts. Every window is
// top-level, not modal, and is discarded when closed (Qt::WA_DeleteOnClose), so the next opening starts
// from its initial state.
class WindowManager {
public:
    // context: the message boxes, file dialog and program directory that the windows' forms use.
    explicit WindowManager(const FormContext& context) : m_context(context) {}
    // Deletes the windows that are still open.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    const FormContext& context() const { return m_context; }

    template <ManagedWindow W> W* open() {
        return static_cast<W*>(open(typeid(W), [this]() -> QWidget* {
            if constexpr (std::constructible_from<W, WindowManager&>)
                return new W(*this);
            else
                return new W();
        }));
    }

    // The open window of a class, or null.
    template <ManagedWindow W> W* find() const { return static_cast<W*>(find(typeid(W))); }

    // Closes every open window without asking; each is discarded.
    void closeAll();

private:
    QWidget* open(std::type_index type, const std::function<QWidget*()>& create);
    QWidget* find(std::type_index type) const;

    FormContext m_context;
    std::map<std::type_index, QPointer<QWidget>> m_windows;
};

// An opener for tables of windows (the start window's calculators, the screenshots).
using WindowOpener = QWidget* (*)(WindowManager&);
template <ManagedWindow W> QWidget* OpenWindow(WindowManager& windows) {
    return windows.open<W>();
}
