/*
 * Shows the ventilation form's fan library as an editable table of text cells. The table is filled
 * from the form's fans when the dialog opens and after an import, and cells() reads it back as
 * strings. Each row insertion, removal, import or cell edit calls changed(), which adds the
 * previous snapshot to the undo history only when the table differs from m_shown. Undo and redo
 * swap snapshots with the history and refill the table with m_filling set, so the refill is not
 * recorded as a new edit. Confirming trims every cell and closes only when the form saves the
 * rows.
 */
#include "ui/fan_library_dialog.h"

#include "io/fan_library.h"
#include "paint/qt_types.h"
#include "ui/undo_keys.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>
#include <utility>

namespace {
// Column captions, indexed by table column like kWidths, so both arrays need at least
// kFanTableColumns entries.
const char* const kHeaders[] = {"风机",         "型号",     "来源",     "状态",
                                "风量(m³/min)", "全压(Pa)", "功率(kW)", "效率(%)"};
constexpr int kWidths[] = {110, 90, 200, 60, 90, 80, 70, 70};
} // namespace

FanLibraryDialog::FanLibraryDialog(VentilationForm& form, QWidget* parent)
    : QDialog(parent), m_form(form), m_table(new QTableWidget(0, static_cast<int>(kFanTableColumns), this)) {
    setWindowTitle(QStringLiteral("风机库"));
    auto* column = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("每行一个特性曲线点，同一风机同一状态的点按风量顺序排列，每条曲线至少4个点。"
                       "数据请按厂家样本录入，并在“来源”中注明样本名称和页码。"),
        this);
    note->setWordWrap(true);
    column->addWidget(note);
    for (int c = 0; c < m_table->columnCount(); ++c) {
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kHeaders[c])));
        m_table->setColumnWidth(c, kWidths[c]);
    }
    m_table->setMinimumSize(820, 360);
    column->addWidget(m_table);

    auto* row = new QHBoxLayout;
    const auto button = [this, row](const char* text, auto action) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        connect(b, &QPushButton::clicked, this, action);
        row->addWidget(b);
    };
    button("添加行", [this] {
        // The new row goes below the current row, or is appended when there is none: current row 2
        // gives row 3, and no current row in a 5-row table gives row 5.
        const int at = m_table->currentRow() >= 0 ? m_table->currentRow() + 1 : m_table->rowCount();
        m_table->insertRow(at);
        changed();
    });
    button("删除行", [this] {
        // In descending order, so each removal leaves the lower indices still to be removed in
        // place; the set also merges the several selected cells of one row, e.g. cells in rows 1,
        // 3 and 3 remove row 3, then row 1.
        std::set<int, std::greater<>> rows;
        for (const QTableWidgetItem* item : m_table->selectedItems())
            rows.insert(item->row());
        // With no cells selected, the current row alone is removed.
        if (rows.empty() && m_table->currentRow() >= 0) rows.insert(m_table->currentRow());
        if (rows.empty()) return;
        for (const int r : rows)
            m_table->removeRow(r);
        // A second click must not take the rows that moved up into the selection.
        m_table->setCurrentCell(-1, -1);
        changed();
    });
    button("撤销", [this] { undo(); });
    button("重做", [this] { redo(); });
    button("导入CSV…", [this] {
        m_form.importFans();
        // The table is rebuilt from the form's fans after the import, and changed() records the
        // table from before the import as one undo step.
        fill(FanTable(m_form.fans()));
        changed();
    });
    button("导出CSV…", [this] { m_form.exportFans(); });
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FanLibraryDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    column->addLayout(row);
    AddUndoKeys(
        *this, [this] { undo(); }, [this] { redo(); });
    fill(FanTable(m_form.fans()));
    // The baseline that the first edit is compared against.
    m_shown = cells();
    // Connected only after the first fill, and ignored while fill() runs, so refills by the
    // program never reach the history.
    connect(m_table, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling) changed();
    });
}

FanLibraryDialog::Cells FanLibraryDialog::cells() const {
    Cells rows;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int c = 0; c < m_table->columnCount(); ++c) {
            const QTableWidgetItem* item = m_table->item(r, c);
            // A freshly inserted row has no items, and its cells read as empty strings.
            cells.push_back(item ? ToUtf8(item->text()) : std::string());
        }
    }
    return rows;
}

void FanLibraryDialog::fill(const Cells& rows) {
    m_filling = true;
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            m_table->setItem(static_cast<int>(r), static_cast<int>(c),
                             new QTableWidgetItem(ToQString(rows[r][c])));
    m_filling = false;
}

// An edit that leaves every cell as it was adds nothing to the history.
void FanLibraryDialog::changed() {
    Cells now = cells();
    if (now == m_shown) return;
    // std::exchange moves the previous snapshot into the history and makes the current table the
    // new m_shown.
    m_history.remember(std::exchange(m_shown, std::move(now)));
}

void FanLibraryDialog::undo() {
    // The history receives the current snapshot and returns the previous one; when it returns
    // nothing, the table stays as it is.
    if (auto state = m_history.undo(m_shown)) fill(m_shown = std::move(*state));
}

void FanLibraryDialog::redo() {
    if (auto state = m_history.redo(m_shown)) fill(m_shown = std::move(*state));
}

void FanLibraryDialog::confirm() {
    Cells rows = cells();
    for (std::vector<std::string>& row : rows)
        for (std::string& cell : row)
            cell = ToUtf8(ToQString(cell).trimmed());
    // Only the saved copy is trimmed; the table keeps its text, and the dialog stays open when the
    // form refuses the rows.
    if (m_form.saveFanTable(rows)) accept();
}
