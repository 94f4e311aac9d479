#include "ui/qt_messages.h"

#include "calc/utf8.h"
#include "paint/qt_types.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace {
QPointer<QWidget>& LastActive() {
    static QPointer<QWidget> window;
    return window;
}

bool IsDialog(const QWidget* window) {
    return qobject_cast<const QDialog*>(window) != nullptr;
}
} // namespace

void TrackActiveWindows() {
    static bool tracking = false;
    if (tracking) return;
    tracking = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (now && window->windowHandle() == now && !IsDialog(window)) LastActive() = window;
    });
}

QWidget* DialogOwner() {
    // Right after a box or dialog closes, a window manager may not yet have given the activation back: the
    // window the user worked in last still owns the next box.
    QWidget* active = QApplication::activeWindow();
    if (active && !IsDialog(active)) return active;
    QWidget* last = LastActive().data();
    return last && last->isVisible() ? last : active;
}

QtMessages::QtMessages() {
    TrackActiveWindows();
}

int QtMessages::show(std::string_view text, Buttons buttons, std::string_view caption) {
    const bool yesNo = buttons == Buttons::YesNo;
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(EscapedForDisplay(text)),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, DialogOwner());
    box.setWindowModality(Qt::ApplicationModal);
    // What a message quotes from a file is shown as it is, never read as HTML.
    box.setTextFormat(Qt::PlainText);
    // An address or a path in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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

std::optional<std::string> QtMessages::ask(std::string_view prompt, std::string_view caption) {
    QInputDialog dialog(DialogOwner());
    dialog.setWindowTitle(ToQString(caption));
    dialog.setLabelText(ToQString(prompt));
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ToUtf8(dialog.textValue());
}
