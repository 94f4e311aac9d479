#include "ui/picture.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

PaintedPicture::PaintedPicture(Drawing drawing, QWidget* parent)
    : QWidget(parent), m_drawing(std::move(drawing)) {}

void PaintedPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_drawing(painter, QRectF(rect()));
}

SvgPicture::SvgPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), m_renderer(new QSvgRenderer(resource, this)) {}

void SvgPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_renderer->render(&painter, QRectF(rect()));
}

QIcon ProgramIcon() {
    QSvgRenderer renderer(QStringLiteral(":/pictures/icon.svg"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
