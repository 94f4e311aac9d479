#pragma once

#include <QString>
#include <QWidget>

#include <string_view>
#include <vector>

// The modules of a QR code, row by row, true for dark; made by libqrencode (error correction level M).
struct QrMatrix {
    int size = 0; // modules per side; 0 when the text could not be encoded
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};
QrMatrix EncodeQr(std::string_view text);

// A QR code drawn module by module on white, with a caption below it.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    QrCodeView(std::string_view text, const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrMatrix m_matrix;
    QString m_caption;
};
