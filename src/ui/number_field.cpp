#include "ui/number_field.h"

#include "calc/numeric.h"
#include "paint/qt_types.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {
// The typed characters that the filter keeps. Full-width digits, point and minus (a Chinese input method
// in full-width mode types them) become their ASCII forms first, as the calculation would read them. Keys
// that are no characters at all (Delete reports DEL, 127) are editing keys, not typing, and pass like the
// control characters.
QString Accepted(const QString& typed) {
    QString kept;
    for (const char32_t c : ToQString(NormaliseFullWidth(ToUtf8(typed))).toUcs4())
        if (AcceptsTyped(c) || !QChar::isPrint(c)) kept.append(QString::fromUcs4(&c, 1));
    return kept;
}
} // namespace

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    // Spreadsheet users finish a value with Return and expect to be in the next field.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        focusNextChild();
        event->accept();
        return;
    }
    // Control with a letter is a command (paste, copy, undo), as the control character it makes would be;
    // Control with Alt is AltGr on some keyboards, which types.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const QString kept = Accepted(typed);
    if (kept == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!kept.isEmpty()) insert(kept);
}

void NumberField::inputMethodEvent(QInputMethodEvent* event) {
    // An input method commits typed characters, so they pass the same filter as keys.
    const QString kept = Accepted(event->commitString());
    if (kept == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->accept();
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) emit left();
}

void NumberField::setAdvice(const QString& advice) {
    if (advice == m_advice) return;
    m_advice = advice;
    setToolTip(advice);
    update();
}

void NumberField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (m_advice.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(QPen(QColor::fromRgba(kAdviceFrame), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
