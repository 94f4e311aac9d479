#pragma once

#include <QWidget>

// The windows that only show reference material; each opens at its fixed size with our own pictures.

// "斜眼楔形掏槽": wedge cuts, opened from the blasting window.
class WedgeCutWindow : public QWidget {
    Q_OBJECT
public:
    explicit WedgeCutWindow(QWidget* parent = nullptr);
};

// "直眼掏槽选型": parallel cuts around small and large empty holes, opened from the blasting window.
class ParallelCutWindow : public QWidget {
    Q_OBJECT
public:
    explicit ParallelCutWindow(QWidget* parent = nullptr);
};

// "隧道循环时间参考表": typical hours of the work steps of one cycle, opened from the period window.
class CycleTimeTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit CycleTimeTableWindow(QWidget* parent = nullptr);
};

// "进尺参考表": the railway rules on the advance per cycle in weak rock, opened from the period window.
class AdvanceTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit AdvanceTableWindow(QWidget* parent = nullptr);
};

// "爆破振动安全允许标准": permissible vibration velocities, opened from the vibration window.
class VibrationStandardWindow : public QWidget {
    Q_OBJECT
public:
    explicit VibrationStandardWindow(QWidget* parent = nullptr);
};
