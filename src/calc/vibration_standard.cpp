/*
 * Turns the standard's range texts into numbers by splitting each at its full-width tilde. The
 * text after the tilde gives the permissible velocity and the text before it the lowest. A class
 * index also picks a fixed note. Every lookup goes through at(), so a class index of 12 or more,
 * or a band cast to 3 or more, throws std::out_of_range rather than reading past the table.
 */
#include "calc/vibration_standard.h"

#include "calc/numeric.h"

namespace VibrationStandard {

namespace {
constexpr std::string_view kTilde = "～";
std::string_view RangeText(std::size_t classIndex, Band band) {
    return kRanges.at(classIndex).at(static_cast<std::size_t>(band));
}
} // namespace

std::string_view ChoosingNote(std::size_t classIndex) {
    constexpr std::string_view kBuildings =
        "选取建筑物安全允许质点振速时，应综合考虑建筑物的重要性、建筑质量、新旧程度、自振频率、地基条件等。";
    constexpr std::string_view kTunnels =
        "选取隧道、巷道安全允许质点振速时，应综合考虑构筑物的重要性、围岩分类、支护状况、开挖跨度、埋深大小、"
        "爆源方向、周边环境等；隧道和巷道的爆破振动控制点为距离爆源 10 m～15 m 处。";
    constexpr std::string_view kConcrete = "非挡水新浇大体积混凝土的安全允许质点振速按表中给出的上限值选取。";
    constexpr std::array<std::string_view, kClassCount> kNotes = {
        kBuildings,
        kBuildings,
        kBuildings,
        "省级以上（含省级）重点保护古建筑与古迹的安全允许质点振速，应经专家论证确定；其他古建筑与古迹应综合考"
        "虑"
        "其重要性、建筑质量、新旧程度、自振频率、地基条件等选取。",
        "选取安全允许质点振速时，应综合考虑设备的重要性及其对振动的敏感程度。",
        kTunnels,
        kTunnels,
        kTunnels,
        "选取永久性岩石高边坡安全允许质点振速时，应综合考虑边坡的重要性、边坡的初始稳定性、支护状况、开挖高度"
        "等；高边坡的爆破振动控制点为上一级马道的内侧坡脚。",
        kConcrete,
        kConcrete,
        kConcrete,
    };
    return kNotes.at(classIndex);
}

double Permissible(std::size_t classIndex, Band band) {
    const std::string_view range = RangeText(classIndex, band);
    // Example: class 0 in the middle band is "0.45～0.9"; the text after the tilde is "0.9", giving
    // 0.9 cm/s.
    return ToNumber(range.substr(range.find(kTilde) + kTilde.size()));
}

double LowestPermissible(std::size_t classIndex, Band band) {
    const std::string_view range = RangeText(classIndex, band);
    return ToNumber(range.substr(0, range.find(kTilde)));
}

} // namespace VibrationStandard
