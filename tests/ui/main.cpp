#include "ui/appearance.h"

#include <QApplication>

#include <gtest/gtest.h>

// Window tests run headless, with the program's own style and fonts.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpAppearance();
    // Closing a test's last window must not end the tests.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
