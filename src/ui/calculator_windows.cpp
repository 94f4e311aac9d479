#include "ui/calculator_windows.h"

#include "ui/period_window.h"

// A calculator window is registered by naming its opener here, e.g. &OpenWindow<BlastingWindow>.

const CalculatorTable& CalculatorWindows() {
    static const CalculatorTable table{{
        {"blasting", nullptr},

        {"vibration", nullptr},

        {"ventilation", nullptr},

        {"period", &OpenWindow<PeriodWindow>},
    }};
    return table;
}
