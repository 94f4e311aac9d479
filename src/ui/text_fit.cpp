#include "ui/text_fit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr int kLinePitch = 13;
constexpr int kSlack = 12; // one character

// The text broken into lines no wider than width, where the line-breaking rules allow (never before a
// closing punctuation mark).
QStringList BreakLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
} // namespace

void FitLabel(QLabel& label) {
    const QString text = label.text();
    if (!text.contains(u'\n')) {
        const bool wrapped = label.wordWrap();
        label.setWordWrap(false);
        const int natural = label.sizeHint().width();
        if (natural <= label.width() + kSlack) {
            label.resize(std::max(label.width(), natural), label.height());
            return;
        }
        label.setWordWrap(wrapped);
    }
    const int percent = 100 * kLinePitch / label.fontMetrics().lineSpacing();
    label.setTextFormat(Qt::RichText);
    label.setText(QStringLiteral("<div style=\"line-height:%1%; white-space:pre-wrap\">%2</div>")
                      .arg(percent)
                      .arg(text.toHtmlEscaped()));
    int width = label.width();
    const int height = label.heightForWidth(width);
    for (int wider = width + 1; wider <= label.width() + kSlack; ++wider)
        if (label.heightForWidth(wider) < height) {
            width = wider;
            break;
        }
    label.resize(width, std::max(label.height(), label.heightForWidth(width)));
}

void SetButtonText(QAbstractButton& button, const QString& text) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    const int width = button.width() - 2 * margin;
    QStringList lines = BreakLines(text, button.font(), width);
    // Narrower while the count of lines holds, so that the lines come out of even length.
    for (int narrower = width - 1; lines.size() > 1 && narrower > 0; --narrower) {
        QStringList even = BreakLines(text, button.font(), narrower);
        if (even.size() != lines.size()) break;
        lines = std::move(even);
    }
    button.setText(lines.join(u'\n'));
}
