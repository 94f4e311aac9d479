#pragma once

#include <QWidget>

#include <functional>

// How a picture is drawn into the rectangle of its box, in pixels of the box.
using Drawing = std::function<void(QPainter&, const QRectF&)>;

// A picture box drawn in code: crisp at any scale, with our own fonts for its text.
class PaintedPicture : public QWidget {
    Q_OBJECT
public:
    explicit PaintedPicture(Drawing drawing, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawing m_drawing;
};

// The program's icon, drawn at the sizes that title bars and task bars ask for.
QIcon ProgramIcon();
