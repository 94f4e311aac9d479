#pragma once

#include "forms/chart_model.h"

#include <QWidget>

// Paints a grouped bar chart from a ChartModel: title, legend, value axis from 0 to the scale maximum with
// its division labels, one group of bars per point in series order and colour, point labels below.
// Passive: it only shows what the model holds.
class BarChart : public QWidget {
public:
    explicit BarChart(QWidget* parent = nullptr) : QWidget(parent) {}
    // The model outlives the widget (it belongs to the window's form).
    void setModel(const ChartModel* model) {
        m_model = model;
        update();
    }
    QSize sizeHint() const override { return {420, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ChartModel* m_model = nullptr;
};
