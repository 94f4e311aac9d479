#include "ui/screen_fit.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Before a window manager has framed a window its frame is unknown; a usual title bar and border keep the
// estimate on the safe side.
constexpr QSize kUnknownFrame{16, 39};

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

QSize FrameSize(const QWidget& window) {
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    return window.isVisible() || !frame.isEmpty() ? frame : kUnknownFrame;
}
} // namespace

QSize RoomOnScreen(const QWidget& window) {
    return AvailableArea(window).size() - FrameSize(window);
}

void KeepOnScreen(QWidget& window) {
    const QRect area = AvailableArea(window);
    // A window not yet shown has no frame: it is placed with the estimate, so that it opens where it stays
    // instead of jumping once the window manager has framed it. Its position is the frame's top left.
    const QRect frame =
        window.isVisible() ? window.frameGeometry() : QRect(window.pos(), window.size() + FrameSize(window));
    const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top()) window.move(left, top);
}

void FitContent(QWidget& window, QScrollArea& scroll, QSize content, int extra) {
    const QSize room = RoomOnScreen(window) - QSize(0, extra);
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A scroll bar along one edge takes room from the other direction.
    bool across = false;
    bool down = false;
    for (int pass = 0; pass < 2; ++pass) {
        down = content.height() + (across ? bar : 0) > room.height();
        across = content.width() + (down ? bar : 0) > room.width();
    }
    const QSize shown(std::min(content.width() + (down ? bar : 0), room.width()),
                      std::min(content.height() + (across ? bar : 0), room.height()));
    const bool scrolls = shown != content;
    scroll.setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll.setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    window.setFixedSize(shown.width(), shown.height() + extra);
    KeepOnScreen(window);
}

void ScrollIfTooLarge(QWidget& window) {
    const QSize content = window.size();
    const QSize room = RoomOnScreen(window);
    if (content.width() <= room.width() && content.height() <= room.height()) return;
    // A window arranged by a layout shrinks to the room instead; a calculator window has already fitted
    // its scrolling client area.
    if (window.layout() || qobject_cast<QMainWindow*>(&window)) {
        window.resize(content.boundedTo(room));
        return;
    }
    auto* inner = new QWidget;
    inner->setFixedSize(content);
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool hidden = child->isHidden();
        child->setParent(inner);
        child->setVisible(!hidden);
    }
    auto* scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("滚动区"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(inner);
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitContent(window, *scroll, content);
}
