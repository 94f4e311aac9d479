#pragma once

#include "forms/site_law_form.h"
#include "ui/form_binding.h"
#include "ui/layout.h"
#include "ui/window_manager.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QTableWidget;
class SiteLawChart;

// "爆破振动规律分析": monitoring records in a table, the site law fitted as they change, its chart, and the
// safe charge per delay and safe distance for every structure class. Its 文件 menu opens and saves the
// records as CSV files; "用于振速计算" hands K and α to the vibration window.
class SiteLawWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SiteLawWindow(WindowManager& windows);

    SiteLawForm& form() { return m_form; }
    // Shows the form's state now, after writes made from outside the window.
    void refresh() { m_binding.refresh(); }
    // The records table's clipboard paste at its current cell.
    void pasteClipboard();
    // "用于振速计算".
    void useForVibration();
    // The chosen class's largest charge per delay as the drawing's allowed charge Q允许.
    void useForPattern();
    // The chart as a PNG file chosen by the user, never over a file of the program; the reason it could not
    // be written, if so.
    std::optional<std::string> saveChart(const std::string& path);

private:
    void mirror();
    void cellEdited(int row, int column);

    WindowManager& m_windows;
    SiteLawForm m_form;
    FormBinding m_binding;
    Layout m_layout;
    QTableWidget* m_records = nullptr;
    QTableWidget* m_safety = nullptr;
    QLabel* m_bandStatement = nullptr;
    QLabel* m_warnings = nullptr;
    SiteLawChart* m_chart = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};
