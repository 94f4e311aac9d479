#pragma once

#include <QLineEdit>

// A number input field. Typed full-width digits, point and minus become ASCII; other typed printable
// characters than digits, '-' and '.' are dropped; control characters (backspace, the clipboard shortcuts)
// and pasted or dropped text pass unfiltered. Return moves on to the next input, as Tab does. It does not
// tidy its own text: it announces that it lost the focus, and the form it is bound to (FormBinding) tidies
// the text through Form::leave, so that the tidying counts as a content change there.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);

    // Advice on the value (its typical range): an orange frame and the advice as the tooltip; the empty text
    // takes both away. Typing is never refused.
    void setAdvice(const QString& advice);
    bool advised() const { return !m_advice.isEmpty(); }

    static constexpr QRgb kAdviceFrame = 0xffff8c00; // orange

signals:
    // The keyboard focus went elsewhere (not merely to a context menu of this field).
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_advice;
};
