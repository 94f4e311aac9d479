#include "ui/qt_messages.h"

#include "paint/qt_types.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

int QtMessages::show(std::string_view text, Buttons buttons, std::string_view caption) {
    const bool yesNo = buttons == Buttons::YesNo;
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    if (yesNo) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    default:
        return kAnswerOk;
    }
}
