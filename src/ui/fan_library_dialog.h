#pragma once

#include "forms/undo_history.h"
#include "forms/ventilation_form.h"

#include <QDialog>

#include <string>
#include <vector>

class QTableWidget;

// The dialog "风机库": the ventilation window's fan library as a table, one row per curve point (风机, 型号,
// 来源, 状态, 风量, 全压, 功率, 效率). 确定 saves it to mban/fengji.csv through the form, which names a
// faulty row and keeps the dialog open; 导入 and 导出 go through the form's CSV files and show the library
// after. Every change of the table can be undone (Ctrl+Z) and redone (Ctrl+Y) until the dialog closes.
class FanLibraryDialog : public QDialog {
    Q_OBJECT
public:
    FanLibraryDialog(VentilationForm& form, QWidget* parent);

    using Cells = std::vector<std::vector<std::string>>;

    QTableWidget* table() const { return m_table; }
    void confirm();
    void undo();
    void redo();

private:
    Cells cells() const;
    void fill(const Cells& rows);
    // After a change: the table as it was goes to the undo history.
    void changed();

    VentilationForm& m_form;
    QTableWidget* m_table;
    UndoHistory<Cells> m_history;
    Cells m_shown; // the table as of the last change
    bool m_filling = false;
};
