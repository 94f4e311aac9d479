#include "forms/ventilation_form.h"

using namespace VentilationCalculator;

namespace {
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

std::string_view InitialText(std::string_view field) {
    for (const Initial& initial : kInitialTexts)
        if (initial.field == field) return initial.text;
    return {};
}
} // namespace

VentilationForm::VentilationForm(const FormContext& context) : Form(context) {
    for (std::string_view input : kInputs) {
        const std::string_view initial = InitialText(input);
        // The other pressure loss is a darker grey than the other suggestions.
        const Colour colour = initial.empty() ? kBlack : input == kOtherLoss ? kGrey : kLightGrey;
        addField(input, FieldKind::Input, initial, colour);
        if (!initial.empty()) onChange(input, [this, input] { setTextColour(input, kBlack); });
    }
    for (std::string_view result : kResults)
        addField(result, FieldKind::Result);
    for (std::string_view large : kLargeResults)
        setBackground(large, kLightGrey);

    onChange(kLeakageRate, [this] {
        setTextColour(kLeakageRate, kBlack);
        CalculateLeakageCoefficient(*this);
    });
    onChange(kDuctLength, [this] { CalculateLeakageCoefficient(*this); });
    onChange(kDemand, [this] { CalculateFanSupply(*this); });
}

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
    return recipe;
}

void VentilationForm::pressMachinePower() {
    CalculateMachinePower(*this);
    updateView();
}

void VentilationForm::pressDemand() {
    CalculateDemand(*this);
    updateView();
}

void VentilationForm::pressPressure() {
    CalculatePressure(*this);
    updateView();
}
