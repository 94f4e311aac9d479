/*
 * Lays out and paints the label's text with QTextLayout, putting lines a fixed step apart instead
 * of using the font's line spacing. layOut splits the text at newlines into one layout per
 * paragraph and counts lines across all paragraphs, so sizeHint, heightForWidth and paintEvent all
 * see the same line positions. shift centres the font's line box on each step, and boxHeight turns
 * a line count into pixels.
 */
#include "ui/compact_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

CompactLabel::CompactLabel(const QString& text, int lineStep, QWidget* parent)
    : QLabel(text, parent), m_lineStep(lineStep) {
    setTextFormat(Qt::PlainText);
}

qreal CompactLabel::shift() const {
    // Each line's box is one step high, the font's own (taller) line box centred on it.
    return (m_lineStep - QFontMetricsF(font()).height()) / 2;
}

// With a 14 px step and an 18 px font height, shift is -2, so three lines take 3*14 + 2 = 44 px; a
// font shorter than the step adds nothing.
int CompactLabel::boxHeight(int lines) const {
    // The last line's descenders reach below its box by as much as the font's box stands out of it.
    return lines * m_lineStep + static_cast<int>(std::ceil(std::max(0.0, -shift())));
}

CompactLabel::Lines CompactLabel::layOut(qreal width, int* lineCount) const {
    const qreal shift = this->shift();
    QTextOption option;
    // A negative width turns wrapping off, which sizeHint uses to measure each line at its natural
    // width.
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Lines paragraphs;
    int lines = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        auto& layout = paragraphs.emplace_back(std::make_unique<QTextLayout>(paragraph, font()));
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            if (width >= 0) line.setLineWidth(width);
            // The line count carries on across paragraphs, so every layout can be drawn at the
            // origin in paintEvent and still land below the one before.
            line.setPosition(QPointF(0, lines * m_lineStep + shift));
            ++lines;
        }
        layout->endLayout();
    }
    if (lineCount) *lineCount = lines;
    return paragraphs;
}

QSize CompactLabel::sizeHint() const {
    int lines = 0;
    qreal width = 0;
    for (const auto& layout : layOut(-1, &lines))
        for (int i = 0; i < layout->lineCount(); ++i)
            width = std::max(width, layout->lineAt(i).naturalTextWidth());
    return {static_cast<int>(std::ceil(width)), boxHeight(lines)};
}

int CompactLabel::heightForWidth(int width) const {
    int lines = 0;
    layOut(width, &lines);
    return boxHeight(lines);
}

void CompactLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const Lines paragraphs = layOut(wordWrap() ? width() : -1, nullptr);
    for (const auto& layout : paragraphs)
        layout->draw(&painter, QPointF(0, 0));
}
