/*
 * Turns a Drawing into a widget that repaints through it over its whole rectangle with
 * antialiasing, and builds the program's icon by drawing DrawProgramIcon into transparent square
 * pixmaps of seven sizes.
 */
#include "ui/picture.h"

#include "ui/program_pictures.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

PaintedPicture::PaintedPicture(Drawing drawing, QWidget* parent)
    : QWidget(parent), m_drawing(std::move(drawing)) {}

void PaintedPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_drawing(painter, QRectF(rect()));
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawProgramIcon(painter, QRectF(0, 0, size, size));
        // The painter is ended before the pixmap goes to the icon, so no painting is still open on
        // it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
