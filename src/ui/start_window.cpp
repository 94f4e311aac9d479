/*
 * Builds the fixed-size start window: a painted background with controls taken from a table, a
 * product heading, a hidden code picture and a menu. Each of these opens a calculator or another
 * window through the WindowManager. The buttons and the menu items for calculators share
 * openCalculator, which looks up an opener in the calculator table. A one-second timer rewrites
 * the clock label, and closing this window closes all the others.
 */
#include "ui/start_window.h"

#include "paint/qt_types.h"
#include "ui/appearance.h"
#include "ui/clock.h"
#include "ui/help_window.h"
#include "ui/picture.h"
#include "ui/product.h"
#include "ui/program_pictures.h"
#include "ui/qr_code.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int kClientWidth = 970;
constexpr int kClientHeight = 415;

constexpr LayoutItem kControls[] = {
    {Control::Button, "按钮1", {24, 102, 128, 35}, "光面爆破计算"},
    {Control::Button, "按钮2", {24, 151, 128, 35}, "爆破振速与计算"},
    {Control::Button, "按钮3", {24, 200, 128, 35}, "隧道施工通风计算"},
    {Control::Button, "按钮4", {24, 253, 128, 35}, "隧道进尺计算系统"},
    {Control::Label, "透明标签1", {752, 34, 270, 24}},
    {Control::Button, "按钮6_问题反馈", {797, 70, 72, 24}, "问题反馈"},
    {Control::Button, "按钮6_联系作者", {797, 98, 72, 24}, "联系作者"},
    {Control::Button, "按钮5_微信打赏", {797, 127, 72, 24}, "微信打赏"},
    {Control::Label,
     "透明标签2_欢迎广告2",
     {524, 335, 426, 24},
     "温馨提醒：导出的计算书为Word文档，Word、WPS均可打开"},
};

} // namespace

void OpenLink(std::string_view link, Messages& messages, const std::function<bool(const QUrl&)>& open) {
    // Without a browser the user still gets the address, to copy from the box.
    if (!open(QUrl(ToQString(link))))
        messages.show("无法打开浏览器，请复制以下地址在浏览器中打开：\n" + std::string(link));
}

StartWindow::StartWindow(WindowManager& windows, const CalculatorTable& calculators)
    : m_windows(windows), m_calculators(calculators),
      m_layout(new PaintedPicture(DrawStartBackground, this)) {
    setWindowTitle(ToQString(kProductName) + QLatin1Char(' ') + ToQString(kVersion));
    setCentralWidget(m_layout.root());
    m_layout.add(kControls);
    // The clock label keeps its width even where the window cuts it off. A size smaller than the other
    // texts keeps its longest text ("…12月28日23时58分58秒") on its panel.
    m_layout.get<QLabel>("透明标签1")->setWordWrap(false);
    m_layout.get<QLabel>("透明标签1")->setFont(UiFont(11));
    m_layout.get<QLabel>("透明标签2_欢迎广告2")->setWordWrap(false);
    // The product's name over the buttons, as a heading of the window rather than a control.
    auto* name = new QLabel(ToQString(kProductName));
    name->setFont(UiFont(26, true));
    name->setStyleSheet(QStringLiteral("color: #1f3b57"));
    m_layout.place(name, "产品名称", {22, 26});
    auto* subjects = new QLabel(QStringLiteral("光面爆破 · 爆破振动 · 施工通风 · 进尺工期"));
    subjects->setStyleSheet(QStringLiteral("color: #4a6378"));
    m_layout.place(subjects, "产品内容", {25, 66});
    // The code picture is hidden until the button toggles it; toggleCodeImage finds it by the name
    // given here.
    auto* code = new QrCodeView(CodeText(), QStringLiteral("软件名称与版本"));
    m_layout.place(code, "图片框2", {782, 153, 122, 159});
    code->hide();
    buildMenu();
    // The fixed height adds the menu bar's height, so the 415-pixel client stays whole below it.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    move(50, 50);

    const Calculator order[] = {Calculator::Blasting, Calculator::Vibration, Calculator::Ventilation,
                                Calculator::Period};
    const char* buttons[] = {"按钮1", "按钮2", "按钮3", "按钮4"};
    // order and buttons are parallel: the i-th button opens the i-th calculator.
    for (int i = 0; i < 4; ++i)
        connect(m_layout.get<QPushButton>(buttons[i]), &QPushButton::clicked, this,
                [this, calculator = order[i]] { openCalculator(calculator); });
    // Both buttons open the same author window.
    connect(m_layout.get<QPushButton>("按钮6_问题反馈"), &QPushButton::clicked, this,
            [this] { m_windows.open<AuthorWindow>(); });
    connect(m_layout.get<QPushButton>("按钮6_联系作者"), &QPushButton::clicked, this,
            [this] { m_windows.open<AuthorWindow>(); });
    connect(m_layout.get<QPushButton>("按钮5_微信打赏"), &QPushButton::clicked, this,
            &StartWindow::toggleCodeImage);

    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] { showTime(QDateTime::currentDateTime()); });
    // The first tick comes one second after start; until then, the clock label keeps the empty
    // text it was laid out with.
    clock->start(1000);
}

void StartWindow::buildMenu() {
    QMenu* blasting = menuBar()->addMenu(QStringLiteral("光面爆破计算"));
    blasting->addAction(QStringLiteral("光面爆破与计算"), this,
                        [this] { openCalculator(Calculator::Blasting); });
    blasting->addAction(QStringLiteral("爆破振速影响计算"), this,
                        [this] { openCalculator(Calculator::Vibration); });
    menuBar()
        ->addMenu(QStringLiteral("隧道通风计算"))
        ->addAction(QStringLiteral("隧道施工通风计算"), this,
                    [this] { openCalculator(Calculator::Ventilation); });
    menuBar()
        ->addMenu(QStringLiteral("隧道进尺及进度计算"))
        ->addAction(QStringLiteral("隧道进尺参数计算"), this, [this] { openCalculator(Calculator::Period); });
    QMenu* about = menuBar()->addMenu(QStringLiteral("关于本程序"));
    about->addAction(QStringLiteral("帮助"), this, &StartWindow::openHelp);
    about->addAction(QStringLiteral("关于作者"), this, [this] { m_windows.open<AuthorWindow>(); });
}

void StartWindow::showTime(const QDateTime& now) {
    m_layout.get<QLabel>("透明标签1")->setText(ClockText(now));
}

void StartWindow::openCalculator(Calculator calculator) {
    // The table is indexed by the enum's value. A calculator without an opener leaves the click
    // without effect.
    if (const WindowOpener open = m_calculators[static_cast<std::size_t>(calculator)].open) open(m_windows);
}

void StartWindow::openHelp() {
    // The check must come before open(), since afterwards the window always exists.
    const bool opening = !m_windows.find<HelpWindow>();
    m_windows.open<HelpWindow>();
    // A help window that just opened hands the keyboard back: its text only scrolls by.
    if (opening) activateWindow();
}

void StartWindow::toggleCodeImage() {
    // Each click flips the picture, and the button reads "返回" while the picture is shown.
    m_codeShown = !m_codeShown;
    m_layout.widget("图片框2")->setVisible(m_codeShown);
    m_layout.get<QPushButton>("按钮5_微信打赏")
        ->setText(m_codeShown ? QStringLiteral("返回") : QStringLiteral("微信打赏"));
}

void StartWindow::closeEvent(QCloseEvent* event) {
    // Closing the start window closes every window the manager holds, then lets this one close.
    m_windows.closeAll();
    event->accept();
}
