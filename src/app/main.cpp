#include "paint/qt_log.h"
#include "ui/appearance.h"
#include "ui/desktop_context.h"
#include "ui/start_window.h"
#include "ui/window_manager.h"

#include <QApplication>

int main(int argc, char** argv) {
    QuietQtWarnings();
    QApplication app(argc, argv);
    SetUpAppearance();
    DesktopContext desktop;
    WindowManager windows(desktop.context());

    // The program lives as long as the start window; closing it closes every other window first.
    auto* start = new StartWindow(windows);
    start->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(start, &QObject::destroyed, &app, &QCoreApplication::quit);
    start->show();
    return QApplication::exec();
}
