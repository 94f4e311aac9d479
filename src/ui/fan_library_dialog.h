#pragma once

#include "forms/ventilation_form.h"

#include <QDialog>

class QTableWidget;

// The dialog "风机库": the ventilation window's fan library as a table, one row per curve point (风机, 型号,
// 来源, 状态, 风量, 全压, 功率, 效率). 确定 saves it to mban/fengji.csv through the form, which names a
// faulty row and keeps the dialog open; 导入 and 导出 go through the form's CSV files and show the library
// after.
class FanLibraryDialog : public QDialog {
    Q_OBJECT
public:
    FanLibraryDialog(VentilationForm& form, QWidget* parent);

    QTableWidget* table() const { return m_table; }
    void confirm();

private:
    void fill(const std::vector<Fan::Fan>& fans);

    VentilationForm& m_form;
    QTableWidget* m_table;
};
