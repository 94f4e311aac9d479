/*
 * Shows a blast-face hole pattern in a window whose side tabs edit the design, profile and firing
 * inputs, and whose view tabs show the layout, three further drawings and the parameter tables.
 * Every edit goes to the shared FaceLayoutForm through its setters. The form calls refresh back
 * through setViewUpdate, and refresh refills every widget from the form. Widgets whose signals
 * feed the form are refilled under QSignalBlockers, so a refill does not write back into the form.
 * The canvases hold no copy of the pattern and read the form each time they paint;
 * FaceLayoutCanvas adds its own zoom, pan and hover tooltips. OfferAllowedCharge hands a charge
 * limit to a layout window that is already open.
 */
#include "ui/face_layout_window.h"

#include "calc/face/parameter_text.h"
#include "calc/site_law.h"
#include "calc/vibration_calculator.h"
#include "paint/firing_timeline.h"
#include "paint/qt_types.h"
#include "ui/appearance.h"
#include "ui/number_field.h"
#include "ui/product.h"
#include "ui/project_dialog.h"
#include "ui/screen_fit.h"
#include "ui/undo_keys.h"
#include "ui/vibration_window.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <array>
#include <string_view>

using namespace FaceLayout;

namespace {

// Hover tolerance in widget pixels. holeAt measures it after mapping hole positions to the screen,
// so it stays the same at any zoom.
constexpr double kHoverPixels = 8;
// Exported pictures have this fixed size whatever the window's size, zoom or pan.
constexpr QSize kPictureSize{1200, 900};
// Background for the row that largestFiringRow names in fillFiring.
const QColor kLargestRow(255, 205, 205);

// A list of the form's fixed choices, named for the tests, with its help on the pointer.
template <std::size_t N>
QComboBox* Choices(const char* name, const std::array<std::string_view, N>& items, std::string_view help) {
    // Items go in array order, so an item's index is its position in the array. The index mappings
    // in the constructor, where 1 means parallel cut or electronic firing, depend on that order.
    auto* box = new QComboBox;
    box->setObjectName(QString::fromUtf8(name));
    for (std::string_view item : items)
        box->addItem(ToQString(item));
    box->setToolTip(ToQString(help));
    return box;
}

QTableWidget* Table(const QStringList& headers, const char* name) {
    // The column count comes from the headers. The firing table passes none and gets its columns
    // in fillFiring.
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setObjectName(QString::fromUtf8(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Read only and without selection: these tables only display what the form computed.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Row height 25; FillTable and the groups table size their heights from this value.
    table->verticalHeader()->setDefaultSectionSize(25);
    return table;
}

// Centred item; setItem hands it to the table.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QLabel* Caption(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setFont(UiFont(12, true));
    return label;
}

QLabel* Note(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(UiFont(11));
    label->setStyleSheet(QStringLiteral("color: rgb(110, 110, 110);"));
    return label;
}

// Rows of text into a table, the last row bold when it holds the totals.
void FillTable(QTableWidget* table, const std::vector<std::vector<std::string>>& rows, bool totals) {
    // The whole table is rebuilt on each call, and setItem replaces any item already in a cell.
    table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < static_cast<int>(rows[row].size()); ++column) {
            QTableWidgetItem* item = Cell(ToQString(rows[row][column]));
            // Only the last row is bolded, and only when totals is set; with 4 rows, row 3 is
            // bold.
            if (totals && row + 1 == static_cast<int>(rows.size())) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table->setItem(row, column, item);
        }
    // As tall as its rows: the page below it stays for what follows.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                          table->verticalHeader()->defaultSectionSize() * std::max(table->rowCount(), 1) +
                          2 * table->frameWidth() + 1);
}

// A row of label, field and unit; the field named after its label.
NumberField* FieldRow(QGridLayout* grid, int row, const FaceLayoutForm::DesignField& field) {
    auto* edit = new NumberField;
    // The label text becomes the field's object name, so a field can be found by its label.
    edit->setObjectName(ToQString(field.label));
    grid->addWidget(new QLabel(ToQString(field.label)), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(ToQString(field.unit)), row, 2);
    return edit;
}

// A field per input from row `first` on; an edit that changes the input's text hands it to `set`.
template <class Input, std::size_t N, class Text, class Set>
std::vector<NumberField*> FieldRows(QObject* owner, QGridLayout* grid, int first,
                                    const std::array<FaceLayoutForm::DesignField, N>& fields, Text text,
                                    Set set) {
    std::vector<NumberField*> edits;
    for (std::size_t i = 0; i < N; ++i) {
        // Field i goes on grid row first + i and stands for enum value i, so the fields array must
        // list them in the enum's order.
        auto* edit = FieldRow(grid, first + static_cast<int>(i), fields[i]);
        edits.push_back(edit);
        // editingFinished also fires when focus leaves a field nobody changed. Comparing with the
        // form's current text means set is called only for a real change.
        QObject::connect(edit, &QLineEdit::editingFinished, owner, [edit, i, text, set] {
            const auto input = static_cast<Input>(i);
            if (ToUtf8(edit->text()) != text(input)) set(input, ToUtf8(edit->text()));
        });
    }
    return edits;
}

// Each hole labelled as the design fires it: its segment, or its time for electronic detonators.
QWidget* Page(std::initializer_list<QWidget*> widgets, int stretchAt) {
    // Only the widget at index stretchAt gets stretch factor 1 and takes the spare height; in the
    // delays tab, 3 picks the firing table. A negative value gives no widget a stretch, and the
    // trailing stretch keeps them at the top instead.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    int index = 0;
    for (QWidget* widget : widgets)
        column->addWidget(widget, index++ == stretchAt ? 1 : 0);
    if (stretchAt < 0) column->addStretch(1);
    return page;
}

} // namespace

FaceLayoutCanvas::FaceLayoutCanvas(const FaceLayoutForm& form, QWidget* parent)
    : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("布置图"));
    // Mouse tracking delivers move events with no button held, which the hover tooltips need.
    setMouseTracking(true);
    setMinimumSize(480, 400);
}

void FaceLayoutCanvas::resetView() {
    // A default-constructed view, whose defaults set the zoom and pan back.
    m_view = {};
    update();
}

void FaceLayoutCanvas::showCut() {
    // Replaces zoom and pan with a view, computed for the current pattern and widget size, that
    // frames the cut area.
    m_view = CutDetailView(m_form.layout(), rect(), false);
    update();
}

void FaceLayoutCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A copy, so the traces flag and firing labels apply to this paint only and never reach
    // m_view.
    FaceView view = m_view;
    view.traces = true; // the window has the sections
    // Labels are taken from the plan at each paint, so they follow the latest delays without being
    // stored.
    FiringLabels(m_form.plan(), view);
    PaintFaceLayout(painter, m_form.layout(), rect(), view);
}

void FaceLayoutCanvas::wheelEvent(QWheelEvent* event) {
    // Zoom about the pointer: the point under it stays where it is.
    const double factor = std::pow(1.0015, event->angleDelta().y());
    // At either limit the ratio zoom / m_view.zoom is 1, so the pan below does not move either.
    const double zoom = std::clamp(m_view.zoom * factor, 0.2, 40.0);
    // Pointer position relative to the widget centre, the origin that pan is measured from.
    const QPointF pointer = event->position() - QRectF(rect()).center();
    // Distances from the pan point scale by the zoom ratio. Example: zoom 1 to 2, pan 0, pointer
    // at (100, 0) gives new pan 100 − 100·2 = −100. The point that was 100 from the pan point is
    // now 200 from it, at −100 + 200 = 100, still under the pointer.
    m_view.pan = pointer - (pointer - m_view.pan) * (zoom / m_view.zoom);
    m_view.zoom = zoom;
    update();
}

void FaceLayoutCanvas::mouseDoubleClickEvent(QMouseEvent*) {
    resetView();
}

void FaceLayoutCanvas::mousePressEvent(QMouseEvent* event) {
    // The press position is the start of a drag. mouseMoveEvent advances it at each step.
    m_dragFrom = event->position();
}

void FaceLayoutCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        // Pans by the movement since the last event, then moves the origin, so no stretch of
        // movement is counted twice.
        m_view.pan += event->position() - m_dragFrom;
        m_dragFrom = event->position();
        update();
        return;
    }
    // With no left button held, the pointer only hovers: show the hole under it, or hide any
    // tooltip.
    const QString text = holeAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

QString FaceLayoutCanvas::holeAt(QPointF point) const {
    const FaceLayout::Layout& pattern = m_form.layout();
    if (!pattern.drawable()) return {};
    // The same transform PaintFaceLayout uses for this view, so the hit test matches the drawn
    // positions at the current zoom and pan.
    const QTransform t = FaceTransform(pattern, rect(), m_view);
    const auto near = [&](Point p) {
        return QLineF(t.map(QPointF(p.x, p.y)), point).length() <= kHoverPixels;
    };
    const auto place = [](Point p) {
        return QStringLiteral("x = %1 m，y = %2 m").arg(p.x, 0, 'f', 3).arg(p.y, 0, 'f', 3);
    };
    const FaceFiring::Plan& plan = m_form.plan();
    // The first hole within range wins. Charged holes are tested before empty ones, so where both
    // are close the charged hole's text is shown.
    for (std::size_t i = 0; i < pattern.holes.size(); ++i) {
        const Hole& h = pattern.holes[i];
        if (!near(h.at)) continue;
        // Electronic firing shows the hole's planned time when the plan has one. Otherwise the
        // segment comes from the plan, or from the hole's own delay when the plan has fewer
        // entries than holes, with its time from DelayTime.
        const QString firing =
            plan.system == FaceFiring::System::Electronic && i < plan.times.size()
                ? QStringLiteral("起爆时间 %1 ms").arg(plan.times[i])
                : QStringLiteral("第%1段（%2 ms）")
                      .arg(i < plan.segments.size() ? plan.segments[i] : h.delay)
                      .arg(DelayTime(i < plan.segments.size() ? plan.segments[i] : h.delay));
        // Four lines: hole type, position to three decimals, firing, charge.
        return QStringLiteral("%1\n%2\n%3\n装药量 %4 kg")
            .arg(ToQString(TypeName(h.type)), place(h.at), firing, ToQString(ToText(h.charge)));
    }
    for (const Point e : pattern.emptyHoles)
        if (near(e)) return QStringLiteral("空孔（不装药）\n") + place(e);
    return {};
}

FaceDrawingCanvas::FaceDrawingCanvas(const FaceLayoutForm& form, const char* name, Painter paint,
                                     QWidget* parent)
    : QWidget(parent), m_form(form), m_paint(paint) {
    // The name also serves as the tab title when the window adds this canvas to its views.
    setObjectName(QString::fromUtf8(name));
    setMinimumSize(480, 400);
}

void FaceDrawingCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Each drawing tab falls back to the layout painter when the pattern cannot be drawn, so it
    // shows the same message as the layout tab.
    if (m_form.layout().drawable())
        m_paint(painter, m_form, rect());
    else
        PaintFaceLayout(painter, m_form.layout(), rect()); // which says why
}

FaceLayoutWindow::FaceLayoutWindow(WindowManager& windows)
    : m_windows(windows), m_form(windows.context()), m_canvas(new FaceLayoutCanvas(m_form)) {
    setWindowTitle(ToQString(WindowTitle(FaceLayoutForm::kTitle)));
    setFont(UiFont(12));

    m_cut = Choices("掏槽形式", FaceLayoutForm::kCutNames, FaceLayoutForm::kCutHelp);

    // The design inputs: label, field and unit in rows of a grid.
    auto* designGrid = new QGridLayout;
    // Design fields; an edit reaches setDesign only when it differs from designText.
    m_design = FieldRows<FaceLayoutForm::DesignInput>(
        this, designGrid, 0, FaceLayoutForm::kDesignFields,
        [this](auto input) { return m_form.designText(input); },
        [this](auto input, std::string_view text) { m_form.setDesign(input, text); });
    designGrid->setColumnStretch(1, 1);
    auto* design = new QWidget;
    design->setLayout(designGrid);
    m_cutFigures = new QLabel;
    m_cutFigures->setObjectName(QStringLiteral("掏槽参数"));
    m_cutFigures->setWordWrap(true);

    // The profile: its kind, the arch's parameters, the import of a contour.
    m_profile = Choices("断面轮廓", FaceLayoutForm::kProfileNames, FaceLayoutForm::kProfileHelp);
    auto* archGrid = new QGridLayout;
    m_arch = FieldRows<FaceLayoutForm::ArchInput>(
        this, archGrid, 0, FaceLayoutForm::kArchFields, [this](auto input) { return m_form.archText(input); },
        [this](auto input, std::string_view text) { m_form.setArch(input, text); });
    archGrid->setColumnStretch(1, 1);
    auto* arch = new QWidget;
    arch->setLayout(archGrid);
    auto* import = new QPushButton(QStringLiteral("导入DXF轮廓…"));
    import->setObjectName(import->text());
    m_profileSummary = new QLabel;
    m_profileSummary->setObjectName(QStringLiteral("轮廓"));
    m_profileSummary->setWordWrap(true);

    m_groups =
        Table({QStringLiteral("炮眼组"), QStringLiteral("炮眼数"), QStringLiteral("段别")}, "各组段别");
    // Room for the header and nine rows, unlike FillTable's fit to content; more groups scroll
    // inside the table.
    m_groups->setFixedHeight(m_groups->horizontalHeader()->sizeHint().height() +
                             m_groups->verticalHeader()->defaultSectionSize() * 9 +
                             2 * m_groups->frameWidth());
    m_system = Choices("起爆系统", FaceLayoutForm::kSystemNames, FaceLayoutForm::kFiringHelp);
    auto* firingGrid = new QGridLayout;
    firingGrid->addWidget(new QLabel(QStringLiteral("起爆系统")), 0, 0);
    firingGrid->addWidget(m_system, 0, 1, 1, 2);
    m_firing = FieldRows<FaceLayoutForm::FiringInput>(
        this, firingGrid, 1, FaceLayoutForm::kFiringFields,
        [this](auto input) { return m_form.firingText(input); },
        [this](auto input, std::string_view text) { m_form.setFiring(input, text); });
    m_firing[FaceLayoutForm::kAllowed]->setPlaceholderText(QStringLiteral("不限"));
    firingGrid->setColumnStretch(1, 1);
    auto* firing = new QWidget;
    firing->setLayout(firingGrid);
    // No columns yet: fillFiring sets the header on each refresh, since it depends on the chosen
    // system.
    m_firingTable = Table({}, "单段药量");
    m_firingTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_firingTable->horizontalHeader()->setStretchLastSection(true);
    m_largest = new QLabel;
    m_largest->setObjectName(QStringLiteral("最大单段药量"));
    m_largest->setFont(UiFont(13, true));
    m_largest->setWordWrap(true);
    m_warnings = new QLabel;
    m_warnings->setObjectName(QStringLiteral("警告"));
    m_warnings->setWordWrap(true);
    m_warnings->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));

    QStringList parameterHeader;
    for (std::string_view title : FaceParameterText::kHeader)
        parameterHeader.append(ToQString(title));
    m_parameters = Table(parameterHeader, "炮眼参数表");
    m_parameters->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_parameters->horizontalHeader()->setStretchLastSection(true);
    // Empty until fillParameters sets the summary.
    m_parameterSummary = Note({});
    m_comparison = Table({QStringLiteral("炮眼类别"), QStringLiteral("计算眼数"), QStringLiteral("布置眼数"),
                          QStringLiteral("眼数差"), QStringLiteral("计算药量(kg)"),
                          QStringLiteral("布置药量(kg)"), QStringLiteral("药量差(kg)")},
                         "布置与计算对比");

    auto* dxf = new QPushButton(QStringLiteral("导出DXF"));
    auto* picture = new QPushButton(QStringLiteral("保存图片"));
    auto* fit = new QPushButton(QStringLiteral("适应窗口"));
    auto* cutDetail = new QPushButton(QStringLiteral("掏槽放大"));
    m_vibration = new QPushButton(QStringLiteral("用于振速计算"));
    // Buttons are named by their own text, so each can be found by what it shows.
    for (QPushButton* button : {dxf, picture, fit, cutDetail, m_vibration})
        button->setObjectName(button->text());
    fit->setToolTip(QStringLiteral("布置图恢复为整幅显示（也可双击布置图）"));
    cutDetail->setToolTip(QStringLiteral("放大显示掏槽区及其周围炮眼（掏槽区大样）"));
    // The title block and sign-off of the blasting report, whose pages hold this drawing.
    auto* project = new QAction(QStringLiteral("工程信息…"), this);
    // A modal dialog on the shared context, opened from the canvas's context menu.
    connect(project, &QAction::triggered, this, [this] {
        ProjectDialog dialog(m_windows.context(), this);
        dialog.exec();
    });
    auto* fitAction = new QAction(QStringLiteral("适应窗口"), this);
    // The menu entry, the fit button and a double click on the canvas all call resetView.
    connect(fitAction, &QAction::triggered, m_canvas, &FaceLayoutCanvas::resetView);
    auto* cutAction = new QAction(QStringLiteral("掏槽区放大"), this);
    connect(cutAction, &QAction::triggered, m_canvas, &FaceLayoutCanvas::showCut);
    m_canvas->addActions({fitAction, cutAction, project});
    // Right-click lists exactly the actions added to the canvas.
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_vibration->setToolTip(QStringLiteral("将最大单段药量填入爆破振动计算的炸药总量Q"));

    // Beside the drawing: the cut and its inputs, or the delays and charges, on tabs over the warnings and
    // the exports.
    auto* sideTabs = new QTabWidget;
    sideTabs->setObjectName(QStringLiteral("选项"));
    sideTabs->addTab(Page({Caption("掏槽形式"), m_cut, Caption("设计参数"), design, m_cutFigures,
                           Note(ToQString(FaceLayoutForm::kCutHelp))},
                          -1),
                     QStringLiteral("设计参数"));
    sideTabs->addTab(Page({Caption("轮廓形式"), m_profile, Caption("三心圆拱参数"), arch,
                           Note(ToQString(FaceLayoutForm::kArchExample)), import, m_profileSummary,
                           Note(ToQString(FaceLayoutForm::kProfileHelp))},
                          -1),
                     QStringLiteral("断面轮廓"));
    sideTabs->addTab(Page({Caption("起爆方式"), firing, Note(ToQString(FaceLayoutForm::kFiringHelp))}, -1),
                     QStringLiteral("起爆方式"));
    sideTabs->addTab(Page({Caption("各组段别"), m_groups, Caption("起爆表"), m_firingTable,
                           Note(ToQString(FaceLayoutForm::kNote))},
                          3),
                     QStringLiteral("段别与药量"));
    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(sideTabs, 1);
    side->addWidget(m_largest); // under every tab, beside the button that hands it on
    side->addWidget(m_warnings);
    // The view's buttons over the exports.
    for (const auto& row : {std::vector<QPushButton*>{fit, cutDetail}, {dxf, picture, m_vibration}}) {
        auto* buttons = new QHBoxLayout;
        for (QPushButton* button : row)
            buttons->addWidget(button);
        side->addLayout(buttons);
    }
    auto* sidePanel = new QWidget;
    sidePanel->setLayout(side);
    // Fixed side width; the view tabs take all the rest through stretch factor 1.
    sidePanel->setFixedWidth(400);

    auto* views = new QTabWidget;
    views->setObjectName(QStringLiteral("视图"));
    views->addTab(m_canvas, QStringLiteral("炮眼布置图"));
    // Each canvas gets a capture-free painter that reads one part of the form at paint time.
    m_drawings = {new FaceDrawingCanvas(m_form, "剖面图",
                                        [](QPainter& p, const FaceLayoutForm& f, const QRectF& area) {
                                            PaintFaceSections(p, f.sections(), area);
                                        }),
                  new FaceDrawingCanvas(m_form, "装药结构图",
                                        [](QPainter& p, const FaceLayoutForm& f, const QRectF& area) {
                                            PaintCharging(p, f.charging(), area);
                                        }),
                  new FaceDrawingCanvas(
                      m_form, "起爆时序", [](QPainter& p, const FaceLayoutForm& f, const QRectF& area) {
                          // The timeline draws the plan's windows against the allowed charge from
                          // the firing inputs.
                          PaintFiringTimeline(p, f.plan().windows, f.firing().allowed, area);
                      })};
    for (FaceDrawingCanvas* drawing : m_drawings)
        views->addTab(drawing, drawing->objectName());
    views->addTab(Page({Caption("炮眼参数表"), m_parameters, m_parameterSummary, Caption("布置与计算对比"),
                        m_comparison,
                        Note(QStringLiteral("计算眼数与药量为爆破计算成果，不随布置改变；布置眼数为图中实际"
                                            "布置的炮眼。"))},
                       -1),
                  QStringLiteral("炮眼参数表"));
    auto* main = new QHBoxLayout(this);
    main->addWidget(views, 1);
    main->addWidget(sidePanel);
    resize(QSize(1240, 800).boundedTo(RoomOnScreen(*this))); // a laptop screen gets what it has room for

    connect(m_cut, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_form.chooseCut(index == 1 ? CutType::Parallel : CutType::Wedge); });
    connect(m_profile, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_form.chooseProfile(static_cast<FaceLayoutForm::ProfileKind>(index)); });
    connect(import, &QPushButton::clicked, this, [this] { m_form.importContour(); });
    connect(m_system, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_form.chooseSystem(index == 1 ? FaceFiring::System::Electronic : FaceFiring::System::Millisecond);
    });
    connect(dxf, &QPushButton::clicked, this, [this] { m_form.exportDxf(); });
    connect(fit, &QPushButton::clicked, m_canvas, &FaceLayoutCanvas::resetView);
    connect(cutDetail, &QPushButton::clicked, m_canvas, &FaceLayoutCanvas::showCut);
    connect(picture, &QPushButton::clicked, this, [this] {
        // The form asks for the chosen format and gets the bytes back. The picture uses a fresh
        // view with firing labels, so the window's zoom, pan and traces do not carry into the
        // export.
        m_form.savePicture([this](FaceLayoutForm::PictureFormat format) {
            FaceView view;
            FiringLabels(m_form.plan(), view);
            const QByteArray bytes = format == FaceLayoutForm::PictureFormat::Svg
                                         ? FaceLayoutSvg(m_form.layout(), kPictureSize, view)
                                         : FaceLayoutPng(m_form.layout(), kPictureSize, view);
            return bytes.toStdString();
        });
        // Back to the drawing, so that Return does not press the button again.
        m_canvas->setFocus();
    });
    connect(m_vibration, &QPushButton::clicked, this, &FaceLayoutWindow::useForVibration);
    // The undo and redo keys act only on the delay history.
    AddUndoKeys(
        *this, [this] { m_form.undoDelays(); }, [this] { m_form.redoDelays(); });
    // From here on the form calls refresh after its changes; the direct call fills the widgets for
    // the first time.
    m_form.setViewUpdate([this] { refresh(); });
    refresh();
}

void FaceLayoutWindow::follow(const Inputs& source) {
    // A new pattern may have a different extent, so the old zoom and pan are dropped.
    m_form.follow(source);
    m_canvas->resetView();
}

void FaceLayoutWindow::useForVibration() {
    // Failed results get a message and go no further, so no charge is read from them.
    if (m_form.resultsFailed()) {
        m_windows.context().messages.show(FaceLayoutForm::kNotForVibration, Buttons::Ok, kDefaultCaption);
        return;
    }
    const std::string charge = m_form.chargeForVibration();
    // An empty charge opens nothing; refresh disables the button on the same test.
    if (charge.empty()) return;
    auto* vibration = m_windows.open<VibrationWindow>();
    // Writes the charge into the vibration window's charge field.
    vibration->programWrite(VibrationCalculator::kCharge, charge);
}

void FaceLayoutWindow::fillGroups() {
    const auto& groups = m_form.layout().groups;
    std::vector<std::string> keys;
    for (const Group& g : groups)
        keys.push_back(g.key);
    // Keys are compared in order, so added, removed or reordered groups all rebuild the rows. An
    // edit that keeps the keys only updates the rows below.
    if (keys != m_groupKeys) {
        // New groups: new rows. A changed delay keeps the rows, so a spin box never goes while it signals.
        m_groupKeys = keys;
        m_groups->setRowCount(static_cast<int>(groups.size()));
        for (int row = 0; row < static_cast<int>(groups.size()); ++row) {
            m_groups->setItem(row, 0, Cell(ToQString(GroupName(groups[row]))));
            m_groups->setItem(row, 1, Cell(QString::number(groups[row].holes)));
            auto* delay = new QSpinBox;
            // Delay range 1 to kMaxDelay; setCellWidget hands the spin box to the table.
            delay->setRange(1, kMaxDelay);
            delay->setAlignment(Qt::AlignCenter);
            delay->setObjectName(ToQString(groups[row].key));
            m_groups->setCellWidget(row, 2, delay);
            connect(delay, &QSpinBox::valueChanged, this,
                    [this, key = groups[row].key](int value) { m_form.setDelay(key, value); });
        }
    }
    for (int row = 0; row < static_cast<int>(groups.size()); ++row) {
        // Hole counts are refreshed every time, even when the rows are kept.
        m_groups->item(row, 1)->setText(QString::number(groups[row].holes));
        auto* delay = static_cast<QSpinBox*>(m_groups->cellWidget(row, 2));
        // Without the blocker, setting the form's own value would call setDelay back into the
        // form.
        const QSignalBlocker quiet(delay);
        delay->setValue(groups[row].delay);
        // Enabled only while the form says delays apply.
        delay->setEnabled(m_form.delaysApply());
    }
}

void FaceLayoutWindow::fillDesign() {
    for (std::size_t i = 0; i < m_design.size(); ++i) {
        const auto input = static_cast<FaceLayoutForm::DesignInput>(i);
        // Blocked so refilling from the form does not trigger the field's handlers.
        const QSignalBlocker quiet(m_design[i]);
        m_design[i]->setText(ToQString(m_form.designText(input)));
        m_design[i]->setEnabled(m_form.designApplies(input));
    }
    // Empty, the spacing follows the auxiliary count: the field shows what that gives.
    const double a = m_form.layout().auxiliarySpacing;
    // Shown only while the field is empty. A spacing of 0.84567 shows as 0.846; a spacing that is
    // not positive shows no placeholder.
    m_design[FaceLayoutForm::kAuxiliarySpacing]->setPlaceholderText(
        a > 0 ? QStringLiteral("按辅助眼数 %1").arg(ToQString(ToText(Round(a, 3)))) : QString());
    m_cutFigures->setText(ToQString(m_form.cutFigures()));
}

void FaceLayoutWindow::fillParameters() {
    // Parameter rows with their totals as the bold last row.
    FillTable(m_parameters, FaceParameterText::Rows(m_form.parameters(), m_form.layout()), true);
    // No summary when there are no parameter rows.
    m_parameterSummary->setText(m_form.parameters().rows.empty()
                                    ? QString()
                                    : ToQString(FaceParameterText::Summary(m_form.parameters())));
    std::vector<std::vector<std::string>> rows;
    for (const FaceLayoutForm::Comparison& c : m_form.comparison()) {
        // Seven cells to match the comparison headers, with a dash where there is nothing. Without
        // calculated holes, columns 1, 3, 4 and 6 keep the dash; the other three optionals are
        // read only under that same test.
        std::vector<std::string> row(7, "—");
        row[0] = c.group;
        row[2] = ToText(c.drawnHoles);
        row[5] = ToText(c.drawnCharge);
        if (c.calculatedHoles) {
            row[1] = ToText(*c.calculatedHoles);
            row[3] = ToText(*c.holeDifference);
            row[4] = ToText(*c.calculatedCharge);
            row[6] = ToText(*c.chargeDifference);
        }
        rows.push_back(std::move(row));
    }
    FillTable(m_comparison, rows, true);
}

void FaceLayoutWindow::fillFiring() {
    {
        // Blocked so setting the index does not call chooseSystem.
        const QSignalBlocker quiet(m_system);
        m_system->setCurrentIndex(m_form.firing().system == FaceFiring::System::Electronic ? 1 : 0);
    }
    for (std::size_t i = 0; i < m_firing.size(); ++i) {
        const auto input = static_cast<FaceLayoutForm::FiringInput>(i);
        const QSignalBlocker quiet(m_firing[i]);
        m_firing[i]->setText(ToQString(m_form.firingText(input)));
        m_firing[i]->setEnabled(m_form.firingApplies(input));
    }
    QStringList header;
    for (const std::string& title : m_form.firingHeader())
        header.append(ToQString(title));
    // Column count and header are set on every refresh, since they can change between refreshes.
    m_firingTable->setColumnCount(static_cast<int>(header.size()));
    m_firingTable->setHorizontalHeaderLabels(header);
    const auto rows = m_form.firingRows();
    m_firingTable->setRowCount(static_cast<int>(rows.size()));
    // A negative value means no row is highlighted and none is scrolled to.
    const int largest = m_form.largestFiringRow();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < static_cast<int>(rows[row].size()); ++column) {
            QTableWidgetItem* item = Cell(ToQString(rows[row][column]));
            if (row == largest) {
                item->setBackground(kLargestRow);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_firingTable->setItem(row, column, item);
        }
    if (largest >= 0) // the row the vibration check gets, in sight
        m_firingTable->scrollToItem(m_firingTable->item(largest, 0), QAbstractItemView::PositionAtCenter);
    // The label sits under all tabs, next to the button that passes the charge on.
    m_largest->setText(ToQString(m_form.firingSummary()));
}

void FaceLayoutWindow::fillProfile() {
    {
        const QSignalBlocker quiet(m_profile);
        // The enum value is cast back to the box index, matching the cast in the constructor.
        m_profile->setCurrentIndex(static_cast<int>(m_form.profileKind()));
    }
    for (std::size_t i = 0; i < m_arch.size(); ++i) {
        const QSignalBlocker quiet(m_arch[i]);
        m_arch[i]->setText(ToQString(m_form.archText(static_cast<FaceLayoutForm::ArchInput>(i))));
        // Arch fields can be edited only for the three-centred profile.
        m_arch[i]->setEnabled(m_form.profileKind() == FaceLayoutForm::ProfileKind::ThreeCentred);
    }
    m_profileSummary->setText(ToQString(m_form.profileSummary()));
}

void FaceLayoutWindow::refresh() {
    const FaceLayout::Layout& layout = m_form.layout();
    {
        const QSignalBlocker quiet(m_cut);
        // Blocked so reflecting the form's cut does not call chooseCut.
        m_cut->setCurrentIndex(m_form.cut() == CutType::Parallel ? 1 : 0);
    }
    fillGroups();
    fillDesign();
    fillProfile();
    fillParameters();
    fillFiring();
    // One warning per line: the layout error first when the pattern cannot be drawn, then the
    // notice, the layout warnings and the firing warnings.
    QStringList warnings;
    if (!layout.drawable()) warnings.append(ToQString(layout.error));
    if (!m_form.notice().empty()) warnings.append(ToQString(m_form.notice()));
    for (const std::string& w : layout.warnings)
        warnings.append(ToQString(w));
    for (const std::string& w : m_form.firingWarnings())
        warnings.append(ToQString(w));
    m_warnings->setText(warnings.join(QLatin1Char('\n')));
    // Same test that useForVibration uses before it opens anything.
    m_vibration->setEnabled(!m_form.chargeForVibration().empty());
    // The canvases read the form at paint time, so update is all they need.
    m_canvas->update();
    for (FaceDrawingCanvas* drawing : m_drawings)
        drawing->update();
}

void OfferAllowedCharge(WindowManager& windows, double charge, const std::string& source) {
    // Only a window that is already open is used; none is created here.
    auto* pattern = windows.find<FaceLayoutWindow>();
    if (!pattern) {
        windows.context().messages.show("请先在光面爆破设计中计算并打开炮眼布置图", Buttons::Ok,
                                        kDefaultCaption);
        return;
    }
    // Rounded down by the site law before it becomes text, then passed on with its source. The
    // window is then brought to the front.
    pattern->form().takeAllowed(ToText(SiteLaw::RoundedDown(charge)), source);
    pattern->show();
    pattern->raise();
    pattern->activateWindow();
}
