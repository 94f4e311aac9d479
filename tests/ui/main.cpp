#include "ui/appearance.h"
#include "ui/offscreen_screen.h"

#include <QApplication>

#include <optional>

#include <gtest/gtest.h>

// Window tests run headless, with the program's own style, fonts and Qt translations, on one screen of
// TC_TEST_SCREEN (e.g. "1366x768", a laptop) or else a large desktop screen, so that a window's fit to the
// screen is tested where it matters and moves no window elsewhere.
// Under tests/ui/with_window_manager.sh they run on a real X server instead (QT_QPA_PLATFORM=xcb).
int main(int argc, char** argv) {
    std::optional<OffscreenScreen> screen;
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        screen.emplace(OffscreenScreen::fromEnvironment("TC_TEST_SCREEN", {1920, 1200}));
    QApplication app(argc, argv);
    if (screen) screen->applicationMade();
    SetUpAppearance();
    // Closing a test's last window must not end the tests.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
