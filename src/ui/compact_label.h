#pragma once

#include <QLabel>

#include <memory>
#include <vector>

class QTextLayout;

// A label whose lines follow one another at a fixed step, closer than the font's own line spacing. The
// calculator windows were laid out for a system font with tight lines; with the roomier CJK fonts of today a
// wrapped caption or a three-line hint would run into the control below it. Explicit line breaks are kept;
// with word wrap on, long lines also wrap within the label's width (between any two ideographs).
class CompactLabel : public QLabel {
    Q_OBJECT
public:
    CompactLabel(const QString& text, int lineStep, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return wordWrap(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Lines = std::vector<std::unique_ptr<QTextLayout>>;
    // One layout per paragraph, its lines placed at the fixed step; width < 0 lays every line out unbroken.
    Lines layOut(qreal width, int* lineCount) const;
    qreal shift() const;
    int boxHeight(int lines) const;

    int m_lineStep;
};
