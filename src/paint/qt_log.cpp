/*
 * Silences Qt's messages for the whole process, handing only fatal ones on to the handler
 * installed before.
 */
#include "paint/qt_log.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

QtMessageHandler g_qtHandler = nullptr;

void DropAllButFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && g_qtHandler) g_qtHandler(type, context, message);
}

} // namespace

void QuietQtWarnings() {
    if (qgetenv("TC_DEBUG") == "1") return;
    const QtMessageHandler previous = qInstallMessageHandler(DropAllButFatal);
    // A repeated call gets this handler back as the previous one; keeping it would make fatal
    // messages call themselves endlessly.
    if (previous != DropAllButFatal) g_qtHandler = previous;
}
