/*
 * Builds the ventilation window: the inputs with their suggested defaults, the result boxes, the
 * fan-selection controls, and the reactions that keep derived values current. Changing the leakage
 * rate or the duct length recalculates the leakage coefficient, and any write of the demand
 * recalculates the fan supply. A change to any control the fan check used marks that check stale.
 * Each press method runs one calculation step and then refreshes the view, and reportRecipe
 * gathers field texts and derived figures for the report, ending with the fan part.
 */
#include "forms/ventilation_form.h"

#include "calc/numeric.h"
#include "io/fan_library.h"

#include <cmath>

using namespace VentilationCalculator;

namespace {
// One suggested default: the field it belongs to and its starting text.
struct Initial {
    std::string_view field;
    std::string_view text;
};
// The suggested defaults; every other input starts empty.
constexpr Initial kInitialTexts[] = {
    {kReserveFactor, "1.15"}, {kAirPerPerson, "3.0"}, {kSpecificCharge, "0.7"}, {kMinimumSpeed, "0.15"},
    {kClearingTime, "30"},    {kSmokeLength, "100"},  {kDuctDiameter, "1.8"},   {kExcavatorPower, "220"},
    {kLoaderPower, "150"},    {kTruckPower, "206"},   {kOtherPower, "0"},       {kOtherMachines, "0"},
    {kLoadedRate, "0.8"},     {kEmptyRate, "0.4"},    {kUtilisation, "0.9"},    {kLeakageRate, "0.015"},
    {kOtherLoss, "0"}};

// The fan efficiency the report assumes for the shaft power.
constexpr double kFanEfficiency = 0.8;

// Group names used in kInputNames to say where an empty input sits when a calculation needs it.
constexpr std::string_view kInputGroup = "参数录入";
constexpr std::string_view kMachineGroup = "洞内主要燃机设备功率和计算";
constexpr std::string_view kSupplyGroup = "供风量计算";
constexpr std::string_view kPressureGroup = "风压计算";
// Maps each input a calculation may need to its group and to its name as shown, for the messages
// of calculateNamingEmpty.
constexpr InputName kInputNames[] = {
    {kArea, kInputGroup, "隧道开挖面积"},
    {kAdvance, kInputGroup, "隧道开挖进尺"},
    {kPersons, kInputGroup, "最大作业人数"},
    {kDuctLength, kInputGroup, "隧道通风长度"},
    {kReserveFactor, kInputGroup, "风量备用系数K"},
    {kAirPerPerson, kInputGroup, "每人每分钟所需新鲜空气"},
    {kSpecificCharge, kInputGroup, "隧道每立方米所需炸药量"},
    {kMinimumSpeed, kInputGroup, "允许最低风速"},
    {kClearingTime, kInputGroup, "爆破后通风排烟时间"},
    {kSmokeLength, kInputGroup, "炮烟扩散长度"},
    {kDuctDiameter, kInputGroup, "选定风筒直径"},
    {kPowerTotal, kMachineGroup, "高峰期需要的内燃机械总功率（请先计算总功率）"},
    {kDemand, "需风量计算", "需风量Q需（请先进行需求量计算）"},
    {kLeakageRate, kSupplyGroup, "风管百米漏风率"},
    {kOtherLoss, kPressureGroup, "其他压力损失"},
};
// Q3 divides by the clearing time; the friction by the fifth power of the duct diameter.
constexpr std::string_view kPersonsNeeds[] = {kPersons, kReserveFactor, kAirPerPerson};
constexpr std::string_view kSpeedNeeds[] = {kArea, kMinimumSpeed};
constexpr std::string_view kSmokeNeeds[] = {kArea, kAdvance, kSpecificCharge, kClearingTime, kSmokeLength};
constexpr std::string_view kExhaustNeeds[] = {kPowerTotal};
// Each result with the inputs it cannot do without and its short name; pressDemand passes these to
// calculateNamingEmpty.
constexpr ResultNeeds kDemandNeeds[] = {{kByPersons, kPersonsNeeds, "Q1"},
                                        {kBySpeed, kSpeedNeeds, "Q2"},
                                        {kBySmoke, kSmokeNeeds, "Q3"},
                                        {kByExhaust, kExhaustNeeds, "Q4"}};
constexpr std::string_view kFrictionNeeds[] = {kDuctLength, kDuctDiameter, kDemand, kLeakageRate};
// The total pressure needs everything the friction needs, plus the other loss.
constexpr std::string_view kTotalNeeds[] = {kDuctLength, kDuctDiameter, kDemand, kLeakageRate, kOtherLoss};
constexpr ResultNeeds kPressureNeeds[] = {{kFriction, kFrictionNeeds, "风管摩擦力h摩"},
                                          {kTotalPressure, kTotalNeeds, "通风总风压"}};

// A linear search over kInitialTexts. It returns an empty view for a field with no default, which
// the constructor takes to mean no suggestion.
std::string_view InitialText(std::string_view field) {
    for (const Initial& initial : kInitialTexts)
        if (initial.field == field) return initial.text;
    return {};
}
} // namespace

VentilationForm::VentilationForm(const FormContext& context) : Form(context) {
    setRangeHints(VentilationCalculator::kRangeHints);
    for (std::string_view input : kInputs) {
        const std::string_view initial = InitialText(input);
        // The other pressure loss is a darker grey than the other suggestions.
        const Colour colour = initial.empty() ? kBlack : input == kOtherLoss ? kGrey : kLightGrey;
        addField(input, FieldKind::Input, initial, colour);
        // The first change turns a suggestion black, marking it as the user's own value; fields
        // with no default need no such reaction.
        if (!initial.empty()) onChange(input, [this, input] { setTextColour(input, kBlack); });
    }
    for (std::string_view result : kResults)
        addField(result, FieldKind::Result);
    for (std::string_view large : kLargeResults)
        setBackground(large, kLightGrey);

    // Both reactions keep the leakage coefficient current. The leakage rate's reaction also sets
    // its text black, as the loop's reactions do for the other suggestions.
    onChange(kLeakageRate, [this] {
        setTextColour(kLeakageRate, kBlack);
        CalculateLeakageCoefficient(*this);
    });
    onChange(kDuctLength, [this] { CalculateLeakageCoefficient(*this); });
    // Each write of the demand, whether by the user or by a calculation, brings the fan supply
    // with it.
    onChange(kDemand, [this] { CalculateFanSupply(*this); });

    // 风机选型: suggestions in grey like the others; the rated duct pressure starts empty (not checked).
    for (const auto& [input, initial] : {std::pair{kSpeed, "1"}, {kSeries, "1"}, {kVelocityLimit, "20"}}) {
        addField(input, FieldKind::Input, initial, kLightGrey);
        onChange(input, [this, field = input] { setTextColour(field, kBlack); });
    }
    // Has no default and no colour reaction, because an empty box means the duct pressure is not
    // checked.
    addField(kDuctRating, FieldKind::Input);
    for (std::string_view result : kFanResults)
        addField(result, FieldKind::Result);
    // Both lists start empty; useFans and chooseFan fill them once the library is loaded below.
    addList(kFanList, {});
    addList(kStateList, {});
    onSelect(kFanList, [this] { chooseFan(); });
    // What the fan check was made of; a change leaves its conclusion stale.
    for (std::string_view control : {kDemand, kDuctLength, kDuctDiameter, kLeakageRate, kOtherLoss, kSpeed,
                                     kSeries, kVelocityLimit, kDuctRating, kFanList, kStateList})
        alsoOnChange(control, [this] { markFanCheckStale(); });
    // Loaded last, after the lists exist. The read error is stored before useFans, so a later save
    // can ask before replacing a file that could not be read.
    FansRead library = LoadFanLibrary(context.programDir);
    m_libraryError = library.error;
    useFans(std::move(library.fans));
}

// Holds only the inputs of the demand and pressure steps; no fan-selection input and no result is
// in it.
const std::vector<std::string_view>& VentilationForm::keyTable() const {
    static const std::vector<std::string_view> keys = {
        kArea,           kAdvance,        kPersons,       kReserveFactor, kAirPerPerson,
        kMinimumSpeed,   kClearingTime,   kSmokeLength,   kDuctLength,    kDuctDiameter,
        kSpecificCharge, kExcavatorPower, kLoaderPower,   kTruckPower,    kExcavators,
        kLoaders,        kLoadedTrucks,   kEmptyTrucks,   kOtherPower,    kLoadedRate,
        kEmptyRate,      kUtilisation,    kOtherMachines, kLeakageRate,   kOtherLoss};
    return keys;
}

ReportRecipe VentilationForm::reportRecipe() const {
    // Ten passes per placeholder here, not the twenty of the other reports.
    ReportRecipe recipe{"tof.dotx", "隧道通风计算方案mew.doc", {}, 10, "自动生成计算书成功！"};
    recipe.projectLines = {"施工工区", "通风阶段"};
    // Each placeholder is the name of its field, replaced by the field's text as shown.
    for (std::string_view field : {kArea,
                                   kMinimumSpeed,
                                   kAdvance,
                                   kPersons,
                                   kReserveFactor,
                                   kAirPerPerson,
                                   kSpecificCharge,
                                   kClearingTime,
                                   kSmokeLength,
                                   kDuctLength,
                                   kDuctDiameter,
                                   kExcavatorPower,
                                   kLoaderPower,
                                   kTruckPower,
                                   kOtherPower,
                                   kLoadedRate,
                                   kEmptyRate,
                                   kUtilisation,
                                   kExcavators,
                                   kLoaders,
                                   kLoadedTrucks,
                                   kEmptyTrucks,
                                   kOtherMachines,
                                   kPowerTotal,
                                   kByPersons,
                                   kBySpeed,
                                   kBySmoke,
                                   kByExhaust,
                                   kDemand,
                                   kLeakageRate,
                                   kLeakageCoefficient,
                                   kDuctSection,
                                   kFanSupply,
                                   kFriction,
                                   kLocalLoss,
                                   kOtherLoss,
                                   kTotalPressure})
        recipe.placeholders.push_back({std::string(field), std::string(field)});
    // The duct velocity at the fan and the fan's power: checks an engineer makes by hand to choose a fan.
    const double supply = number(kFanSupply);                        // m³/min
    // Dividing m³/min by 60 gives m³/s, multiplying by Pa gives W, and dividing by 1000 gives kW.
    // For example, 1200 m³/min at 3000 Pa gives 60 kW of air power, and 75 kW of shaft power at
    // kFanEfficiency.
    const double airPower = supply * number(kTotalPressure) / 60000; // kW
    // P to four decimals in the text; the formula's line below gives every digit the supply used.
    const double leakage = number(kLeakageCoefficient);
    // The leakage coefficient is rounded to four decimals only when its box holds a finite number;
    // otherwise the box's text goes in unchanged. The duct velocity is the supply in m³/s divided
    // by the section: 1200 m³/min through 2.54 m² gives about 7.87 m/s.
    recipe.values = {
        {"计算书_风管漏风系数", std::isfinite(leakage) && !text(kLeakageCoefficient).empty()
                                    ? ToText(Round(leakage, 4))
                                    : text(kLeakageCoefficient)},
        {"计算书_风管风速",
         reportNumber({kFanSupply, kDuctSection}, supply / (60 * number(kDuctSection)), 2)},
        {"计算书_风机有效功率", reportNumber({kFanSupply, kTotalPressure}, airPower, 2)},
        {"计算书_风机轴功率", reportNumber({kFanSupply, kTotalPressure}, airPower / kFanEfficiency, 2)}};
    // Must come after the assignment to recipe.values above, which would otherwise overwrite the
    // values this call appends.
    addFanReport(recipe);
    return recipe;
}

void VentilationForm::pressMachinePower() {
    CalculateMachinePower(*this);
    updateView();
}

void VentilationForm::pressDemand() {
    // Runs CalculateDemand through calculateNamingEmpty with each result's required inputs, then
    // refreshes the view.
    calculateNamingEmpty(kDemandNeeds, kInputNames, [this] { CalculateDemand(*this); });
    updateView();
}

void VentilationForm::pressPressure() {
    calculateNamingEmpty(kPressureNeeds, kInputNames, [this] { CalculatePressure(*this); });
    updateView();
}
