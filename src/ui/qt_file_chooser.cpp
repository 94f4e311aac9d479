/*
 * Adapts Qt's open-file and save-file dialogs to the FileChooser interface. Both public calls go
 * through choose. That method takes the start folder remembered in the parameter file for the
 * filter's kind of file, runs the dialog over DialogOwner, and passes the chosen path back to
 * RememberFolder. Without a parameter file the kind stays empty, so the initial path is used as
 * given and nothing is remembered.
 */
#include "ui/qt_file_chooser.h"

#include "io/recent_folders.h"
#include "paint/qt_types.h"
#include "ui/qt_messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

QString QtFileFilter(std::string_view filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in name and pattern pairs, and a trailing name without a pattern is dropped.
    // For example, "图|*.png;*.bmp" becomes "图 (*.png *.bmp)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified()));
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<std::string> QtFileChooser::chooseOpenFile(std::string_view filter, std::string_view initial) {
    return choose(false, filter, initial);
}

std::optional<std::string> QtFileChooser::chooseSaveFile(std::string_view filter, std::string_view initial) {
    return choose(true, filter, initial);
}

std::optional<std::string> QtFileChooser::choose(bool save, std::string_view filter,
                                                 std::string_view initial) {
    const std::string kind = m_parameterFile.empty() ? std::string() : FileKind(filter);
    const QString start =
        ToQString(kind.empty() ? std::string(initial) : StartPath(m_parameterFile, kind, initial));
    const QString chosen = save ? QFileDialog::getSaveFileName(DialogOwner(), QStringLiteral("保存"), start,
                                                               QtFileFilter(filter))
                                : QFileDialog::getOpenFileName(DialogOwner(), QStringLiteral("打开"), start,
                                                               QtFileFilter(filter));
    // An empty result means the dialog was cancelled, so nothing is remembered.
    if (chosen.isEmpty()) return std::nullopt;
    if (!kind.empty()) RememberFolder(m_parameterFile, kind, ToUtf8(chosen));
    return ToUtf8(chosen);
}
