#pragma once

#include "forms/face_layout_form.h"
#include "paint/face_layout_painter.h"
#include "ui/window_manager.h"

#include <QWidget>

#include <vector>

class NumberField;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The drawing itself: fitted to the widget, the wheel zooms about the pointer, a drag pans, a double click
// fits it again, and the pointer over a hole names its type, place, delay and charge.
class FaceLayoutCanvas : public QWidget {
    Q_OBJECT
public:
    explicit FaceLayoutCanvas(const FaceLayoutForm& form, QWidget* parent = nullptr);
    // The text shown for the hole under a point of the widget; empty away from holes.
    QString holeAt(QPointF point) const;
    void resetView();
    // The cut and the holes round it enlarged to fill the widget.
    void showCut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const FaceLayoutForm& m_form;
    FaceView m_view;
    QPointF m_dragFrom;
};

// A drawing of the pattern other than the front view (the sections, the charging structure); the reason
// when nothing can be drawn.
class FaceDrawingCanvas : public QWidget {
    Q_OBJECT
public:
    using Painter = void (*)(QPainter&, const FaceLayoutForm&, const QRectF&);
    FaceDrawingCanvas(const FaceLayoutForm& form, const char* name, Painter paint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const FaceLayoutForm& m_form;
    Painter m_paint;
};

// "炮眼布置图": the drill pattern of the blasting window's latest calculation in tabs (the front view, the
// sections, the charging structure, the parameter table with the pattern compared to the calculator), with
// the cut type and its design inputs, the delay of each group, the charge per delay and the exports beside
// it.
class FaceLayoutWindow : public QWidget {
    Q_OBJECT
public:
    explicit FaceLayoutWindow(WindowManager& windows);

    FaceLayoutForm& form() { return m_form; }
    // A calculation of the blasting window to draw.
    void follow(const FaceLayout::Inputs& source);

private:
    void refresh();
    void fillGroups();
    void fillDesign();
    void fillProfile();
    void fillParameters();
    void fillFiring();
    void useForVibration();

    WindowManager& m_windows;
    FaceLayoutForm m_form;
    FaceLayoutCanvas* m_canvas;
    std::vector<FaceDrawingCanvas*> m_drawings;
    QComboBox* m_cut;
    std::vector<NumberField*> m_design; // in the order of FaceLayoutForm::kDesignFields
    QLabel* m_cutFigures;
    QComboBox* m_profile;
    std::vector<NumberField*> m_arch; // in the order of FaceLayoutForm::kArchFields
    QLabel* m_profileSummary;
    QTableWidget* m_parameters;
    QLabel* m_parameterSummary;
    QTableWidget* m_comparison;
    QTableWidget* m_groups;
    QComboBox* m_system;
    std::vector<NumberField*> m_firing; // in the order of FaceLayoutForm::kFiringFields
    QTableWidget* m_firingTable;
    QLabel* m_largest;
    QLabel* m_warnings;
    QPushButton* m_vibration;
    std::vector<std::string> m_groupKeys; // the groups the delay table shows now
};

// Hands a largest safe charge per delay (the vibration check's or the site law's Q_max) to the open drawing
// as its Q允许, rounded down so never above the figure it came from, with where it came from for the report,
// and brings the drawing forward; says so when no drawing is open.
void OfferAllowedCharge(WindowManager& windows, double charge, const std::string& source);
