#pragma once

#include <QColor>
#include <QFont>

#include "forms/colour.h"

// The look of every window: one style and one Chinese UI font, so that the program, its tests and its
// screenshots show the same pixels.

// 微软雅黑 where the system has it, else a Simplified Chinese font that Linux desktops have (Noto Sans CJK
// SC, installed by the set-up script), so that no text falls back to empty boxes. Sizes are in pixels
// because every window is laid out in pixels.
QFont UiFont(int pixelSize = 12, bool bold = false);

// Applies the style, the UI font and Qt's Chinese translations to the running application.
void SetUpAppearance();

// Installs Qt's own Simplified Chinese translations (qtbase_zh_CN) so that dialogs and standard buttons read
// 打开, 取消, 是, 否; false when they are missing.
bool InstallQtTranslations();

inline QColor ToQColor(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}
