#pragma once

#include "calc/range_hint.h"
#include "calc/sheet.h"

#include <array>
#include <string_view>

// Forced (press-in) ventilation of a tunnel heading: machine power, the air the face needs by four criteria,
// duct leakage, the fan's supply and the pressure it must deliver. Five separate operations, each run by
// its own trigger of the window; none calls another. Field names are those of the window, its parameter
// file and its report.
namespace VentilationCalculator {

// Inputs, in the order of the window's input table.
inline constexpr std::string_view kArea = "编辑框1_隧道开挖面积";                   // A, m²
inline constexpr std::string_view kAdvance = "编辑框1_隧道开挖进尺";                // l, m
inline constexpr std::string_view kPersons = "编辑框1_隧道最大作业人数";            // n
inline constexpr std::string_view kReserveFactor = "编辑框1_风量备用系数";          // K
inline constexpr std::string_view kAirPerPerson = "编辑框1_每人每分钟所需新鲜空气"; // q, m³/min
inline constexpr std::string_view kSpecificCharge = "编辑框1_每立方米所需药量";     // e, kg/m³
inline constexpr std::string_view kMinimumSpeed = "编辑框1_允许最低风速";           // v, m/s
inline constexpr std::string_view kClearingTime = "编辑框1_爆破后通风排烟时间";     // t, min
inline constexpr std::string_view kSmokeLength = "编辑框1_炮烟扩散长度";            // L0, m
inline constexpr std::string_view kDuctLength = "编辑框1_隧道通风长度";             // L, m
inline constexpr std::string_view kDuctDiameter = "编辑框1_选定风筒直径";           // d, m
inline constexpr std::string_view kExcavatorPower = "编辑框2_挖掘机单机功率";       // kW
inline constexpr std::string_view kExcavators = "编辑框3_挖机数量";
inline constexpr std::string_view kLoaderPower = "编辑框2_装载机单机功率"; // kW
inline constexpr std::string_view kLoaders = "编辑框3_装载机数量";
inline constexpr std::string_view kTruckPower = "编辑框2_自卸车装机功率"; // kW
inline constexpr std::string_view kLoadedTrucks = "编辑框3_自卸车重载数";
inline constexpr std::string_view kEmptyTrucks = "编辑框3_自卸空载数";
inline constexpr std::string_view kOtherPower = "编辑框2_其它设备功率"; // kW
inline constexpr std::string_view kOtherMachines = "编辑框3_其它设备数量";
inline constexpr std::string_view kLoadedRate = "编辑框2_重车负荷率";
inline constexpr std::string_view kEmptyRate = "编辑框2_空车负荷率";
inline constexpr std::string_view kUtilisation = "编辑框2_设备利用率";
inline constexpr std::string_view kLeakageRate = "编辑框4_风管百米漏风率"; // β, per 100 m of duct
inline constexpr std::string_view kOtherLoss = "编辑框5_其他压力损失";     // h_o, Pa

// Results, in the order of the window's result table.
inline constexpr std::string_view kPowerTotal = "编辑框3_功率合计";             // N, kW
inline constexpr std::string_view kByPersons = "编辑框2_按人";                  // Q1, m³/min
inline constexpr std::string_view kBySpeed = "编辑框2_按风速";                  // Q2, m³/min
inline constexpr std::string_view kBySmoke = "编辑框2_按排除炮排烟";            // Q3, m³/min
inline constexpr std::string_view kByExhaust = "编辑框2_按废气";                // Q4, m³/min
inline constexpr std::string_view kDemand = "编辑框2_总体选取";                 // Q需, m³/min
inline constexpr std::string_view kLeakageCoefficient = "编辑框4_风管漏风系数"; // P
inline constexpr std::string_view kFanSupply = "编辑框4_洞口风机供风量Q供";     // Q供, m³/min
inline constexpr std::string_view kDuctSection = "编辑框4_风管截面积S";         // S, m²
inline constexpr std::string_view kFriction = "编辑框5_风管摩擦力";             // h摩, Pa
inline constexpr std::string_view kLocalLoss = "编辑框5_局部压力损失";          // Pa
inline constexpr std::string_view kTotalPressure = "编辑框5_通风总风压";        // H, Pa

inline constexpr std::array<std::string_view, 25> kInputs = {
    kArea,           kAdvance,        kPersons,      kReserveFactor, kAirPerPerson,
    kSpecificCharge, kMinimumSpeed,   kClearingTime, kSmokeLength,   kDuctLength,
    kDuctDiameter,   kExcavatorPower, kExcavators,   kLoaderPower,   kLoaders,
    kTruckPower,     kLoadedTrucks,   kEmptyTrucks,  kOtherPower,    kOtherMachines,
    kLoadedRate,     kEmptyRate,      kUtilisation,  kLeakageRate,   kOtherLoss};

inline constexpr std::array<std::string_view, 12> kResults = {
    kPowerTotal,         kByPersons, kBySpeed,     kBySmoke,  kByExhaust, kDemand,
    kLeakageCoefficient, kFanSupply, kDuctSection, kFriction, kLocalLoss, kTotalPressure};

// The duct's rules, shared with the fan check so that both see the same duct. Volumes in m³/min.
// P = 1 / (1 - β)^(L / 100).
double LeakageCoefficient(double leakageRate, double length);
// S, m², with the circle constant the cross-sections have always been shown with.
double DuctSection(double diameter);
// h摩 before rounding, Pa: L × (Q at the face / 60) × (Q at the fan / 60) × 0.0143 / d⁵.
double Friction(double length, double faceVolume, double fanVolume, double diameter);
// The local losses, a fixed share (12 %) of the friction.
double LocalLoss(double friction);

// N, the peak power of the diesel machines, unrounded.
void CalculateMachinePower(Sheet& sheet);

// Q1 to Q4, then the largest of them copied into Q需; when no criterion is larger than all others by more
// than the tolerance, Q需 is not written at all. Q4 takes N as its field shows it.
void CalculateDemand(Sheet& sheet);

// P from the leakage rate and the duct length, unrounded.
void CalculateLeakageCoefficient(Sheet& sheet);

// Q供 = Q需 × P, 2 decimals.
void CalculateFanSupply(Sheet& sheet);

// S, h摩, the local loss and the total pressure H, from the texts Q需 and Q供 show now.
void CalculatePressure(Sheet& sheet);

// The ranges of the window's hints. The leakage rate is a fraction; its hint gives percentages.
inline constexpr RangeHint kRangeHints[] = {
    {kSpecificCharge, 0.6, 2.2, "0.6～2.2kg/m3"},
    {kSmokeLength, 100, 200, "100～200m"},
    {kDuctDiameter, 1.2, 1.8, "1.2～1.8m"},
    {kLeakageRate, 0.015, 0.025, "1.5%～2.5%", 0.1, "百米漏风率按小数填写：1.5% 填 0.015"},
};

} // namespace VentilationCalculator
