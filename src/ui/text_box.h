#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QTextEdit;
class QWidget;

// A read-only multi-line box of fixed text in its own colours, as the help, about and reference windows
// show their texts; named like its control. lineHeight is a percentage of the font's own line spacing,
// for texts that must fit a box of the size their window was laid out with.
QTextEdit* AddTextBox(QWidget* parent, const char* name, const QRect& place, const QColor& text,
                      const QColor& background, const QString& content, int lineHeight = 100);
