#pragma once

#include "paint/qt_types.h"

// The look of every window: one style and one Chinese UI font, so that the program, its tests and its
// screenshots show the same pixels.

// Applies the style, the UI font and Qt's Chinese translations to the running application.
void SetUpAppearance();

// Installs Qt's own Simplified Chinese translations (qtbase_zh_CN) so that dialogs and standard buttons read
// 打开, 取消, 是, 否; false when they are missing.
bool InstallQtTranslations();
