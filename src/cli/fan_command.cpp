/*
 * Drives the ventilation form's fan check from command-line options and writes the result as JSON.
 * TakeFanOption collects the option texts into FanOptions. RunFanCheck then loads the curve file
 * into the form, selects the fan and state by name, writes the series, speed and duct rating
 * fields and presses the check, stopping at the first misuse with its message. WriteFanCheck reads
 * the check the form has stored, so it must follow RunFanCheck, and it writes nothing when no
 * check was made.
 */
#include "cli/fan_command.h"

#include "cli/option_value.h"

#include "forms/ventilation_form.h"
#include "io/fan_library.h"
#include "io/program_paths.h"

#include <algorithm>
#include <cmath>

namespace {

using F = VentilationForm;

// An absent value goes to the writer as NaN, which JsonWriter writes as null, so every key appears
// whether or not a value was found.
void Number(JsonWriter& json, std::string_view key, std::optional<double> value) {
    json.key(key);
    json.value(value ? *value : NAN);
}

void Warnings(JsonWriter& json, const std::vector<std::string>& warnings) {
    json.key("warnings");
    json.beginArray();
    for (const std::string& warning : warnings)
        json.value(warning);
    json.endArray();
}

// Q, H, faceQ, margin, power and velocity of a duty point; null without one.
void Duty(JsonWriter& json, const Fan::Duty& d) {
    // Every figure is null when no duty point was found. Power is optional in its own right, so it
    // can also be null at a point that was found.
    const auto found = [&d](double value) { return d.found ? std::optional(value) : std::nullopt; };
    Number(json, "Q", found(d.volume));
    Number(json, "H", found(d.pressure));
    Number(json, "faceQ", found(d.faceVolume));
    Number(json, "margin", found(d.margin));
    Number(json, "power", d.found ? d.power : std::nullopt);
    Number(json, "velocity", found(d.velocity));
}

} // namespace

std::optional<std::string> TakeFanOption(const std::vector<std::string>& args, std::size_t& i,
                                         FanOptions& options, bool& taken) {
    // The six options that take a value, each with the member of options it fills. TakeValueOption
    // sets taken when args[i] matches one and moves i onto its value.
    const ValueOption known[] = {{"--fans", &options.file},   {"--fan", &options.fan},
                                 {"--state", &options.state}, {"--series", &options.series},
                                 {"--speed", &options.speed}, {"--duct-rating", &options.rating}};
    return TakeValueOption(args, i, known, taken);
}

std::optional<std::string> RunFanCheck(VentilationForm& form, const FanOptions& options) {
    // Any call without --fans is refused, whatever other fan options were given.
    if (!options.file) return "--fan、--state、--series、--speed 和 --duct-rating 须与 --fans 同用";
    const FansRead read = ReadFansFile(Utf8Path(*options.file));
    if (!read.error.empty()) return "风机曲线文件 " + *options.file + "：" + read.error;
    if (read.fans.empty()) return "风机曲线文件 " + *options.file + " 中没有风机";
    // The file's fans replace the form's list before the choice is made, so the names searched
    // below are the file's.
    form.useFans(read.fans);
    // A name must match exactly, and its position in the list is the index selected. Without
    // --fan, the form's own selection stays.
    if (options.fan) {
        const auto& names = form.items(F::kFanList);
        const auto found = std::ranges::find(names, *options.fan);
        if (found == names.end()) return "风机曲线文件中没有风机“" + *options.fan + "”";
        form.select(F::kFanList, static_cast<int>(found - names.begin()));
    }
    // The state is looked up after the fan is chosen, so the list searched is the chosen fan's,
    // and the message names that fan.
    if (options.state) {
        const auto& states = form.items(F::kStateList);
        const auto found = std::ranges::find(states, *options.state);
        if (found == states.end())
            return "风机“" + form.selectedText(F::kFanList) + "”没有运行状态“" + *options.state + "”";
        form.select(F::kStateList, static_cast<int>(found - states.begin()));
    }
    // Only options that were given are written; the others keep the form's values. Values go in as
    // text, and the form checks them.
    for (const auto& [field, value] : {std::pair{F::kSeries, &options.series},
                                       {F::kSpeed, &options.speed},
                                       {F::kDuctRating, &options.rating}})
        if (*value) form.write(field, **value);
    // The form checks the fan inputs before the button is pressed, so a bad series, speed or
    // rating comes back as a misuse instead of a run.
    if (auto problem = form.fanInputProblem()) return *problem;
    form.pressFanCheck();
    return std::nullopt;
}

// Writes two members into the object the caller has open: "fan", with the checked fan's duty
// point, reach, warnings, verdict and optional remedy, and "selection", with one entry per choice.
void WriteFanCheck(const VentilationForm& form, JsonWriter& json) {
    const auto& checked = form.fanCheck();
    if (!checked) return;
    const Fan::Check& check = checked->check;
    json.key("fan");
    json.beginObject();
    json.key("name");
    json.value(checked->fan.name);
    json.key("state");
    json.value(checked->curve.state);
    Duty(json, check.duty);
    Number(json, "reach", check.reach);
    Warnings(json, check.duty.warnings);
    json.key("satisfied");
    json.value(check.satisfied);
    json.key("conclusion");
    json.value(check.conclusion);
    if (check.remedy) {
        json.key("remedy");
        json.beginObject();
        Number(json, "diameter", check.remedy->diameter);
        // The remedy's series is converted to double so that it can pass through Number; an absent
        // series is written as null.
        Number(json, "series",
               check.remedy->series ? std::optional<double>(*check.remedy->series) : std::nullopt);
        json.key("sentence");
        json.value(check.remedy->sentence);
        json.endObject();
    }
    json.endObject();
    json.key("selection");
    json.beginArray();
    // Each choice carries its own duty point, so an entry whose figures are null marks a fan and
    // state without one.
    for (const Fan::Choice& choice : checked->selection) {
        json.beginObject();
        json.key("name");
        json.value(choice.fan);
        json.key("state");
        json.value(choice.state);
        Duty(json, choice.duty);
        Number(json, "reach", choice.reach);
        Warnings(json, choice.duty.warnings);
        json.endObject();
    }
    json.endArray();
}
