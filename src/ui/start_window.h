#pragma once

#include "ui/calculator_windows.h"
#include "ui/layout.h"

#include <QMainWindow>

#include <QDesktopServices>

#include <functional>
#include <string_view>

class Messages;
class QDateTime;
class QPushButton;
class QUrl;

// Opens a link in the browser; when that fails, a message shows the address for copying.
void OpenLink(std::string_view link, Messages& messages,
              const std::function<bool(const QUrl&)>& open = &QDesktopServices::openUrl);

// The program's main window: the four calculators by button and by menu, help and about, the clock, the
// two links and the code image. Closing it closes every other window without asking; the program ends
// with it.
class StartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StartWindow(WindowManager& windows, const CalculatorTable& calculators = CalculatorWindows());

    // Shows the clock for a moment; the timer calls it every second with the local time.
    void showTime(const QDateTime& now);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void openCalculator(Calculator calculator);
    void openHelp();
    void toggleCodeImage();

    WindowManager& m_windows;
    CalculatorTable m_calculators;
    Layout m_layout;
    bool m_codeShown = false;
};
