#include "ui/number_field.h"

#include "calc/numeric.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {
// The typed characters that the filter keeps. Keys that are no characters at all (Delete reports DEL,
// 127) are editing keys, not typing, and pass like the control characters.
QString Accepted(const QString& typed) {
    QString kept;
    for (const char32_t c : typed.toUcs4())
        if (AcceptsTyped(c) || !QChar::isPrint(c)) kept.append(QString::fromUcs4(&c, 1));
    return kept;
}
} // namespace

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
}

void NumberField::keyPressEvent(QKeyEvent* event) {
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
