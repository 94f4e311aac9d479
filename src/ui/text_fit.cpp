#include "ui/text_fit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr int kLinePitch = 13;
constexpr int kSlack = 12; // one character
constexpr int kGap = 2;

// How wide the label can run before it meets a field or button beside it (not one below it).
int RoomBeside(const QLabel& label) {
    const QRect place = label.geometry();
    int room = place.width() + kSlack;
    for (const QWidget* sibling : label.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        const bool control =
            qobject_cast<const QLineEdit*>(sibling) || qobject_cast<const QPushButton*>(sibling);
        const bool beside = other.left() > place.left() && place.contains(place.left(), other.center().y());
        if (control && beside) room = std::min(room, other.left() - place.left() - kGap);
    }
    return room;
}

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
    const QFontMetrics metrics = label.fontMetrics();
    const int room = RoomBeside(label);
    int width = label.width();
    int height = 0;
    if (!text.contains(u'\n') && metrics.tightBoundingRect(text).right() <= room) {
        label.setWordWrap(false);
        width = std::max(width, label.sizeHint().width());
        height = label.sizeHint().height();
    } else {
        label.setTextFormat(Qt::RichText);
        // The bottom margin keeps the last line's full depth below the pitch.
        label.setText(QStringLiteral("<div style=\"line-height:%1px; -qt-line-height-type:fixed; "
                                     "margin-bottom:%2px; white-space:pre-wrap\">%3</div>")
                          .arg(kLinePitch)
                          .arg(metrics.lineSpacing() - kLinePitch)
                          .arg(text.toHtmlEscaped()));
        width = std::min(width, room);
        height = label.heightForWidth(width);
    }
    label.resize(width, std::max(label.height(), height));
    label.raise();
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
