#include "ui/qt_file_chooser.h"

#include "paint/qt_types.h"
#include "ui/qt_messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

QString QtFileFilter(std::string_view filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified()));
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<std::string> QtFileChooser::chooseOpenFile(std::string_view filter, std::string_view initial) {
    const QString chosen = QFileDialog::getOpenFileName(DialogOwner(), QStringLiteral("打开"),
                                                        ToQString(initial), QtFileFilter(filter));
    if (chosen.isEmpty()) return std::nullopt;
    return ToUtf8(chosen);
}

std::optional<std::string> QtFileChooser::chooseSaveFile(std::string_view filter, std::string_view initial) {
    const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("保存"),
                                                        ToQString(initial), QtFileFilter(filter));
    if (chosen.isEmpty()) return std::nullopt;
    return ToUtf8(chosen);
}
