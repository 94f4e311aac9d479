#pragma once

#include <QWidget>

class QTextEdit;

// "帮助": the help text scrolls upwards through a frame, one pixel every 35 ms, and starts again from the
// bottom once it has left the top.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // One step of the scrolling; the timer calls it every 35 ms.
    void scroll();

private:
    QTextEdit* m_text;
    int m_upper; // positions: the text's top is position - 80
    int m_lower;
    int m_position;
};

// "关于作者": the author's profile and how to reach the author.
class AuthorWindow : public QWidget {
    Q_OBJECT
public:
    explicit AuthorWindow(QWidget* parent = nullptr);
};
