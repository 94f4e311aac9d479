#pragma once

#include "calc/colour.h"
#include "calc/range_hint.h"
#include "calc/sheet.h"
#include "calc/vibration_standard.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Peak particle velocity of one blast at a protected structure, judged against the permissible velocity
// of the structure's class in the chosen frequency band of the permissible-vibration standard (by default
// 10 Hz < f <= 50 Hz, the band the class table below is written for).
namespace VibrationCalculator {

// Inputs.
inline constexpr std::string_view kCharge = "编辑框5_炸药总量";      // Q, kg
inline constexpr std::string_view kDistance = "编辑框5_距离R";       // R, m
inline constexpr std::string_view kCoefficient = "编辑框5_系数K";    // K, cm/s
inline constexpr std::string_view kAttenuation = "编辑框5_衰减系数"; // α
inline constexpr std::string_view kClassList = "组合框5";            // the structure class

// Outputs.
inline constexpr std::string_view kRange = "编辑框5_规范临界值";    // range text of the class
inline constexpr std::string_view kVelocity = "编辑框5_求振动速度"; // v, cm/s, two decimals
inline constexpr std::string_view kEvaluation = "编辑框13_评价结果";

inline constexpr std::array<std::string_view, 4> kInputs = {kCharge, kDistance, kCoefficient, kAttenuation};

// The caption of the calculate button doubles as the stale-result marker.
inline constexpr std::string_view kCaptionCalculate = "计算";
inline constexpr std::string_view kCaptionStale = "参数已修改，请重新计算！";

inline constexpr std::string_view kMissingInput = "请输入爆破参数！";
inline constexpr std::string_view kExceeds =
    "超过爆破临界值，不符合要求！请降低一次起爆炸药总重量或采取分段起爆，重新计算";
inline constexpr std::string_view kWithin = "振速符合要求，验算通过！";
inline constexpr std::string_view kNegativeInput = "参数输入超过上限，请重新输入！";

inline constexpr Colour kExceedsText = kRed;
inline constexpr Colour kExceedsBackground = kBlack;
inline constexpr Colour kWithinText = kGreen;
inline constexpr Colour kWithinBackground = kBlue;
inline constexpr Colour kNegativeInputText = kRed;
// The evaluation box before any verdict.
inline constexpr Colour kEvaluationText = kBlack;
inline constexpr Colour kEvaluationBackground = kLightGrey;

struct BuildingClass {
    std::string_view text;
    double permissible; // V, cm/s: the upper end of the range text
    std::string_view range;
};

// In the order of the drop-down list; the index is what the parameter file stores.
inline constexpr std::array<BuildingClass, 12> kClasses = {{
    {"土窑洞、土坯房、毛石房屋", 0.9, "≤0.45～0.9cm/s"},
    {"一般民用建筑物", 2.5, "2.0～2.5 cm/s"},
    {"工业和商业建筑物", 4.5, "3.5～4.5cm/s"},
    {"一般古建筑与古迹", 0.3, "≤0.2～0.3cm/s"},
    {"运行中的水电站及发电厂中心控制室设备", 0.7, "≤0.6～0.7cm/s"},
    {"水工隧洞", 10, "≤8～10cm/s"},
    {"交通隧道", 15, "≤12～15cm/s"},
    {"矿山巷道", 25, "≤18～25cm/s"},
    {"永久性岩石高边坡", 12, "≤8～12cm/s"},
    {"新浇大体积混凝土(C20)初凝～3d", 2.5, "≤2.0～2.5cm/s"},
    {"新浇大体积混凝土(C20)3d～7d", 5, "≤4.0～5.0cm/s"},
    {"新浇大体积混凝土(C20)7d～28d", 10, "≤8.0～10.0cm/s"},
}};

// The class's place in the list (and in the standard's table).
inline std::size_t ClassIndex(const BuildingClass& c) {
    return static_cast<std::size_t>(&c - kClasses.data());
}
// The site factors K (cm/s) and α of the three rock kinds, each a range, as the window's hints give them.
struct RockKind {
    std::string_view name;
    double kLow, kHigh;
    double alphaLow, alphaHigh;
};
inline constexpr std::array<RockKind, 3> kRockKinds = {{
    {"坚硬岩石", 50, 150, 1.3, 1.5},
    {"中硬岩石", 150, 250, 1.5, 1.8},
    {"软岩石", 250, 350, 1.8, 2.0},
}};

// The class with exactly this text; nothing for any other text.
const BuildingClass* FindClass(std::string_view classText);
// The range text of the class with exactly this text in the band; nothing for any other text. The middle
// band gives the class table's own text; the others the standard's range written the same way.
std::optional<std::string> RangeTextFor(std::string_view classText,
                                        VibrationStandard::Band band = VibrationStandard::Band::Middle);
// V of the class in the band: the upper end of the standard's range (the class's own V in the middle band).
double PermissibleIn(const BuildingClass& c, VibrationStandard::Band band);

// What the calculation uses of its window besides field texts: the chosen class, the colours of the
// evaluation box and the caption of the calculate button.
class VibrationSheet : public Sheet {
public:
    // The selected class's text, or the empty text with none selected.
    virtual std::string classText() const = 0;
    // The frequency band the verdict is judged in.
    virtual VibrationStandard::Band band() const { return VibrationStandard::Band::Middle; }
    virtual void setEvaluationColour(Colour text) = 0;
    virtual void setEvaluationBackground(Colour background) = 0;
    virtual std::string caption() const = 0;
    virtual void setCaption(std::string caption) = 0;
};

// The velocity and its verdict, step by step. Stops after emptying the velocity when an input is exactly
// the empty text; otherwise ends by marking the results current. Never fails, shows no message.
void Calculate(VibrationSheet& sheet);

// The ranges of the K and α hints, over all three rock kinds.
inline constexpr RangeHint kRangeHints[] = {
    {kCoefficient, 50, 350, "50～350cm/s"},
    {kAttenuation, 1.3, 2.0, "1.3～2.0"},
};

} // namespace VibrationCalculator
