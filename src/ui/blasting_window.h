#pragma once

#include "forms/blasting_form.h"
#include "ui/calculator_window.h"

// The smooth-blasting calculator: the inputs on the left with the calculate button; after a calculation
// the window widens to show the results, the bar chart of the four hole groups and the export button.
class BlastingWindow : public CalculatorWindow<BlastingForm> {
    Q_OBJECT
public:
    explicit BlastingWindow(WindowManager& windows);

private:
    int m_drawn = 0; // the calculation the drill pattern shows
};
