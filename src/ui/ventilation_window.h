#pragma once

#include "forms/ventilation_form.h"
#include "ui/calculator_window.h"

// The ventilation calculator: 25 inputs in four groups, three calculation buttons (machine power, air
// demand, pressure), the fan supply following the demand, and the report button.
class VentilationWindow : public CalculatorWindow<VentilationForm> {
public:
    explicit VentilationWindow(WindowManager& windows);
};
