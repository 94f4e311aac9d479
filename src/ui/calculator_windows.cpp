#include "ui/calculator_windows.h"

#include "ui/ventilation_window.h"

// A calculator window is registered by naming its opener here, e.g. &OpenWindow<BlastingWindow>.

const CalculatorTable& CalculatorWindows() {
    static const CalculatorTable table{{
        {"blasting", nullptr},

        {"vibration", nullptr},

        {"ventilation", &OpenWindow<VentilationWindow>},

        {"period", nullptr},
    }};
    return table;
}
