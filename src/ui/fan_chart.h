#pragma once

#include "forms/ventilation_form.h"

#include <QWidget>

// The ventilation window's fan chart, painted by paint/fan_chart_painter.h as the report's picture is.
class FanChartView : public QWidget {
public:
    // The form outlives the widget (both belong to the window).
    FanChartView(const VentilationForm& form, QWidget* parent) : QWidget(parent), m_form(form) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const VentilationForm& m_form;
};
