/*
 * Builds the site-law analysis window and keeps it in step with its SiteLawForm. A fixed 1180×812
 * client is laid out from a control table inside a scroll area, with an action bar below it that
 * does not scroll. Each user action goes to the form, then m_binding.refresh() runs mirror(),
 * which copies the form's rows, results, safety assessment and warnings back into the tables and
 * labels and repaints the chart. The tables report edits through itemChanged, so mirror() blocks
 * their signals while it writes, keeping its own writes from reaching the form. Two hand-offs copy
 * the fitted law, or a chosen class's charge, into other windows.
 */
#include "ui/site_law_window.h"

#include "io/program_paths.h"
#include "paint/qt_types.h"
#include "paint/site_law_chart_painter.h"
#include "ui/appearance.h"
#include "ui/face_layout_window.h"
#include "ui/product.h"
#include "ui/project_dialog.h"
#include "ui/result_field.h"
#include "ui/screen_fit.h"
#include "ui/site_law_chart.h"
#include "ui/vibration_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
using F = SiteLawForm;

// The client's fixed size; FitContent shows only part of it, with scroll bars, where the screen
// has less room.
constexpr int kClientWidth = 1180;
constexpr int kClientHeight = 812;
// Fixed, so that FitContent can add it to the menu bar's height as the window's extra height.
constexpr int kActionBarHeight = 44;

// Rectangles are relative to the client, or to the group named in the fifth field. The action-bar
// buttons sit at 0,0 only so that they get their size; the constructor fixes that size and moves
// them into the bar.
constexpr LayoutItem kControls[] = {
    {Control::Group, "分组框_监测数据", {8, 6, 560, 798}, "爆破振动监测数据"},
    // The action bar's buttons: laid out here, then moved into the bar below the scrolling client area.
    {Control::Button, "按钮_添加", {0, 0, 80, 28}, "添加行"},
    {Control::Button, "按钮_删除", {0, 0, 80, 28}, "删除行"},
    {Control::Button, "按钮_粘贴", {0, 0, 80, 28}, "粘贴"},
    {Control::Button, "按钮_导入", {0, 0, 80, 28}, "导入CSV"},
    {Control::Button, "按钮_导出", {0, 0, 80, 28}, "导出CSV"},

    {Control::Group, "分组框_回归结果", {576, 6, 596, 112}, "回归结果 v = K·(Q^(1/3)/R)^α"},
    {Control::Label, "标签_n", {12, 26, 0, 0}, "有效组数n", "分组框_回归结果"},
    {Control::Field, F::kCount, {80, 22, 90, 24}, {}, "分组框_回归结果"},
    {Control::Label, "标签_K", {192, 26, 0, 0}, "场地系数K", "分组框_回归结果"},
    {Control::Field, F::kK, {262, 22, 110, 24}, {}, "分组框_回归结果"},
    {Control::Label, "标签_α", {394, 26, 0, 0}, "衰减指数α", "分组框_回归结果"},
    {Control::Field, F::kAlpha, {464, 22, 110, 24}, {}, "分组框_回归结果"},
    {Control::Label, "标签_r2", {12, 56, 0, 0}, "决定系数r²", "分组框_回归结果"},
    {Control::Field, F::kR2, {80, 52, 90, 24}, {}, "分组框_回归结果"},
    {Control::Label, "标签_s", {192, 56, 0, 0}, "剩余标准差s", "分组框_回归结果"},
    {Control::Field, F::kS, {272, 52, 100, 24}, {}, "分组框_回归结果"},
    {Control::Label, "标签_t", {394, 56, 0, 0}, "t分位数", "分组框_回归结果"},
    {Control::Field, F::kT, {464, 52, 110, 24}, {}, "分组框_回归结果"},
    {Control::Label, "标签_c", {12, 86, 0, 0}, "置信度c", "分组框_回归结果"},
    {Control::Field, F::kConfidence, {80, 82, 90, 24}, {}, "分组框_回归结果"},
    {Control::Field, F::kStatus, {192, 82, 382, 24}, {}, "分组框_回归结果"},

    {Control::Group, "分组框_图", {576, 122, 596, 260}, "实测数据、回归线与预测上限（双对数坐标）"},
    {Control::Button, "按钮_保存图片", {500, 0, 88, 22}, "保存图片", "分组框_图"},

    {Control::Group, "分组框_安全", {576, 386, 596, 418}, "安全允许单段药量与安全距离（GB 6722）"},
    {Control::Label, "标签_频带", {12, 26, 0, 0}, "主振频率", "分组框_安全"},
    {Control::List, F::kBandList, {70, 22, 140, 22}, {}, "分组框_安全"},
    {Control::Label, "标签_回归线", {226, 26, 0, 0}, "反算采用", "分组框_安全"},
    {Control::List, F::kLineList, {284, 22, 220, 22}, {}, "分组框_安全"},
    {Control::Label, "标签_R", {12, 54, 0, 0}, "爆心距R(m)", "分组框_安全"},
    {Control::Field, F::kDistance, {84, 50, 70, 24}, {}, "分组框_安全"},
    {Control::Label, "标签_Q", {170, 54, 0, 0}, "单段药量Q(kg)", "分组框_安全"},
    {Control::Field, F::kCharge, {256, 50, 70, 24}, {}, "分组框_安全"},
    {Control::Label, "标签_等效K", {342, 54, 0, 0}, "设计点等效K", "分组框_安全"},
    {Control::Field, F::kEquivalentK, {424, 50, 90, 24}, {}, "分组框_安全"},

    {Control::Button, "按钮_生成计算书", {0, 0, 112, 32}, "生成计算书"},
    {Control::Button, "按钮_用于振速计算", {0, 0, 112, 32}, "用于振速计算"},
    {Control::Button, "按钮_用于炮眼布置", {0, 0, 112, 32}, "用于炮眼布置"},
};

// Column 0 holds the inclusion tick and column 7 the row's state note. The form's cells follow the
// tick, so form column c shows in table column c + 1.
const QString kRecordHeaders[] = {
    QStringLiteral("参与"),  QStringLiteral("Q(kg)"), QStringLiteral("爆心距R(m)"), QStringLiteral("v(cm/s)"),
    QStringLiteral("f(Hz)"), QStringLiteral("备注"),  QStringLiteral("剔除原因"),   QStringLiteral("说明")};
constexpr int kTickColumn = 0;
constexpr int kStateColumn = 7;
// kSafetyColumns is the count of the columns before it, and it sizes the safety table.
enum SafetyColumn { kStructure, kRange, kPermissible, kMaxCharge, kMinDistance, kSafetyColumns };

// A number with exactly `decimals` decimals, so that a column of them reads alike ("47.50", not "47.5").
std::string Padded(double value, int decimals) {
    std::string text = ToText(Round(value, decimals));
    // Any character other than a sign, a digit or the point means ToText wrote something other
    // than a plain number, as it does for a value that is not finite; that text is returned
    // unpadded.
    if (text.find_first_not_of("-0123456789.") != std::string::npos) return text; // not finite
    const std::size_t point = text.find('.');
    // has counts the digits after the point: for "47.5" the point is at 2 and the size is 4, so
    // has is 1, and one '0' is appended to give "47.50".
    const int has = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (has < decimals) {
        // A whole number gets its point first: 3 with two decimals becomes "3." and then "3.00".
        if (has == 0) text.push_back('.');
        text.append(static_cast<std::size_t>(decimals - has), '0');
    }
    return text;
}

QString Figure(const std::optional<double>& value, int decimals) {
    // An absent value shows as a dash, so that a cell never stays blank.
    return value ? ToQString(Padded(*value, decimals)) : QStringLiteral("—");
}

// V with as many decimals as the standard writes its range's upper value ("2.0～2.5" gives "2.0").
QString Permissible(double value, std::string_view range) {
    // The upper value starts three bytes past the last "～", the length of that character in UTF-8.
    // Without a "～", the whole range is taken as the upper value.
    const std::string_view upper =
        range.substr(range.rfind("～") == std::string_view::npos ? 0 : range.rfind("～") + 3);
    const std::size_t point = upper.find('.');
    // decimals counts the digits after the upper value's point: "2.5" gives 1, "5" gives 0.
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(upper.size() - point - 1);
    const std::string plain = ToText(value);
    const std::size_t own = plain.find('.');
    // A value that has more decimals than the range keeps them. Against "2.0～2.5", 2.25 shows as
    // "2.25", while 2 has no point and is padded to "2.0".
    return ToQString(own != std::string::npos && static_cast<int>(plain.size() - own - 1) > decimals
                         ? plain
                         : Padded(value, decimals));
}
} // namespace

// Members are built in the header's declaration order (form, binding, layout), so each one here is
// made from one that already exists.
SiteLawWindow::SiteLawWindow(WindowManager& windows)
    : m_windows(windows), m_form(windows.context(), SiteLawForm::Keeping::Yes), m_binding(m_form),
      m_layout(new QWidget(this), &m_binding) {
    setWindowTitle(ToQString(WindowTitle("爆破振动规律分析")));
    // The client area scrolls only where the screen is smaller than the window, as in the calculators.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The root keeps the client's fixed size, so a smaller scroll area shows scroll bars rather
    // than squeezing the controls.
    m_layout.root()->setFixedSize(kClientWidth, kClientHeight);
    scroll->setWidget(m_layout.root());
    // This must run before the get and place calls below, which find buttons and groups by their
    // names in kControls.
    m_layout.add(kControls);
    // The actions stay in a bar that never scrolls away, whatever the screen leaves of the client area.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll);
    // The bar has no parent until the column layout adds it, which puts it into central.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("操作栏"));
    bar->setFixedHeight(kActionBarHeight);
    auto* actions = new QHBoxLayout(bar);
    actions->setContentsMargins(18, 6, 8, 6);
    // An empty name becomes a stretch, splitting the buttons into three clusters: row editing,
    // CSV, and the report and hand-offs at the right.
    for (const char* name : {"按钮_添加", "按钮_删除", "按钮_粘贴", "", "按钮_导入", "按钮_导出", "",
                             "按钮_生成计算书", "按钮_用于振速计算", "按钮_用于炮眼布置"}) {
        if (*name == '\0') {
            actions->addStretch(1);
            continue;
        }
        auto* button = m_layout.get<QPushButton>(name);
        // The size from kControls is fixed before the box layout takes the button, so the layout
        // cannot stretch it.
        button->setFixedSize(button->size());
        actions->addWidget(button);
    }
    column->addWidget(bar);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
    // Wraps a form action for a menu: it calls the action through the member pointer, then
    // refreshes the binding, so the window shows the result.
    const auto act = [this](void (SiteLawForm::*action)()) {
        return [this, action] {
            (m_form.*action)();
            m_binding.refresh();
        };
    };
    file->addAction(QStringLiteral("打开"), QKeySequence(QStringLiteral("Ctrl+O")), this,
                    act(&F::openRecords));
    file->addAction(QStringLiteral("导入"), QKeySequence(QStringLiteral("Ctrl+I")), this,
                    act(&F::importRecords));
    file->addAction(QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S")), this,
                    act(&F::saveRecords));
    file->addAction(QStringLiteral("另存为"), this, act(&F::saveRecordsAs));
    // The title block and sign-off of its report, as in the calculators.
    file->addAction(QStringLiteral("工程信息…"), this, [this] {
        ProjectDialog dialog(m_windows.context(), this);
        dialog.exec();
    });
    file->addSeparator();
    file->addAction(QStringLiteral("退出"), QKeySequence(QStringLiteral("Ctrl+Q")), this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑"));
    // The undo and redo actions are kept, so that mirror() can enable them from the form's canUndo
    // and canRedo.
    m_undo = edit->addAction(QStringLiteral("撤销"), QKeySequence::Undo, this, act(&F::undo));
    m_redo =
        edit->addAction(QStringLiteral("重做"), QKeySequence(QStringLiteral("Ctrl+Y")), this, act(&F::redo));
    // On the window too, so that the keys work wherever the focus is in it.
    addAction(m_undo);
    addAction(m_redo);

    // The table is created without a parent; place() puts it into the monitoring group. It has one
    // column per header.
    m_records = new QTableWidget(0, static_cast<int>(std::size(kRecordHeaders)));
    m_layout.place(m_records, "表格_监测数据", {10, 22, 540, 766}, "分组框_监测数据");
    for (int c = 0; c < m_records->columnCount(); ++c)
        m_records->setHorizontalHeaderItem(c, new QTableWidgetItem(kRecordHeaders[c]));
    // Header 2 is R and header 4 is f, the two quantities whose meaning is easy to mistake.
    m_records->horizontalHeaderItem(2)->setToolTip(
        QStringLiteral("R 为爆心距：爆源（药包中心）至测点的距离，m"));
    m_records->horizontalHeaderItem(4)->setToolTip(QStringLiteral("主振频率；三分量记录取最大分量的频率"));
    // There are seven widths for eight columns; the last column, the state note, stretches over
    // whatever width is left.
    const int widths[] = {34, 52, 72, 56, 44, 66, 66};
    for (int c = 0; c < static_cast<int>(std::size(widths)); ++c)
        m_records->setColumnWidth(c, widths[c]);
    m_records->horizontalHeader()->setStretchLastSection(true);
    m_records->verticalHeader()->setDefaultSectionSize(22);
    // itemChanged also fires for writes made by the program, but mirror() blocks these signals, so
    // only the user's edits reach cellEdited.
    connect(m_records, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { cellEdited(item->row(), item->column()); });
    auto* paste = new QShortcut(QKeySequence::Paste, m_records);
    // The paste key works only while the focus is in the table or its children, so that it does
    // not take over paste in the window's other fields.
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, &SiteLawWindow::pasteClipboard);

    // The chart reads the form directly on each paint, so mirror() only has to call update().
    m_chart = new SiteLawChart(m_form, nullptr);
    m_layout.place(m_chart, "图_振动规律", {8, 26, 580, 226}, "分组框_图");

    m_bandStatement = new QLabel;
    m_bandStatement->setWordWrap(true);
    m_bandStatement->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_layout.place(m_bandStatement, "标签_频段说明", {12, 76, 576, 40}, "分组框_安全");
    // There is one row per structure class of the standard; the rows are filled by mirror().
    m_safety = new QTableWidget(static_cast<int>(VibrationStandard::kClassCount), kSafetyColumns);
    m_layout.place(m_safety, "表格_安全", {8, 118, 580, 242}, "分组框_安全");
    const QString safetyHeaders[] = {QStringLiteral("保护对象类别"), QStringLiteral("范围(cm/s)"),
                                     QStringLiteral("V(cm/s)"), QStringLiteral("最大单段药量(kg)"),
                                     QStringLiteral("最小安全距离(m)")};
    for (int c = 0; c < kSafetyColumns; ++c)
        m_safety->setHorizontalHeaderItem(c, new QTableWidgetItem(safetyHeaders[c]));
    m_safety->horizontalHeaderItem(kPermissible)
        ->setToolTip(
            QStringLiteral("在取值范围内按保护对象的重要性、技术状态、新旧程度、自振频率和地基条件选定，"
                           "双击修改"));
    m_safety->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Only the V column is passed to the form. The refresh then rebuilds every cell, so the cell
    // afterwards shows the value held in the form's assessment, not the raw typed text.
    connect(m_safety, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != kPermissible) return;
        m_form.setPermissible(static_cast<std::size_t>(item->row()), ToUtf8(item->text()));
        m_binding.refresh();
    });
    m_warnings = new QLabel;
    m_warnings->setWordWrap(true);
    m_warnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_layout.place(m_warnings, "标签_提示", {12, 362, 576, 50}, "分组框_安全");
    m_safety->verticalHeader()->hide();
    m_safety->setFont(UiFont(11));
    // Twelve rows at once, no scrolling.
    m_safety->verticalHeader()->setMinimumSectionSize(16);
    m_safety->verticalHeader()->setDefaultSectionSize(18);
    m_safety->horizontalHeader()->setFixedHeight(22);
    m_safety->setColumnWidth(kStructure, 218);
    m_safety->setColumnWidth(kRange, 72);
    m_safety->setColumnWidth(kPermissible, 56);
    m_safety->setColumnWidth(kMaxCharge, 112);
    m_safety->horizontalHeader()->setStretchLastSection(true);
    m_safety->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const auto button = [this](std::string_view name) { return m_layout.get<QPushButton>(name); };
    m_binding.onClick(button("按钮_添加"), [this] { m_form.addRow(); });
    // selectedIndexes() lists each selected cell, so a row with several selected cells appears
    // that many times in rows.
    m_binding.onClick(button("按钮_删除"), [this] {
        std::vector<std::size_t> rows;
        for (const QModelIndex& index : m_records->selectionModel()->selectedIndexes())
            rows.push_back(static_cast<std::size_t>(index.row()));
        m_form.deleteRows(rows);
        // The rows below moved up into the selection; a second click must not delete them.
        m_records->clearSelection();
    });
    // pasteClipboard refreshes on its own, so a plain connection is enough here.
    connect(button("按钮_粘贴"), &QPushButton::clicked, this, &SiteLawWindow::pasteClipboard);
    m_binding.onClick(button("按钮_导入"), [this] { m_form.importRecords(); });
    // "导出CSV" uses the same save-as path as the 另存为 menu entry.
    m_binding.onClick(button("按钮_导出"), [this] { m_form.saveRecordsAs(); });
    connect(button("按钮_保存图片"), &QPushButton::clicked, this, [this] {
        const auto path =
            m_windows.context().files.chooseSaveFile("PNG图片(*.png)|*.png", "爆破振动规律图.png");
        // A cancelled file choice leaves without a message.
        if (!path) return;
        const auto failure = saveChart(*path);
        // saveChart returns a text only on failure; std::nullopt means the file was written.
        m_windows.context().messages.show(failure ? "图片保存失败：" + *failure : "图片已保存：\n" + *path,
                                          Buttons::Ok, kDefaultCaption);
        // Back to the chart, so that Return does not press the button again.
        m_chart->setFocus();
    });
    m_binding.onClick(button("按钮_生成计算书"), [this] { m_form.exportReport(); });
    connect(button("按钮_用于振速计算"), &QPushButton::clicked, this, &SiteLawWindow::useForVibration);
    button("按钮_用于振速计算")
        ->setToolTip(QStringLiteral(
            "把α和K传给爆破振速计算：按预测上限时K为设计点（R、Q）处的等效K，按回归线时为回归的K"));

    connect(button("按钮_用于炮眼布置"), &QPushButton::clicked, this, &SiteLawWindow::useForPattern);
    button("按钮_用于炮眼布置")
        ->setToolTip(
            QStringLiteral("把安全表中选中类别在爆心距R处的最大单段药量作为炮眼布置图的允许单段药量Q允许"));

    // mirror() runs on each refresh. This first refresh fills the tables before FitContent sizes
    // the window.
    m_binding.onRefresh([this] { mirror(); });
    m_binding.refresh();
    // The extra height is the menu bar plus the action bar, so only the client area scrolls.
    FitContent(*this, *scroll, {kClientWidth, kClientHeight},
               menuBar()->sizeHint().height() + kActionBarHeight);
}

// Only user edits arrive here. The tick column sets inclusion, the state column is read-only and
// ignored, and every other column goes to form column column − 1: table column 3 (v) is form
// column 2.
void SiteLawWindow::cellEdited(int row, int column) {
    const QTableWidgetItem* item = m_records->item(row, column);
    // A cell without an item has nothing to read.
    if (!item) return;
    const auto r = static_cast<std::size_t>(row);
    if (column == kTickColumn)
        m_form.setIncluded(r, item->checkState() == Qt::Checked);
    else if (column != kStateColumn)
        m_form.setCell(r, static_cast<F::Column>(column - 1), ToUtf8(item->text()));
    m_binding.refresh();
}

void SiteLawWindow::pasteClipboard() {
    // With no current cell, currentRow() is −1 and the paste starts at row 0.
    const int row = std::max(0, m_records->currentRow());
    // The tick column (0), or anything past the form's cells, is clamped into 1..kColumns, so the
    // paste always starts in a form column.
    const int column = std::clamp(m_records->currentColumn(), 1, static_cast<int>(F::kColumns));
    m_form.paste(static_cast<std::size_t>(row), static_cast<F::Column>(column - 1),
                 ToUtf8(QApplication::clipboard()->text()));
    m_binding.refresh();
}

void SiteLawWindow::useForVibration() {
    // The law is K in first and α in second. When it is absent, handOffProblem gives the reason to
    // the user and nothing is written.
    const auto law = m_form.lawForVibration();
    if (!law) {
        m_windows.context().messages.show(m_form.handOffProblem(), Buttons::Ok, kDefaultCaption);
        return;
    }
    auto* vibration = m_windows.open<VibrationWindow>();
    // The vibration check takes a plain law: on the bound, its K holds at the design point only.
    vibration->form().write(VibrationCalculator::kCoefficient, law->first);
    vibration->form().write(VibrationCalculator::kAttenuation, law->second);
    // V is read in the band the law was assessed in.
    const SiteLaw::Assessment assessed = m_form.assessment();
    vibration->form().chooseBand(assessed.band, assessed.bandStatement);
    // The design point goes along, so that the check is made where the law was read.
    for (const auto& [from, to] : {std::pair{F::kDistance, VibrationCalculator::kDistance},
                                   std::pair{F::kCharge, VibrationCalculator::kCharge}})
        if (const std::string text = m_form.text(from); !text.empty()) vibration->form().write(to, text);
    // The vibration window shows the writes made to its form here only after this refresh.
    vibration->refresh();
}

void SiteLawWindow::useForPattern() {
    auto& messages = m_windows.context().messages;
    // currentRow() stays −1 until the user has picked a class in the safety table.
    const int row = m_safety->currentRow();
    if (row < 0) {
        messages.show("请先在安全允许单段药量表中选择保护对象类别", Buttons::Ok, kDefaultCaption);
        return;
    }
    const SiteLaw::Assessment assessed = m_form.assessment();
    const auto& limit = assessed.classes[static_cast<std::size_t>(row)];
    // Without a charge, the message gives the assessment's reason, or asks for R when the
    // assessment gives none.
    if (!limit.charge) {
        messages.show(std::string(limit.structure) + "：无法给出最大单段药量" +
                          (assessed.noInversion.empty() ? "，请输入爆心距R" : "：" + assessed.noInversion),
                      Buttons::Ok, kDefaultCaption);
        return;
    }
    // The report names where Q允许 came from.
    const std::string source =
        "爆破振动规律分析：" + std::string(limit.structure) + "，V = " + ToText(limit.permissible) +
        " cm/s，R = " + m_form.text(SiteLawForm::kDistance) + " m" + (limit.extrapolated ? "，外推" : "");
    OfferAllowedCharge(m_windows, *limit.charge, source);
}

// The image is encoded as a 1200×640 PNG into memory first; only then are the bytes written
// through WriteOutputFile, with the program directory it must keep clear.
std::optional<std::string> SiteLawWindow::saveChart(const std::string& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!SiteLawChartImage(m_form.fit().fit, m_form.records(), QSize(1200, 640)).save(&buffer, "PNG"))
        return path;
    const auto failure = WriteOutputFile(Utf8Path(path), std::string_view(png.constData(), png.size()),
                                         m_windows.context().programDir);
    // A write failure is returned as text; success returns std::nullopt.
    if (failure) return Describe(*failure);
    return std::nullopt;
}

// Rewrites every widget from the form's current state; the binding runs it on each refresh.
void SiteLawWindow::mirror() {
    m_undo->setEnabled(m_form.canUndo());
    m_redo->setEnabled(m_form.canRedo());
    // Without the blocker, each setText and setCheckState would come back through itemChanged into
    // cellEdited and be written into the form again.
    const QSignalBlocker block(m_records);
    const auto& rows = m_form.rows();
    // Changing the row count adds or drops rows at the end. Existing items are reused, and the
    // lambda below creates any that are missing.
    m_records->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const F::Row& row = rows[static_cast<std::size_t>(r)];
        const F::RowState& state = m_form.rowStates()[static_cast<std::size_t>(r)];
        const auto item = [this, r](int c) {
            QTableWidgetItem* it = m_records->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                m_records->setItem(r, c, it);
            }
            return it;
        };
        QTableWidgetItem* tick = item(kTickColumn);
        // The tick can be checked and selected, but it has no editable text.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(row.included ? Qt::Checked : Qt::Unchecked);
        // Exclusion takes precedence: a row that is excluded and also an outlier is grey, not red.
        const QColor ink = !row.included   ? QColor(150, 150, 150)
                           : state.outlier ? QColor(210, 40, 40)
                                           : QColor(Qt::black);
        for (std::size_t c = 0; c < F::kColumns; ++c) {
            QTableWidgetItem* cell = item(static_cast<int>(c) + 1);
            const QString text = ToQString(row.cells[c]);
            // Text is set only when it differs, so unchanged cells are not rewritten.
            if (cell->text() != text) cell->setText(text);
            cell->setForeground(ink);
        }
        QTableWidgetItem* note = item(kStateColumn);
        note->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The studentized residual is shown rounded to two places: 2.8713 gives "异常点（r* = 2.87）".
        const QString outlier =
            state.studentized
                ? QStringLiteral("异常点（r* = %1）").arg(ToQString(ToText(Round(*state.studentized, 2))))
                : QStringLiteral("异常点");
        // The order of precedence is: a row error, then exclusion (with the outlier note if there
        // is one), then the outlier note, and otherwise an empty cell.
        note->setText(state.error     ? ToQString(*state.error)
                      : !row.included ? (state.outlier ? QStringLiteral("未参与回归（%1）").arg(outlier)
                                                       : QStringLiteral("未参与回归"))
                      : state.outlier ? outlier
                                      : QString());
        note->setForeground(state.error || state.outlier ? QColor(210, 40, 40) : QColor(120, 120, 120));
        // The tooltip repeats the note, which the column may be too narrow to show.
        note->setToolTip(note->text());
    }

    // The result fields' tooltips carry the form's full text for each result.
    for (std::string_view result : F::kResults)
        m_layout.widget(result)->setToolTip(ToQString(m_form.fullText(result)));
    m_layout.widget(F::kConfidence)->setToolTip(ToQString(m_form.fullText(F::kConfidence)));
    const SiteLaw::Assessment assessed = m_form.assessment();
    // setItem would also fire itemChanged and send every V back to setPermissible; the blocker
    // keeps these writes local.
    const QSignalBlocker blockSafety(m_safety);
    for (int k = 0; k < static_cast<int>(assessed.classes.size()); ++k) {
        const F::SafetyRow& row = assessed.classes[static_cast<std::size_t>(k)];
        const QString mark = row.extrapolated ? QStringLiteral(" 外推") : QString();
        // kRanges is indexed by class, then by the frequency band chosen in the assessment.
        const std::string_view range =
            VibrationStandard::kRanges[static_cast<std::size_t>(k)][static_cast<std::size_t>(assessed.band)];
        const QString texts[] = {ToQString(row.structure), ToQString(range),
                                 Permissible(row.permissible, range),
                                 Figure(row.charge, 2) + (row.charge ? mark : QString()),
                                 Figure(row.distance, 2) + (row.distance ? mark : QString())};
        for (int c = 0; c < kSafetyColumns; ++c) {
            // Each refresh gives every cell a new item; QTableWidget::setItem deletes the item it
            // replaces.
            auto* it = new QTableWidgetItem(texts[c]);
            if (c > 0) it->setTextAlignment(Qt::AlignCenter);
            // Only V stays editable, which matches the check on kPermissible in the itemChanged
            // handler.
            if (c != kPermissible) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            // Extrapolated charges and distances are shown in orange, besides their "外推" mark.
            if (row.extrapolated && (c == kMaxCharge || c == kMinDistance))
                it->setForeground(QColor(190, 90, 0));
            m_safety->setItem(k, c, it);
        }
    }
    m_bandStatement->setText(ToQString(assessed.bandStatement));
    m_bandStatement->setToolTip(m_bandStatement->text());
    QStringList warnings;
    for (const std::string& warning : assessed.warnings)
        if (warning != assessed.bandStatement) warnings << ToQString(warning);
    m_warnings->setText(warnings.join(QStringLiteral("；")));
    m_warnings->setStyleSheet(QStringLiteral("color: rgb(200, 40, 40);"));
    m_chart->update();
}
