#pragma once

#include <QSize>
#include <QTemporaryFile>

// Qt's offscreen platform with one screen of a chosen size, for the window tests and the screenshots: its
// own default screen (800 × 600) is smaller than several windows, which would then scroll. Made before the
// QApplication, it sets QT_QPA_PLATFORM; it keeps the screen's description until the application has read it.
// Call applicationMade() once the QApplication exists.
class OffscreenScreen {
public:
    explicit OffscreenScreen(QSize size);
    // The size given as "1366x768" in the environment variable, else `fallback`.
    static QSize fromEnvironment(const char* variable, QSize fallback);
    // Gives the program its working folder back (see the constructor).
    void applicationMade();

private:
    QTemporaryFile m_description;
    QString m_workingFolder;
};
