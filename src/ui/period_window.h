#pragma once

#include "forms/period_form.h"
#include "ui/calculator_window.h"

// The construction-period calculator. Six rock-class rows with their inputs and results,
// the totals, the share chart below (hidden until the first press of "计算"), the export and the two
// reference tables.
class PeriodWindow : public CalculatorWindow<PeriodForm> {
    Q_OBJECT
public:
    explicit PeriodWindow(WindowManager& windows);
};
