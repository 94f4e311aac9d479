#pragma once

#include <QLineEdit>

// A number input field. It drops typed printable characters other than digits, '-' and '.'; control
// characters (backspace, the clipboard shortcuts) and pasted or dropped text pass unfiltered. It does not
// tidy its own text: it announces that it lost the focus, and the form it is bound to (FormBinding) tidies
// the text through Form::leave, so that the tidying counts as a content change there.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);

signals:
    // The keyboard focus went elsewhere (not merely to a context menu of this field).
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
