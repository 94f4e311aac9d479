/*
 * Sets up a chart box and draws axis captions. BeginChart saves the painter without restoring it,
 * so each caller must call restore after drawing, and DrawAxisCaptions relies on the font that
 * BeginChart set.
 */
#include "paint/chart_frame.h"

#include "paint/qt_types.h"

#include <QPainter>

QFontMetricsF BeginChart(QPainter& p, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(box, Qt::white);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    const QFont font = UiFont(11);
    p.setFont(font);
    return QFontMetricsF(font);
}

void DrawAxisCaptions(QPainter& p, const QRectF& box, const QRectF& plot, const QFontMetricsF& fm,
                      const QString& horizontal, const QString& vertical) {
    p.drawText(
        QPointF(plot.center().x() - fm.horizontalAdvance(horizontal) / 2, box.bottom() - fm.descent() - 6),
        horizontal);
    p.save();
    // After the -90° turn, text runs upward from the origin. Moving the origin down by half the
    // text's advance centres the caption on the plot, and the ascent plus 4 px keeps the glyphs
    // inside the box.
    p.translate(box.left() + fm.ascent() + 4, plot.center().y() + fm.horizontalAdvance(vertical) / 2);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), vertical);
    p.restore();
}
