#include "ui/appearance.h"

#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

// Window tests run headless, with the program's own style, fonts and Qt translations, on one screen of
// TC_TEST_SCREEN (e.g. "1366x768", a laptop) or else a large desktop screen, so that a window's fit to the
// screen is tested where it matters and does not move windows elsewhere.
int main(int argc, char** argv) {
    const QByteArray size =
        qEnvironmentVariableIsSet("TC_TEST_SCREEN") ? qgetenv("TC_TEST_SCREEN") : "1920x1200";
    const QList<QByteArray> sides = size.split('x');
    QTemporaryFile screens;
    if (sides.size() != 2 || !screens.open()) return 2;
    screens.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" + sides[0] +
                  R"(, "height": )" + sides[1] + R"(, "logicalDpi": 96, "dpr": 1}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    SetUpAppearance();
    // Closing a test's last window must not end the tests.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
