#include "paint/qt_types.h"

#include <QStringList>

QFont UiFont(int pixelSize, bool bold) {
    QFont font;
    // Both spellings of 微软雅黑: Windows reports either, depending on the system's language.
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
