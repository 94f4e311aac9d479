#pragma once

#include "forms/colour.h"

#include <string>
#include <vector>

// A bar chart as a report prints it, unlike the window's: one panel per quantity, so that quantities of
// different units never share an axis; each panel's value axis fitted to its values, negative ones
// below zero; every bar labelled with its value. Panels stand in `columns` columns, left to right, then
// down.
struct ReportChart {
    struct Panel {
        std::string quantity; // "炮眼数量"
        std::string unit;     // "个"
        Colour colour;
        std::vector<double> values; // one per category; a value that is not finite draws no bar
    };
    std::vector<std::string> categories;
    std::vector<Panel> panels;
    int columns = 1;
};

// The report charts' colours: quiet, and apart in grey print.
inline constexpr Colour kReportBlue{68, 114, 196};
inline constexpr Colour kReportOrange{237, 125, 49};
inline constexpr Colour kReportGreen{112, 173, 71};

// A value axis from `minimum` to `maximum` in steps of `step`, zero among its ticks.
struct ValueAxis {
    double minimum = 0;
    double maximum = 1;
    double step = 0.2;
    std::vector<double> ticks() const;
};

// The axis of the finite values (with zero): the smallest step of 1, 2, 2.5 or 5 times a power of ten
// that covers them with 3 to 5 steps, so 4 to 6 ticks on round numbers. Without a value other than zero,
// 0 to 1.
ValueAxis FitValueAxis(const std::vector<double>& values);
