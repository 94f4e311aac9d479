#pragma once

#include "forms/site_law_form.h"

#include <QWidget>

// The site-law chart of the window, painted by paint/site_law_chart_painter.h as the report's picture is.
class SiteLawChart : public QWidget {
public:
    // The form outlives the widget (both belong to the window).
    SiteLawChart(const SiteLawForm& form, QWidget* parent) : QWidget(parent), m_form(form) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SiteLawForm& m_form;
};
