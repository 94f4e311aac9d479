#pragma once

#include "ui/help_window.h"
#include "ui/reference_windows.h"
#include "ui/window_manager.h"

#include <string_view>

// The windows that show fixed texts and tables, by the names their pictures take: the screenshots and the
// window tests open every one of them, those added later too.
struct NamedWindow {
    std::string_view name;
    WindowOpener open;
};
inline constexpr NamedWindow kFixedWindows[] = {
    {"help", &OpenWindow<HelpWindow>},
    {"author", &OpenWindow<AuthorWindow>},
    {"wedge_cut", &OpenWindow<WedgeCutWindow>},
    {"parallel_cut", &OpenWindow<ParallelCutWindow>},
    {"cycle_time_table", &OpenWindow<CycleTimeTableWindow>},
    {"advance_table", &OpenWindow<AdvanceTableWindow>},
    {"vibration_standard", &OpenWindow<VibrationStandardWindow>},
};
