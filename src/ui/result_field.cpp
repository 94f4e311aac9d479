#include "ui/result_field.h"

ResultField::ResultField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    // Tab skips it, so that typing after Tab lands in the next input; the mouse can still select and copy.
    setFocusPolicy(Qt::ClickFocus);
    setAlignment(Qt::AlignCenter);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);
}
