/*
 * Turns a text into a grid of dark and light modules with libqrencode, then paints that grid in
 * QrCodeView. The view encodes its text once, in its constructor, and each paint event redraws
 * from the stored matrix, with the caption along the bottom edge.
 */
#include "ui/qr_code.h"

#include <qrencode.h>

#include <QPainter>

#include <memory>
#include <string>

QrMatrix EncodeQr(std::string_view text) {
    // QRcode_encodeString8bit reads a zero-terminated C string, and a string_view need not end in
    // one, so the text is copied first.
    const std::string zeroTerminated(text);
    // Version 0 lets libqrencode pick the smallest version that fits the text. The unique_ptr
    // frees the code on every return path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(zeroTerminated.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrMatrix matrix;
    // When encoding fails, the matrix keeps size 0 and paintEvent draws only the frame and the
    // caption.
    if (!code) return matrix;
    matrix.size = code->width;
    matrix.dark.resize(static_cast<std::size_t>(code->width) * code->width);
    // Bit 0 of each byte is the module's colour; the other bits describe its role.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0;
    return matrix;
}

QrCodeView::QrCodeView(std::string_view text, const QString& caption, QWidget* parent)
    : QWidget(parent), m_matrix(EncodeQr(text)), m_caption(caption) {}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0x9a, 0xa8, 0xb4));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int captionHeight = fontMetrics().height() + 6;
    painter.setPen(QColor(0x1f, 0x2d, 0x3d));
    painter.drawText(QRect(0, height() - captionHeight, width(), captionHeight - 4), Qt::AlignCenter,
                     m_caption);
    if (m_matrix.size == 0) return;
    // Whole pixels per module and a quiet zone of at least four modules keep the code readable by phones.
    const int side = std::min(width(), height() - captionHeight);
    // For example, with a 200-pixel side and a 25-module code, 200 / 33 gives 6 pixels per module
    // and an extent of 150, which leaves 25 pixels, just over four modules, on each side.
    const int module = std::max(1, side / (m_matrix.size + 8));
    const int extent = module * m_matrix.size;
    const int left = (width() - extent) / 2;
    const int top = (height() - captionHeight - extent) / 2 + 2;
    for (int y = 0; y < m_matrix.size; ++y)
        for (int x = 0; x < m_matrix.size; ++x)
            if (m_matrix.at(x, y))
                painter.fillRect(left + x * module, top + y * module, module, module, Qt::black);
}
