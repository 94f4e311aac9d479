#pragma once

#include "forms/colour.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// The forms' texts and colours in Qt's terms, and the program's font, shared by the windows and the
// pictures painted for reports.

// The forms hold UTF-8 texts; Qt holds UTF-16. These are the only crossings between them.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

inline QColor ToQColor(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

// 微软雅黑 where the system has it, else a Simplified Chinese font that Linux desktops have (Noto Sans CJK
// SC, installed by the set-up script), so that no text falls back to empty boxes. Sizes are in pixels
// because every window is laid out in pixels.
QFont UiFont(int pixelSize = 12, bool bold = false);
// The families UiFont asks for, first found first used.
const QStringList& UiFontFamilies();
