/*
 * Builds the blasting calculator's worked example as a MemorySheet, either with its inputs only or
 * after BlastingCalculator::Calculate has filled in the results. The area is a parameter so a test
 * can vary that one input while every other input stays at the example's value.
 */
#pragma once

#include "calc/blasting_calculator.h"
#include "calc/memory_sheet.h"

#include <string>

// The inputs of the blasting calculator's worked example: S = 60 m², L = 2 m, A = 18 m, F = 10 m, five cut
// holes and the window's defaults.
inline MemorySheet BlastingWorkedExampleInputs(const std::string& area = "60") {
    using namespace BlastingCalculator;
    MemorySheet s;
    // Inputs are written as the texts a user would type; only kArea takes the caller's value.
    for (const auto& [field, text] : {std::pair{kArea, area},
                                      {kAdvance, "2"},
                                      {kArcLength, "18"},
                                      {kFloorLength, "10"},
                                      {kSpecificCharge, "0.7"},
                                      {kCutHoleCount, "5"},
                                      {kCutConcentration, "0.35"},
                                      {kAuxConcentration, "0.3"},
                                      {kPerimeterSpacing, "50"},
                                      {kBurden, "62.5"},
                                      {kPerimeterConcentration, "0.15"},
                                      {kFloorSpacing, "50"},
                                      {kFloorConcentration, "0.35"},
                                      {kDecoupling, "1.5"},
                                      {kHoleDiameter, "35"}})
        s.write(field, text);
    return s;
}

// The worked example, calculated.
inline MemorySheet BlastingWorkedExample(const std::string& area = "60") {
    MemorySheet s = BlastingWorkedExampleInputs(area);
    // Calculate writes its results into the same sheet the inputs sit in.
    BlastingCalculator::Calculate(s);
    return s;
}
