#pragma once

#include <string>
#include <utility>
#include <vector>

// The fan curves against the duct's system curves, as plain data for the painter: the window's chart and the
// report's picture are painted from the same.
struct FanChart {
    struct Line {
        std::string name;
        std::vector<std::pair<double, double>> points; // volume m³/min, pressure Pa
        bool chosen = false;                           // the chosen state, or the duct at the chosen length
    };
    struct Mark {
        double volume = 0, pressure = 0;
        std::string label; // only at the chosen length; the others lie on their dashed curves
        bool stable = true;
    };
    std::vector<Line> fans;    // every state of the fan, as driven
    std::vector<Line> systems; // the duct at a few lengths
    std::vector<Mark> duties;  // where the chosen state meets each of them
    double needed = 0;         // the volume the fan must give at the chosen length, m³/min (0: none)
};
