#include "ui/offscreen_screen.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

OffscreenScreen::OffscreenScreen(QSize size) {
    if (!m_description.open()) return;
    m_description.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, )"
                                       R"("height": %2, "logicalDpi": 96, "dpr": 1}]})")
                            .arg(size.width())
                            .arg(size.height())
                            .toUtf8());
    m_description.close();
#ifdef Q_OS_WIN
    // Qt cuts the platform's arguments at every colon, a drive letter's too: the platform reads the
    // description by its bare name, from its folder, the working folder until the application is made.
    const QFileInfo description(m_description.fileName());
    m_workingFolder = QDir::currentPath();
    QDir::setCurrent(description.absolutePath());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + description.fileName().toLocal8Bit());
    // The offscreen platform reads its fonts from a folder of a Qt installation, which Windows machines lack.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR",
                QDir::toNativeSeparators(qEnvironmentVariable("WINDIR") + QStringLiteral("/Fonts"))
                    .toLocal8Bit());
#else
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + m_description.fileName().toLocal8Bit());
#endif
}

void OffscreenScreen::applicationMade() {
    if (!m_workingFolder.isEmpty()) QDir::setCurrent(m_workingFolder);
}

QSize OffscreenScreen::fromEnvironment(const char* variable, QSize fallback) {
    const QList<QByteArray> sides = qgetenv(variable).split('x');
    bool wide = false, high = false;
    const QSize size = sides.size() == 2 ? QSize(sides[0].toInt(&wide), sides[1].toInt(&high)) : QSize();
    return wide && high && !size.isEmpty() ? size : fallback;
}
