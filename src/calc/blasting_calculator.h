#pragma once

#include "calc/range_hint.h"
#include "calc/sheet.h"

#include <array>
#include <string_view>

// Smooth-blasting design of one tunnel face: charges, hole counts and totals of the four hole groups
// (cut, auxiliary, perimeter, floor). Field names are those of the window, its parameter file and its
// report, and so part of the program's vocabulary.
namespace BlastingCalculator {

// Inputs (BlastingInputs).
inline constexpr std::string_view kArea = "编辑框1_断面面积";                             // S, m²
inline constexpr std::string_view kAdvance = "编辑框1_隧道进尺";                          // L, m
inline constexpr std::string_view kArcLength = "编辑框1_开挖面外弧长";                    // A, m
inline constexpr std::string_view kFloorLength = "编辑框1_底板长";                        // F, m
inline constexpr std::string_view kSpecificCharge = "编辑框1_单位体积岩体的耗药量";       // q, kg/m³
inline constexpr std::string_view kCutHoleCount = "编辑框2_掏槽眼数量";                   // n_c
inline constexpr std::string_view kCutConcentration = "编辑框2_掏槽装药集中系数";         // q_c, kg/m
inline constexpr std::string_view kAuxConcentration = "编辑框3_辅助眼装填集中系数";       // q_a, kg/m
inline constexpr std::string_view kPerimeterSpacing = "编辑框4_周边眼间距";               // E, cm
inline constexpr std::string_view kBurden = "编辑框4_光爆层厚";                           // W, cm
inline constexpr std::string_view kPerimeterConcentration = "编辑框4_周边眼装填集中系数"; // q_p, kg/m
inline constexpr std::string_view kFloorSpacing = "编辑框5_底板眼间距";                   // E_f, cm
inline constexpr std::string_view kFloorConcentration = "编辑框5_底板眼装填集中系数";     // q_f, kg/m
inline constexpr std::string_view kDecoupling = "编辑框3_装药不耦合系数";                 // B
inline constexpr std::string_view kHoleDiameter = "编辑框3_炮眼钻孔直径";                 // d, mm

// Results (BlastingResults), in the order of the steps that write them.
inline constexpr std::string_view kTotalCharge = "编辑框10_总装药量";
inline constexpr std::string_view kSpacingRatio = "编辑框8_周边眼集密系数";
inline constexpr std::string_view kPerimeterHoleCharge = "编辑框8_周边眼单孔装药量";
inline constexpr std::string_view kPerimeterHoles = "编辑框8_周边眼数量";
inline constexpr std::string_view kPerimeterCharge = "编辑框8_周边眼装药量";
inline constexpr std::string_view kFloorHoleCharge = "编辑框9_底板眼单孔装药量";
inline constexpr std::string_view kFloorHoles = "编辑框9_底板眼数量";
inline constexpr std::string_view kFloorCharge = "编辑框9_底板眼装药量";
inline constexpr std::string_view kCutHoleCharge = "编辑框6_掏槽眼单孔装药量";
inline constexpr std::string_view kCutHoles = "编辑框6_掏槽眼数量";
inline constexpr std::string_view kCutCharge = "编辑框6_掏槽眼总装药量";
inline constexpr std::string_view kAuxCharge = "编辑框7_辅助眼总装药量";
inline constexpr std::string_view kAuxHoleCharge = "编辑框7_辅助眼单孔装药量";
inline constexpr std::string_view kAuxHoles = "编辑框7_辅助眼数量";
inline constexpr std::string_view kCartridgeDiameter = "编辑框3_计算炸药直径";
inline constexpr std::string_view kTotalHoles = "编辑框10_断面钻眼总数量";

inline constexpr std::array<std::string_view, 15> kInputs = {kArea,
                                                             kAdvance,
                                                             kArcLength,
                                                             kFloorLength,
                                                             kSpecificCharge,
                                                             kCutHoleCount,
                                                             kCutConcentration,
                                                             kAuxConcentration,
                                                             kPerimeterSpacing,
                                                             kBurden,
                                                             kPerimeterConcentration,
                                                             kFloorSpacing,
                                                             kFloorConcentration,
                                                             kDecoupling,
                                                             kHoleDiameter};

inline constexpr std::array<std::string_view, 16> kResults = {
    kTotalCharge,   kSpacingRatio, kPerimeterHoleCharge, kPerimeterHoles, kPerimeterCharge, kFloorHoleCharge,
    kFloorHoles,    kFloorCharge,  kCutHoleCharge,       kCutHoles,       kCutCharge,       kAuxCharge,
    kAuxHoleCharge, kAuxHoles,     kCartridgeDiameter,   kTotalHoles};

// Category order of the chart: cut, auxiliary, perimeter, floor.
inline constexpr std::array<std::string_view, 4> kGroupNames = {"掏槽眼", "辅助眼", "周边眼", "底板眼"};

struct BlastingChartData {
    std::array<double, 4> holes{};   // series "炮眼"
    std::array<double, 4> charges{}; // series "炸药"
};

// Runs the seventeen steps in order; every result is written to its field before a later step reads it
// back. Never fails, validates nothing.
void Calculate(Sheet& sheet);

// Step 17: the chart values, read back from the result texts.
BlastingChartData ChartData(const Sheet& sheet);

// True when the auxiliary holes are left a negative charge (-1 kg or less after rounding).
bool LimitExceeded(const Sheet& sheet);

// The ranges of the window's hints; the charge concentrations by the rock-class table beside them.
inline constexpr RangeHint kRangeHints[] = {
    {kAdvance, 0.8, 3.5, "0.8～3.5m"},
    {kSpecificCharge, 0.7, 2.9, "0.7～2.9kg/m3"},
    {kCutHoleCount, 4, 6, "4～6个"},
    {kCutConcentration, 0.07, 0.35, "0.07～0.35kg/m"},
    {kAuxConcentration, 0.07, 0.35, "0.07～0.35kg/m"},
    {kPerimeterSpacing, 50, 70, "50～70cm"},
    {kBurden, 50, 80, "50～80cm"},
    {kPerimeterConcentration, 0.07, 0.35, "0.07～0.35kg/m"},
    {kFloorSpacing, 50, 70, "50～70cm"},
    {kFloorConcentration, 0.07, 0.35, "0.07～0.35kg/m"},
    {kDecoupling, 1.5, 2.0, "1.5～2.0"},
    {kHoleDiameter, 32, 46, "32～46mm"},
};

} // namespace BlastingCalculator
