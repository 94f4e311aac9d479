#include "paint/qt_types.h"

#include <QStringList>

const QStringList& UiFontFamilies() {
    // Both spellings of 微软雅黑: Windows reports either, depending on the system's language.
    static const QStringList families{QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
    return families;
}

QFont UiFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(UiFontFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
