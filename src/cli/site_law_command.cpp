/*
 * Runs the sitelaw command. It reads a file of vibration monitoring records, fits them at the
 * chosen confidence, assesses the design charge or distance, and writes JSON through the write
 * callback, optionally writing the window's report as well. Parse fills Options and checks each
 * value as it is read. RunSiteLaw then reads the records, writes the report before checking the
 * fit, and streams the records array piece by piece, followed by the rest. Bad options or an
 * unreadable records file give 2; a failed report, fit or write gives 1.
 */
#include "cli/site_law_command.h"

#include "calc/numeric.h"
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

// Seventeen significant digits let every double read back exactly, so that results can be compared
// digit by digit.
constexpr int kDigits = 17;

// Options not given keep these defaults: kDefaultConfidence and the Design's own.
struct Options {
    std::string records;
    double confidence = kDefaultConfidence;
    Design design;
    std::optional<std::string> report;
    std::vector<ProjectOption> project; // --project KEY=TEXT for the report
    // The options as given, for the report's fields.
    std::map<std::string_view, std::string> texts;
};

// Exit code 2 marks a misuse of the command line.
int Misuse(std::ostream& err, const std::string& problem) {
    err << "tunnelcalc-cli sitelaw: " << problem << "\n";
    return 2;
}

// A number above 0 within its plausible range, or nothing.
std::optional<double> Plausible(const std::string& text, const SiteLaw::Plausible& range) {
    const std::optional<double> number = CellNumber(text);
    // Zero, negative and non-finite numbers are refused, as is anything above range.largest.
    if (!number || !std::isfinite(*number) || *number <= 0 || *number > range.largest) return std::nullopt;
    return number;
}

std::string Parse(const std::vector<std::string>& args, Options& o) {
    // The one argument without "--" is the records file. Every option takes a value, so an option
    // that ends the line is a misuse.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            if (!o.records.empty()) return "只能给出一个监测数据文件，多余：" + arg;
            o.records = arg;
            continue;
        }
        if (i + 1 >= args.size()) return arg + " 缺少取值";
        const std::string& value = args[++i];
        if (arg == "--report") {
            o.report = value;
        } else if (arg == "--project") {
            auto option = ParseProjectOption(value);
            if (std::string* problem = std::get_if<std::string>(&option)) return std::move(*problem);
            o.project.push_back(std::move(std::get<ProjectOption>(option)));
        } else if (arg == "--confidence") {
            const std::optional<double> c = CellNumber(value);
            // A confidence that CheckConfidence objects to is refused. The text as typed is kept
            // for the report's field.
            if (!c || CheckConfidence(*c)) return "--confidence 须大于0.5且小于1：" + value;
            o.confidence = *c;
            o.texts[SiteLawForm::kConfidence] = value;
        } else if (arg == "--band") {
            if (value != "1" && value != "2" && value != "3") return "--band 只能是 1、2 或 3：" + value;
            // "1" to "3" become Band 0 to 2; the JSON adds 1 back.
            o.design.band = static_cast<VibrationStandard::Band>(value[0] - '1');
        } else if (arg == "--line") {
            // "design" named the bound before the mean line was set beside it.
            if (value != "bound" && value != "design" && value != "mean")
                return "--line 只能是 bound、mean 或 design：" + value;
            // "bound" and "design" both select the bound line.
            o.design.line = value == "mean" ? Line::Mean : Line::Bound;
        } else if (arg == "--distance") {
            // The parsed value is stored and tested in one step; nothing means out of range or not
            // a number.
            if (!(o.design.distance = Plausible(value, kDistanceRange)))
                return "--distance 须在0～100000 m之间（不含0）：" + value;
            o.texts[SiteLawForm::kDistance] = value;
        } else if (arg == "--charge") {
            if (!(o.design.charge = Plausible(value, kChargeRange)))
                return "--charge 须在0～100000 kg之间（不含0）：" + value;
            o.texts[SiteLawForm::kCharge] = value;
        } else {
            return "未知的选项：" + arg;
        }
    }
    if (o.records.empty()) return "未给出监测数据文件";
    return {};
}

// An absent number goes to the writer as NaN, which it writes as null.
void WriteNumber(JsonWriter& json, const char* name, const std::optional<double>& number) {
    json.key(name);
    json.value(number.value_or(NAN), kDigits);
}

// Each record as soon as it is written, so that the largest runs never hold their whole JSON.
bool WriteRecords(JsonWriter& json, const std::vector<Record>& records, const Fit& fit,
                  const std::function<bool(std::string_view)>& write) {
    // The key and opening bracket stay in the writer and go out with the first record's piece. The
    // result is false once write refuses a piece.
    json.key("records");
    json.beginArray();
    for (const Record& r : records) {
        json.beginObject();
        json.key("line");
        json.value(r.line);
        WriteNumber(json, "Q", r.charge);
        WriteNumber(json, "R", r.distance);
        WriteNumber(json, "v", r.velocity);
        if (r.frequency) WriteNumber(json, "f", r.frequency);
        // A record that cannot be used gets its error and none of the fit's figures.
        if (const auto problem = Invalidity(r)) {
            json.key("error");
            json.value(*problem);
        } else {
            WriteNumber(json, "x", ScaledLog(r.charge, r.distance));
            WriteNumber(json, "residual", fit.residual(r));
            WriteNumber(json, "studentized", fit.studentized(r));
            json.key("outlier");
            json.value(fit.outlier(r));
            json.key("included");
            json.value(r.included);
            if (!r.included) {
                json.key("reason");
                json.value(r.exclusionReason);
            }
        }
        json.endObject();
        // take() empties the buffer, so each write sends only the text since the previous one. The
        // writer's state still knows a record came before, so the next one starts with a comma.
        if (!write(json.take())) return false;
    }
    json.endArray();
    return true;
}

void WriteClasses(JsonWriter& json, const Options& o, const Assessment& assessed) {
    json.key("classes");
    json.beginArray();
    for (const ClassLimit& limit : assessed.classes) {
        json.beginObject();
        json.key("class");
        json.value(limit.structure);
        WriteNumber(json, "Vmin", limit.lowest);
        WriteNumber(json, "Vmax", limit.highest);
        WriteNumber(json, "V", limit.permissible);
        // Qmax is written only when a design distance was given, and Rmin only when a charge was.
        if (o.design.distance) WriteNumber(json, "Qmax", limit.charge);
        if (o.design.charge) WriteNumber(json, "Rmin", limit.distance);
        json.key("extrapolated");
        json.value(limit.extrapolated);
        json.endObject();
    }
    json.endArray();
}

// The window's report of the same records and choices; the message when it could not be written.
std::optional<std::string> WriteSiteLawReport(const Options& o, std::size_t records,
                                              const std::filesystem::path& file,
                                              const std::filesystem::path& programDir,
                                              PicturePainter* pictures) {
    // The form may refuse a report for this many records; that refusal comes back before any file
    // is opened.
    if (auto refusal = SiteLawForm::ReportRefusal(records)) return refusal;
    ScriptedMessages messages;
    ScriptedFiles files;
    // The form is driven as the window would be. The scripted file dialog answers with the records
    // path, and the first message shown while opening is returned as the failure.
    files.answer(o.records);
    SiteLawForm form({messages, files, programDir, pictures});
    form.openRecords();
    if (!messages.shown().empty()) return messages.shown().front().text;
    // Options are written as typed, so the report shows them as they were given.
    for (const auto& [field, value] : o.texts)
        form.write(field, value);
    // List index 0 means no band; band k is at index k + 1. The line list has bound at 0 and mean
    // at 1.
    form.select(SiteLawForm::kBandList, o.design.band ? static_cast<int>(*o.design.band) + 1 : 0);
    form.select(SiteLawForm::kLineList, o.design.line == Line::Mean ? 1 : 0);
    // Today's default project details, with the --project options laid over them.
    form.setProjectDetails(WithProjectOptions(ProjectDetails::Defaults(Today()), o.project));
    return form.writeReport(file, {Utf8Path(o.records)});
}

} // namespace

int RunSiteLaw(const std::vector<std::string>& args, const std::function<bool(std::string_view)>& write,
               std::ostream& err, const std::filesystem::path& programDir, PicturePainter* pictures) {
    Options o;
    // Parse returns an empty string on success.
    if (std::string problem = Parse(args, o); !problem.empty()) return Misuse(err, problem);
    const RecordsRead read = ReadRecordsFile(Utf8Path(o.records));
    if (!read.error.empty()) return Misuse(err, read.error);
    const FitResult result = FitRecords(read.records, o.confidence);
    std::optional<std::filesystem::path> report;
    // The report is written before the fit is checked, so it is produced even when the fit fails.
    // Its path is made absolute, so the JSON's "report" names it in full.
    if (o.report) {
        report = std::filesystem::absolute(Utf8Path(*o.report));
        if (const auto failure = WriteSiteLawReport(o, read.records.size(), *report, programDir, pictures)) {
            err << "tunnelcalc-cli: " << *failure << "\n";
            return 1;
        }
    }
    if (!result.fit) {
        err << "tunnelcalc-cli sitelaw: " << result.error << "\n";
        return 1;
    }
    const Fit& fit = *result.fit;
    const Assessment assessed = Assess(read.records, &fit, o.design);
    JsonWriter json;
    json.beginObject();
    json.key("n");
    json.value(fit.n);
    // Each figure is optional and is written as null when the fit has no value for it.
    const std::pair<const char*, std::optional<double>> figures[] = {
        {"alpha", fit.alpha},           {"K", fit.K}, {"r2", fit.r2}, {"s", fit.s},
        {"confidence", fit.confidence}, {"t", fit.t}};
    for (const auto& [name, number] : figures)
        WriteNumber(json, name, number);
    json.key("line");
    json.value(o.design.line == Line::Bound ? "bound" : "mean");
    json.key("band");
    json.value(static_cast<int>(assessed.band) + 1);
    json.key("bandReason");
    json.value(assessed.bandStatement);
    // Records are streamed here; a refused write ends the run with 1.
    if (!WriteRecords(json, read.records, fit, write)) return 1;
    WriteClasses(json, o, assessed);
    json.key("warnings");
    json.beginArray();
    for (const std::string& warning : assessed.warnings)
        json.value(warning);
    json.endArray();
    if (report) {
        json.key("report");
        json.value(PathText(*report));
    }
    json.endObject();
    // The rest of the document goes out as the final piece with a newline; a refused write gives
    // 1.
    return write(json.take() + "\n") ? 0 : 1;
}
