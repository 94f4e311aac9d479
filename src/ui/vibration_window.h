#pragma once

#include "forms/vibration_form.h"
#include "ui/calculator_window.h"

// The blasting-vibration calculator. The calculation runs as the left mouse button goes
// down on the calculate button, and from the keyboard (Space, Enter) while the button has the focus.
class VibrationWindow : public CalculatorWindow<VibrationForm> {
public:
    explicit VibrationWindow(WindowManager& windows);
};
