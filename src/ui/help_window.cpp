#include "ui/help_window.h"

#include "paint/qt_types.h"
#include "ui/appearance.h"
#include "ui/product.h"
#include "ui/text_box.h"

#include <QFrame>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

namespace {
QString HelpText() {
    return QStringLiteral("1、本软件的计算方法及参数取值主要依据《公路隧道施工技术细则》（JTG/T F60-2009）、"
                          "《路桥施工计算手册》和《爆破设计与施工》等规范与手册。不同版本的规范、手册对同一"
                          "参数的规定不尽相同，使用时请结合工程实际情况选取。\n\n"
                          "2、通风软件计算请按照\n"
                          "计算总功率→需求量计算→风压计算等施工内容依次进行。风压计算后可在“风机选型”中"
                          "按“风机验算”核对所选风机的工作点和最大通风长度。风机特性曲线请按厂家样本（产品"
                          "样本或性能测试报告）录入“风机库”，并在“来源”中注明样本名称和页码；程序自带的示例"
                          "风机曲线为示意数据，不得用于设计。\n\n"
                          "3、本软件仅供学习与交流使用，作者对软件中的参数取值、计算结果及其使用不承担任何"
                          "责任。\n\n"
                          "4、当前版本：") +
           ToQString(kVersion);
}

QString AuthorText() {
    return QStringLiteral(
               "本软件作者长期从事隧道及地下工程的施工与技术管理工作，参与过多座公路、铁路隧道的钻爆法"
               "施工，熟悉光面爆破设计、爆破振动控制、施工通风与施工进度计划的编制。\n\n"
               "为减少现场的重复计算、方便技术人员快速校核施工参数，作者把工作中常用的计算方法整理成"
               "本软件，包括光面爆破计算、爆破振速影响计算、隧道施工通风计算以及隧道进尺与工期计算"
               "四个部分。\n\n"
               "说明：本软件不对爆破进尺（循环进尺）本身进行设计计算，循环进尺请根据围岩条件、设计要求"
               "和现场经验确定后输入。\n\n"
               "问题反馈：使用中发现问题或有改进建议，请记下软件版本（") +
           ToQString(kVersion) +
           QStringLiteral("）、所用的计算器、输入的参数和出现的现象，连同导出的计算书或参数文件 mban/pz.ini，"
                          "交给向您提供本软件的单位转作者。");
}
} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("帮助"));
    setFixedSize(715, 377);
    // Its text only scrolls by: it opens without taking the activation, so that a window manager leaves the
    // keyboard with the start window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* title = new QLabel(QStringLiteral("软件说明："), this);
    title->setObjectName(QStringLiteral("标签2"));
    title->setFont(UiFont(16, true));
    title->adjustSize();
    title->move(25, 19);

    // The frame clips the text box, which is taller than the frame and moves inside it.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("图片框1"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(24, 74, 440, 240);
    m_text = AddTextBox(frame, "编辑框1", QRect(6, 24, 425, 279), Qt::black, QColor(0, 128, 128), HelpText());
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_upper = frame->height() + 80;
    m_lower = -m_text->height();
    m_position = m_upper;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &HelpWindow::scroll);
    timer->start(35);
}

void HelpWindow::scroll() {
    // Up one pixel until the text's top has reached 20 pixels above minus its height, then back to the
    // bottom in one jump.
    if (m_position - (m_lower + 20) >= 0)
        --m_position;
    else
        m_position = m_upper;
    m_text->move(m_text->x(), m_position - 80);
    m_text->setVisible(true);
}

AuthorWindow::AuthorWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("关于作者"));
    setFixedSize(682, 403);
    QTextEdit* text =
        AddTextBox(this, "编辑框1", QRect(37, 23, 603, 328), Qt::white, QColor(0, 64, 64), AuthorText());
    text->setFont(UiFont(14));
}
