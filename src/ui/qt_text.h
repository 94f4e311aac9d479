#pragma once

#include <QString>

#include <string>
#include <string_view>

// The forms hold UTF-8 texts; Qt holds UTF-16. These are the only crossings between them.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToUtf8(const QString& text) {
    return text.toStdString();
}
