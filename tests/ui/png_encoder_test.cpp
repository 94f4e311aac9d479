/*
 * Round-trips images through EncodePng and Qt's PNG decoder and compares every pixel. Sizes from
 * 1×1 to 945×531 vary the row length. Random noise under a filled rectangle and an antialiased
 * ellipse gives rows that hold both flat runs and noise.
 */
#include "paint/png_encoder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

// Every pixel comes back as painted, whatever the width's padding and whatever the row above held.
TEST(PngEncoder, DecodesToTheSamePixels) {
    // A fixed seed paints the same pixels on every run.
    std::mt19937 random(3);
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(7, 5), QSize(945, 531)}) {
        SCOPED_TRACE(size.width());
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(40, 80, 200));
            painter.drawEllipse(QRect(QPoint(0, 0), size));
        }
        const std::string png = EncodePng(image);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                         static_cast<int>(png.size()), "PNG"));
        // The decoded image is converted to RGB32 because the decoder may pick another format for
        // the same pixels.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
    }
}

} // namespace
