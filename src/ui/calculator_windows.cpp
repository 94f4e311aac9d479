#include "ui/calculator_windows.h"

#include "ui/blasting_window.h"
#include "ui/period_window.h"
#include "ui/ventilation_window.h"
#include "ui/vibration_window.h"

// A calculator window is registered by naming its opener here, e.g. &OpenWindow<BlastingWindow>.

const CalculatorTable& CalculatorWindows() {
    static const CalculatorTable table{{
        {"blasting", &OpenWindow<BlastingWindow>},

        {"vibration", &OpenWindow<VibrationWindow>},

        {"ventilation", &OpenWindow<VentilationWindow>},

        {"period", &OpenWindow<PeriodWindow>},
    }};
    return table;
}
