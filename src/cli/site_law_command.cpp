#include "cli/site_law_command.h"

#include "calc/vibration_calculator.h"
#include "cli/json_writer.h"
#include "cli/project_option.h"
#include "forms/scripted.h"
#include "forms/site_law_form.h"
#include "io/program_paths.h"
#include "io/project_details.h"
#include "io/site_records.h"

#include <cmath>
#include <map>
#include <optional>
#include <ostream>

using namespace SiteLaw;

namespace {

constexpr int kDigits = 17;

struct Options {
    std::string records;
    double confidence = kDefaultConfidence;
    VibrationStandard::Band band = VibrationStandard::Band::Middle;
    Line line = Line::Design;
    std::optional<double> distance;
    std::optional<double> charge;
    std::optional<std::string> report;
    std::vector<ProjectOption> project; // --project KEY=TEXT for the report
    // The options as given, for the report's fields.
    std::map<std::string_view, std::string> texts;
};

int Misuse(std::ostream& err, const std::string& problem) {
    err << "tunnelcalc-cli sitelaw: " << problem << "\n";
    return 2;
}

// A positive finite number, or nothing.
std::optional<double> Positive(const std::string& text) {
    const std::optional<double> number = CellNumber(text);
    if (!number || !std::isfinite(*number) || *number <= 0) return std::nullopt;
    return number;
}

std::string Parse(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            if (!o.records.empty()) return "one records file only, not also " + arg;
            o.records = arg;
            continue;
        }
        if (i + 1 >= args.size()) return arg + " needs a value";
        const std::string& value = args[++i];
        if (arg == "--report") {
            o.report = value;
            continue;
        }
        if (arg == "--project") {
            auto option = ParseProjectOption(value);
            if (std::string* problem = std::get_if<std::string>(&option)) return std::move(*problem);
            o.project.push_back(std::move(std::get<ProjectOption>(option)));
            continue;
        }
        if (arg == "--confidence") {
            const std::optional<double> c = CellNumber(value);
            if (!c || CheckConfidence(*c))
                return "--confidence must lie between 0.5 and 1 (exclusive): " + value;
            o.confidence = *c;
            o.texts[SiteLawForm::kConfidence] = value;
        } else if (arg == "--band") {
            if (value != "1" && value != "2" && value != "3") return "--band is 1, 2 or 3: " + value;
            o.band = static_cast<VibrationStandard::Band>(value[0] - '1');
        } else if (arg == "--line") {
            if (value != "design" && value != "mean") return "--line is design or mean: " + value;
            o.line = value == "design" ? Line::Design : Line::Mean;
        } else if (arg == "--distance") {
            if (!(o.distance = Positive(value))) return "--distance needs a number above 0: " + value;
            o.texts[SiteLawForm::kDistance] = value;
        } else if (arg == "--charge") {
            if (!(o.charge = Positive(value))) return "--charge needs a number above 0: " + value;
            o.texts[SiteLawForm::kCharge] = value;
        } else {
            return "unknown option: " + arg;
        }
    }
    if (o.records.empty()) return "no records file given";
    return {};
}

void WriteRecords(JsonWriter& json, const std::vector<Record>& records, const Fit& fit) {
    json.key("records");
    json.beginArray();
    for (const Record& r : records) {
        json.beginObject();
        json.key("line");
        json.value(r.line);
        json.key("Q");
        json.value(r.charge, kDigits);
        json.key("R");
        json.value(r.distance, kDigits);
        json.key("v");
        json.value(r.velocity, kDigits);
        if (const auto problem = Invalidity(r)) {
            json.key("error");
            json.value(*problem);
        } else {
            json.key("x");
            json.value(ScaledLog(r.charge, r.distance), kDigits);
            json.key("residual");
            json.value(fit.residual(r), kDigits);
            json.key("outlier");
            json.value(fit.outlier(r));
            json.key("included");
            json.value(r.included);
        }
        json.endObject();
    }
    json.endArray();
}

void WriteClasses(JsonWriter& json, const Options& o, const Fit& fit) {
    json.key("classes");
    json.beginArray();
    for (std::size_t k = 0; k < VibrationStandard::kClassCount; ++k) {
        const double V = VibrationStandard::Permissible(k, o.band);
        json.beginObject();
        json.key("class");
        json.value(VibrationCalculator::kClasses[k].text);
        json.key("V");
        json.value(V, kDigits);
        if (o.distance) {
            json.key("Qmax");
            json.value(MaxCharge(fit, o.line, V, *o.distance).value_or(NAN), kDigits);
        }
        if (o.charge) {
            json.key("Rmin");
            json.value(MinDistance(fit, o.line, V, *o.charge).value_or(NAN), kDigits);
        }
        json.endObject();
    }
    json.endArray();
}

// The window's report of the same records and choices; the message when it could not be written.
std::optional<std::string> WriteSiteLawReport(const Options& o, const std::filesystem::path& file,
                                              const std::filesystem::path& programDir,
                                              PicturePainter* pictures) {
    ScriptedMessages messages;
    ScriptedFiles files;
    files.answer(o.records);
    SiteLawForm form({messages, files, programDir, pictures});
    form.openRecords();
    if (!messages.shown().empty()) return messages.shown().front().text;
    for (const auto& [field, value] : o.texts)
        form.write(field, value);
    form.select(SiteLawForm::kBandList, static_cast<int>(o.band));
    form.select(SiteLawForm::kLineList, o.line == Line::Mean ? 1 : 0);
    form.setProjectDetails(WithProjectOptions(ProjectDetails::Defaults(Today()), o.project));
    return form.writeReport(file, {Utf8Path(o.records)});
}

} // namespace

int RunSiteLaw(const std::vector<std::string>& args, std::string& text, std::ostream& err,
               const std::filesystem::path& programDir, PicturePainter* pictures) {
    Options o;
    if (std::string problem = Parse(args, o); !problem.empty()) return Misuse(err, problem);
    const RecordsRead read = ReadRecordsFile(Utf8Path(o.records));
    if (!read.error.empty()) return Misuse(err, read.error);
    const FitResult result = FitRecords(read.records, o.confidence);
    if (!result.fit) {
        err << "tunnelcalc-cli sitelaw: " << result.error << "\n";
        return 1;
    }
    const Fit& fit = *result.fit;
    JsonWriter json;
    json.beginObject();
    const std::pair<const char*, double> figures[] = {{"alpha", fit.alpha},
                                                      {"K", fit.K},
                                                      {"r2", fit.r2.value_or(NAN)},
                                                      {"s", fit.s},
                                                      {"confidence", fit.confidence},
                                                      {"z", fit.z},
                                                      {"Kc", fit.Kc}};
    json.key("n");
    json.value(fit.n);
    for (const auto& [name, number] : figures) {
        json.key(name);
        json.value(number, kDigits);
    }
    json.key("band");
    json.value(static_cast<int>(o.band) + 1);
    json.key("line");
    json.value(o.line == Line::Design ? "design" : "mean");
    WriteRecords(json, read.records, fit);
    WriteClasses(json, o, fit);
    if (o.report) {
        const std::filesystem::path file = std::filesystem::absolute(Utf8Path(*o.report));
        if (const auto failure = WriteSiteLawReport(o, file, programDir, pictures)) {
            err << "tunnelcalc-cli: " << *failure << "\n";
            return 1;
        }
        json.key("report");
        json.value(PathText(file));
    }
    json.endObject();
    text = json.text() + "\n";
    return 0;
}
