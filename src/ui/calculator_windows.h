#pragma once

#include "ui/window_manager.h"

#include <array>
#include <string_view>

// The four calculators, in the order of the start window's buttons.
enum class Calculator { Blasting, Vibration, Ventilation, Period };

struct CalculatorWindowEntry {
    std::string_view name; // the file name of its screenshot, docs/screenshots/<name>.png
    WindowOpener open;     // null until the window exists: its button and menu item then do nothing
};
using CalculatorTable = std::array<CalculatorWindowEntry, 4>;

// The calculator windows of the program, indexed by Calculator.
const CalculatorTable& CalculatorWindows();
