/*
 * Builds a read-only QTextEdit under parent with the given object name, geometry, text and base
 * colours and plain content. When lineHeight differs from 100, it also applies that proportional
 * line height to every block of the document.
 */
#include "ui/text_box.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

QTextEdit* AddTextBox(QWidget* parent, const char* name, const QRect& place, const QColor& text,
                      const QColor& background, const QString& content, int lineHeight) {
    auto* box = new QTextEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setReadOnly(true);
    box->setGeometry(place);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Base, background);
    box->setPalette(colours);
    box->setPlainText(content);
    // At 100 the font's own spacing already holds, so the document's block formats are left as
    // they are.
    if (lineHeight != 100) {
        QTextCursor all(box->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        spacing.setLineHeight(lineHeight, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(spacing);
    }
    return box;
}
