#pragma once

#include <QSize>

class QScrollArea;
class QWidget;

// Windows are laid out in fixed pixels for a large screen; on a laptop screen (1366 × 768) they must still
// fit. These keep a top-level window within the available area of its screen (without the task bar).

// The largest client size the window's screen leaves for it, after its frame (title bar and borders).
QSize RoomOnScreen(const QWidget& window);

// Moves the window so that its frame lies within the available area, as far as its size allows; before
// the window is shown, with an estimate of its frame on the safe side.
void KeepOnScreen(QWidget& window);

// Sizes a window whose content has the fixed size `content` and lies in `scroll`: the whole content where
// the screen has room, otherwise the room there is, with scroll bars. `extra` is the height the window
// adds around the scroll area (a menu bar). The window's size stays fixed.
void FitContent(QWidget& window, QScrollArea& scroll, QSize content, int extra = 0);

// A window made of fixed-position children that is larger than its screen's room: its children move into
// a scroll area of the room's size. A window that fits is left alone.
void ScrollIfTooLarge(QWidget& window);
