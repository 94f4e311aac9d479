#include "ui/window_manager.h"

#include "ui/screen_fit.h"

#include <QCoreApplication>
#include <QEvent>

WindowManager::~WindowManager() {
    for (auto& [type, window] : m_windows)
        delete window.data();
    // Windows closed earlier may still wait for their deletion when the event loop has already ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* WindowManager::find(std::type_index type) const {
    const auto found = m_windows.find(type);
    // A closed window waits for its deletion hidden; it is gone for the user already.
    if (found == m_windows.end() || !found->second || !found->second->isVisible()) return nullptr;
    return found->second.data();
}

QWidget* WindowManager::open(std::type_index type, const std::function<QWidget*()>& create) {
    if (QWidget* window = find(type)) {
        if (window->isMinimized()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
        }
        window->raise();
        window->activateWindow();
        return window;
    }
    QWidget* window = create();
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_windows[type] = window;
    ScrollIfTooLarge(*window);
    // Placed before it is shown, so that it does not jump under the user's next click; once framed, the
    // real frame is checked again.
    KeepOnScreen(*window);
    window->show();
    KeepOnScreen(*window);
    // A window that only shows something (the scrolling help) leaves the keyboard where it was.
    if (!window->testAttribute(Qt::WA_ShowWithoutActivating)) window->activateWindow();
    return window;
}

void WindowManager::closeAll() {
    for (auto& [type, window] : m_windows)
        if (window) window->close();
}
