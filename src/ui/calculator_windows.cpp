#include "ui/calculator_windows.h"

#include "ui/blasting_window.h"

// A calculator window is registered by naming its opener here, e.g. &OpenWindow<BlastingWindow>.

const CalculatorTable& CalculatorWindows() {
    static const CalculatorTable table{{
        {"blasting", &OpenWindow<BlastingWindow>},

        {"vibration", nullptr},

        {"ventilation", nullptr},

        {"period", nullptr},
    }};
    return table;
}
