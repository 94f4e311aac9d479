/*
 * Registers the command-line tool's four calculators as entries of callbacks. Each entry opens its
 * own form, presses the buttons a run needs and writes extra JSON after the common fields.
 * FindCalculator searches the static list by exact name, and the list's order is also the order
 * Calculators returns them in.
 */
#include "cli/calculators.h"

#include "cli/fan_command.h"
#include "forms/blasting_form.h"
#include "forms/period_form.h"
#include "forms/ventilation_form.h"
#include "forms/vibration_form.h"

namespace {

// Writes one object per series, holding its name and its values for every point in point order.
void WriteChart(const ChartModel& chart, JsonWriter& json) {
    json.key("chart");
    json.beginArray();
    for (int s = 0; s < chart.seriesCount(); ++s) {
        json.beginObject();
        json.key("name");
        json.value(chart.seriesName(s));
        json.key("values");
        json.beginArray();
        for (int p = 0; p < chart.pointCount(); ++p)
            json.value(chart.value(s, p));
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

CalculatorEntry Blasting() {
    return {
        "blasting",
        [](const FormContext& context) { return std::make_unique<BlastingForm>(context); },
        nullptr,
        [](Form& form) { static_cast<BlastingForm&>(form).pressCalculate(); },
        [](const Form& form, JsonWriter& json) {
            json.key("limitExceeded");
            json.value(BlastingCalculator::LimitExceeded(form));
            WriteChart(static_cast<const BlastingForm&>(form).chart(), json);
        },
    };
}

CalculatorEntry Ventilation() {
    return {
        "ventilation",
        [](const FormContext& context) { return std::make_unique<VentilationForm>(context); },
        nullptr,
        [](Form& form) {
            auto& ventilation = static_cast<VentilationForm&>(form);
            // Power comes before demand, since the demand's Q4 reads N from its field. The
            // pressure comes last, as it reads the texts Q需 and Q供 then show.
            ventilation.pressMachinePower();
            ventilation.pressDemand();
            ventilation.pressPressure();
        },
        [](const Form& form, JsonWriter& json) {
            WriteFanCheck(static_cast<const VentilationForm&>(form), json);
        },
    };
}

// A colour as a three-number array: red, green, blue.
void WriteColour(Colour colour, JsonWriter& json) {
    json.beginArray();
    for (int component : {colour.red, colour.green, colour.blue})
        json.value(component);
    json.endArray();
}

CalculatorEntry Vibration() {
    using VibrationCalculator::kEvaluation;
    return {
        "vibration",
        [](const FormContext& context) { return std::make_unique<VibrationForm>(context); },
        // Chosen as the user would, so the class's range text is shown; -1 chooses nothing.
        [](Form& form, std::string_view list, int index) { form.select(list, index); },
        [](Form& form) { static_cast<VibrationForm&>(form).pressCalculate(); },
        [](const Form& form, JsonWriter& json) {
            json.key("evaluation");
            json.beginObject();
            json.key("text");
            json.value(form.text(kEvaluation));
            json.key("textColour");
            WriteColour(form.textColour(kEvaluation), json);
            json.key("background");
            // With no background set, the box's initial light grey is reported, so the key is
            // present in every output.
            WriteColour(form.background(kEvaluation).value_or(VibrationCalculator::kEvaluationBackground),
                        json);
            json.endObject();
        },
    };
}

// Lists are chosen as a stored selection is restored (the tool's default).
CalculatorEntry Period() {
    // No choose callback, so ApplyInputs restores the list selection as a stored one instead.
    return {
        "period",
        [](const FormContext& context) { return std::make_unique<PeriodForm>(context); },
        nullptr,
        [](Form& form) { static_cast<PeriodForm&>(form).pressCalculate(); },
        [](const Form& form, JsonWriter& json) {
            WriteChart(static_cast<const PeriodForm&>(form).chart(), json);
        },
    };
}

} // namespace

const std::vector<CalculatorEntry>& Calculators() {
    // Built once on first call and kept for the program's life, so the pointer FindCalculator
    // returns stays valid.
    static const std::vector<CalculatorEntry> entries = {Blasting(), Vibration(), Ventilation(), Period()};
    return entries;
}

const CalculatorEntry* FindCalculator(std::string_view name) {
    for (const CalculatorEntry& entry : Calculators())
        if (entry.name == name) return &entry;
    // Null for an unknown name; Dispatch reports that as misuse.
    return nullptr;
}
