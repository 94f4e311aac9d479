#include "cli/cli.h"

#include "calc/utf8.h"
#include "cli/calculators.h"
#include "cli/csv.h"
#include "cli/face_layout_json.h"
#include "cli/fan_command.h"
#include "cli/project_option.h"
#include "cli/site_law_command.h"
#include "forms/blasting_form.h"
#include "forms/scripted.h"
#include "forms/ventilation_form.h"
#include "io/dxf.h"
#include "io/file_access.h"
#include "io/program_paths.h"
#include "io/project_details.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kUsage =
    R"(tunnelcalc-cli: the tunnel calculators of tunnelcalc, for scripts and batches.

Usage:
  tunnelcalc-cli CALCULATOR [--ini FILE] [NAME=TEXT ...] [--report FILE [--project KEY=TEXT ...]]
  tunnelcalc-cli blasting [...] [--layout FILE.dxf] [--cut wedge|parallel] [--delays GROUP=N,...]
  tunnelcalc-cli CALCULATOR [--ini FILE] --csv FILE     (FILE may be - for standard input)
  tunnelcalc-cli sitelaw RECORDS.csv [--confidence C] [--band 1|2|3] [--line bound|mean]
                 [--distance R] [--charge Q] [--report FILE [--project KEY=TEXT ...]]
  tunnelcalc-cli --help

CALCULATOR is one of: {calculators}.

A run opens the calculator as a fresh window would, writes the given inputs in the order of the
window's parameter-file keys (each a program write with all its reactions), then presses the
calculate button(s). NAME is a field name exactly as the window names it, e.g. 编辑框1_断面面积=60;
a drop-down list takes the index of its item (NAME=INDEX).

--ini FILE first loads the calculator's section of a parameter file (such as mban/pz.ini) exactly as
the window's "打开" does, then the given inputs are written over it; in a batch, before each row. A
file that cannot be read cleanly is a misuse.

A single run prints one JSON object: calculator, fields, selections, messages and what the
calculator adds. A batch reads a CSV file (RFC 4180, UTF-8) whose header names the inputs, one case
per row, and prints CSV: the case's input columns, then every result field.

--report FILE writes the calculator's calculation report after the run, as the window's export
button does but without asking: its Word template in mban/ beside the program, filled with the
field texts, is saved as FILE (a Word document; an existing FILE is replaced), and the JSON object
gets its full path as "report". The report's project details (title block and sign-off table) are those
of the section 工程信息 of the --ini file, with the date today when it has none; each --project KEY=TEXT
sets one of them over it. KEY is one of {project}. With SOURCE_DATE_EPOCH set (seconds since
1970 UTC), reports are dated by it instead of now, so that the same inputs give the same bytes.
--layout, --cut and --delays add the face's drill pattern to a blasting run's JSON as "layout":
the profile, the holes (metres from the middle of the floor), the empty holes, the charge per delay
and warnings. --cut chooses the cut (wedge by default); --delays sets delay numbers 1 to 20 of the
groups cut, auxiliary (every ring), auxiliaryN (ring N from the outline), perimeter and floor.
--layout FILE also saves the pattern as a DXF drawing for CAD. A pattern that cannot be drawn
gives its reason in the warnings, no drawing and exit code 1.
Exit codes: 0 done, 1 the report or the drill pattern could not be written, 2 misuse.

sitelaw fits v = K (Q^(1/3)/R)^alpha to the monitoring records of a CSV file (UTF-8 or GBK, comma or
tab separated, at most 100000 records; a header names the columns in any order: 药量/Q kg, 距离/爆心距/R m
(from the charge to the measuring point), 振速/PPV/v cm/s, 频率/f Hz, 备注, 参与回归, 剔除原因, or three
components 径向/切向/垂直 (X/Y/Z) with their frequencies instead of v; without a header: Q, R, v, f, note)
and prints JSON: n, alpha, K, r2, s, confidence (default 0.95), t (Student's t of the confidence on n - 2
degrees of freedom), line, band and bandReason, every record (its line, x = ln(Q^(1/3)/R), residual,
externally studentized residual and outlier mark against the Bonferroni limit, or why it was skipped),
the twelve structure classes with the range Vmin-Vmax of the band and V, Qmax (kg) at --distance and
Rmin (m) for --charge, null where none can be given, each marked extrapolated when its scaled charge lies
outside the records', and warnings. --line bound (default; design is the same) designs on the one-sided
upper prediction bound at the confidence, mean on the fitted line. --band 1 (f <= 10 Hz), 2 (10-50 Hz)
or 3 (f > 50 Hz); by default the band of the lowest recorded f, or 3 when no f is recorded. Numbers have
17 significant digits; the JSON is written as it is produced. --report FILE also writes the window's
report "爆破振动规律分析计算书" of the same records and options as FILE (also when no fit can be made;
at most 5000 records), and its full path as "report".
Exit codes: 0 done, 1 no fit could be made or the report could not be written, 2 misuse.
)";

// Standard output, with the reason of the first write that failed.
class Output {
public:
    explicit Output(std::ostream& stream) : m_stream(stream) {}
    // False once anything could not be written; a batch then stops rather than compute for nobody.
    bool write(std::string_view text) {
        errno = 0;
        m_stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        return check();
    }
    bool flush() {
        errno = 0;
        m_stream.flush();
        return check();
    }
    int error() const { return m_error; }

private:
    bool check() {
        if (m_stream.good()) return true;
        if (m_error == 0) m_error = errno != 0 ? errno : EIO;
        return false;
    }
    std::ostream& m_stream;
    int m_error = 0;
};

// A header wider than any calculator's inputs many times over is no case table.
constexpr std::size_t kWidestHeader = 1000;

struct Options {
    const CalculatorEntry* calculator = nullptr;
    std::optional<std::string> csv;
    std::optional<std::string> ini;
    std::optional<std::string> report;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<ProjectOption> project; // --project KEY=TEXT, in order
    bool layout = false;                // any of the three drill-pattern options
    std::optional<std::string> layoutFile;
    FaceLayout::CutType cut = FaceLayout::CutType::Wedge;
    std::map<std::string, int, std::less<>> delays;
    FanOptions fans; // the ventilation run's fan check
    PicturePainter* pictures = nullptr;
};

// Checks that every name is an input field or a drop-down list of the form.
std::string CheckNames(const Form& form, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (form.hasList(name)) continue;
        if (!form.hasField(name)) return "unknown field name: " + name;
        if (!form.isInput(name)) return "read-only field, not an input: " + name;
    }
    return {};
}

// The given inputs in key-table order, each control with the position of its value among the names
// (the last of a name given twice), worked out once so that a batch's rows write by position.
using InputOrder = std::vector<std::pair<std::string_view, std::size_t>>;
InputOrder OrderInputs(const Form& form, const std::vector<std::string>& names) {
    InputOrder order;
    for (std::string_view control : form.keyTable())
        for (std::size_t i = names.size(); i-- > 0;)
            if (names[i] == control) {
                order.emplace_back(control, i);
                break;
            }
    return order;
}

// Writes the inputs in key-table order, as the window's program writes would.
void ApplyInputs(Form& form, const CalculatorEntry& entry, const InputOrder& order,
                 const std::vector<std::string>& values) {
    for (const auto& [control, position] : order) {
        const std::string& value = values[position];
        if (form.hasList(control)) {
            const int index = form.storedSelection(control, ToInteger(value));
            if (entry.choose)
                entry.choose(form, control, index);
            else
                form.restoreSelection(control, index);
        } else {
            form.write(control, value);
        }
    }
}

std::string Json(const Form& form, const CalculatorEntry& entry, const ScriptedMessages& messages,
                 const std::optional<std::string>& report, const FaceLayout::Layout* layout = nullptr) {
    JsonWriter json;
    json.beginObject();
    json.key("calculator");
    json.value(entry.name);
    json.object("fields", form.fields(), [&form](const std::string& field) { return form.text(field); });
    if (!form.lists().empty())
        json.object("selections", form.lists(),
                    [&form](const std::string& list) { return form.selection(list); });
    json.key("messages");
    json.beginArray();
    for (const auto& shown : messages.shown())
        json.value(shown.text);
    json.endArray();
    if (entry.extra) entry.extra(form, json);
    if (layout) WriteFaceLayout(*layout, json);
    if (report) {
        json.key("report");
        json.value(*report);
    }
    json.endObject();
    return json.text() + "\n";
}

struct Run {
    ScriptedMessages messages;
    ScriptedFiles files;
    FormContext context;
    std::unique_ptr<Form> form;
    Run(const CalculatorEntry& entry, const std::filesystem::path& programDir,
        PicturePainter* pictures = nullptr)
        : context{messages, files, programDir, pictures}, form(entry.open(context)) {}
};

// Loads the parameter file through the window's own "打开"; a message from it means trouble.
std::optional<std::string> LoadParameters(Run& run, const std::optional<std::string>& file) {
    if (!file) return std::nullopt;
    run.files.answer(*file);
    run.form->open();
    if (run.messages.shown().empty()) return std::nullopt;
    std::string problem = run.messages.shown().front().text;
    std::ranges::replace(problem, '\n', ' ');
    return problem;
}

// The report's project details: the --ini file's, then each --project over them.
ProjectDetails ProjectOf(const Options& options) {
    return WithProjectOptions(options.ini ? LoadProjectDetails(Utf8Path(*options.ini), Today()).details
                                          : ProjectDetails::Defaults(Today()),
                              options.project);
}

int Help(Output& out) {
    std::string names;
    for (const CalculatorEntry& entry : Calculators()) {
        if (!names.empty()) names += ' ';
        names += entry.name;
    }
    std::string usage = std::string(kUsage) + std::string(kFanUsage);
    for (const auto& [placeholder, text] :
         {std::pair<std::string_view, std::string>{"{calculators}", names}, {"{project}", ProjectKeys()}})
        usage.replace(usage.find(placeholder), placeholder.size(), text);
    out.write(usage);
    return 0;
}

int Misuse(std::ostream& err, const std::string& problem) {
    err << "tunnelcalc-cli: " << problem << "\n";
    return 2;
}

// A text for the error line with each byte that is not UTF-8 shown as \xNN, so that the line itself
// stays valid text.
std::string Shown(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text, i).length;
        if (length > 0) {
            shown.append(text, i, length);
            i += length;
            continue;
        }
        constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(text[i++]);
        shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    }
    return shown;
}

std::string CsvMisuse(const CsvReader& reader, const std::string& problem) {
    return "CSV line " + std::to_string(reader.line()) + ": " + problem;
}

// Text that is not UTF-8 is refused rather than passed on into the output, whose readers would refuse it.
std::string CheckText(const CsvReader& reader, const CsvRow& row) {
    for (std::size_t c = 0; c < row.size(); ++c)
        if (!IsValidUtf8(row[c]))
            return CsvMisuse(reader,
                             "cell " + std::to_string(c + 1) + " is not valid UTF-8: " + Shown(row[c]));
    return {};
}

// Reads a row, writes its result and goes on, so that memory stays flat however long the batch is and
// the first results come out at once. A fault in a later row therefore ends the output after the rows
// before it, with the fault's line on standard error.
int RunBatch(const Options& options, std::istream& in, Output& out, std::ostream& err,
             const std::filesystem::path& programDir) {
    std::ifstream file;
    std::istream* source = &in;
    if (*options.csv != "-") {
        const std::filesystem::path path = Utf8Path(*options.csv);
        std::error_code code;
        if (std::filesystem::is_directory(path, code))
            return Misuse(err, "the CSV file " + *options.csv + " is a folder, not a file");
        file.open(path, std::ios::binary);
        if (!file) return Misuse(err, "cannot read the CSV file " + *options.csv);
        source = &file;
    }
    CsvReader reader(*source);
    const std::optional<CsvRow> header = reader.next();
    if (!header)
        return Misuse(err, "unreadable CSV: " + (reader.error().empty() ? "no header row" : reader.error()));
    if (header->size() > kWidestHeader)
        return Misuse(err, CsvMisuse(reader, "the header has " + std::to_string(header->size()) +
                                                 " columns, more than " + std::to_string(kWidestHeader)));
    if (std::string problem = CheckText(reader, *header); !problem.empty()) return Misuse(err, problem);
    std::set<std::string_view> seen;
    for (const std::string& name : *header)
        if (!seen.insert(name).second)
            return Misuse(err, CsvMisuse(reader, "the header names the column " + name + " twice"));

    // One window for the whole batch: every row starts from the state it had after the parameter file,
    // as a window opened afresh for the row would.
    const CalculatorEntry& entry = *options.calculator;
    Run run(entry, programDir);
    if (std::string problem = CheckNames(*run.form, *header); !problem.empty()) return Misuse(err, problem);
    if (auto problem = LoadParameters(run, options.ini)) return Misuse(err, *problem);
    std::vector<std::string> results;
    for (const std::string& field : run.form->fields())
        if (!run.form->isInput(field)) results.push_back(field);
    const Form::Snapshot start = run.form->snapshot();
    const InputOrder order = OrderInputs(*run.form, *header);
    CsvRow outHeader = *header;
    outHeader.insert(outHeader.end(), results.begin(), results.end());
    if (!out.write(CsvRecord(outHeader))) return 1;
    while (std::optional<CsvRow> row = reader.next()) {
        if (row->size() != header->size())
            return Misuse(err,
                          CsvMisuse(reader, "the record has " + std::to_string(row->size()) +
                                                " cells, the header has " + std::to_string(header->size())));
        if (std::string problem = CheckText(reader, *row); !problem.empty()) return Misuse(err, problem);
        run.form->restore(start);
        run.messages.clear(); // nobody reads a row's messages; kept, they would grow with the batch
        ApplyInputs(*run.form, entry, order, *row);
        entry.press(*run.form);
        for (const std::string& field : results)
            row->push_back(run.form->text(field));
        if (!out.write(CsvRecord(*row))) return 1;
    }
    if (!reader.error().empty()) return Misuse(err, "unreadable CSV: " + reader.error());
    return 0;
}

int Dispatch(const std::vector<std::string>& args, std::istream& in, Output& out, std::ostream& err,
             const std::filesystem::path& programDir, PicturePainter* pictures) {
    if (args.empty()) return Misuse(err, "no calculator given (try --help)");
    for (const std::string& arg : args)
        if (!IsValidUtf8(arg)) return Misuse(err, "an argument is not valid UTF-8: " + Shown(arg));
    if (args[0] == "--help" || args[0] == "-h") return Help(out);
    if (args[0] == "sitelaw") {
        return RunSiteLaw(
            {args.begin() + 1, args.end()}, [&out](std::string_view text) { return out.write(text); }, err,
            programDir, pictures);
    }
    Options options;
    options.pictures = pictures;
    options.calculator = FindCalculator(args[0]);
    if (!options.calculator) return Misuse(err, "unknown calculator: " + args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return Help(out);
        if (arg == "--csv") {
            if (i + 1 >= args.size()) return Misuse(err, "--csv needs a file name (or - for standard input)");
            options.csv = args[++i];
            continue;
        }
        if (arg == "--ini") {
            if (i + 1 >= args.size()) return Misuse(err, "--ini needs a parameter file name");
            options.ini = args[++i];
            continue;
        }
        if (arg == "--report") {
            if (i + 1 >= args.size()) return Misuse(err, "--report needs a file name");
            options.report = args[++i];
            continue;
        }
        if (arg == "--project") {
            if (i + 1 >= args.size()) return Misuse(err, "--project 需要一项工程信息：--project 项名=文字");
            auto option = ParseProjectOption(args[++i]);
            if (const std::string* problem = std::get_if<std::string>(&option)) return Misuse(err, *problem);
            options.project.push_back(std::move(std::get<ProjectOption>(option)));
            continue;
        }
        if (arg == "--layout" || arg == "--cut" || arg == "--delays") {
            if (i + 1 >= args.size()) return Misuse(err, arg + " needs a value");
            const std::string& value = args[++i];
            options.layout = true;
            if (arg == "--layout") {
                options.layoutFile = value;
            } else if (arg == "--cut") {
                if (value != "wedge" && value != "parallel")
                    return Misuse(err, "--cut is wedge or parallel, not " + value);
                options.cut = value == "wedge" ? FaceLayout::CutType::Wedge : FaceLayout::CutType::Parallel;
            } else {
                std::string problem;
                const auto delays = FaceLayout::ParseDelays(value, &problem);
                if (!delays) return Misuse(err, "--delays: " + problem);
                options.delays = *delays;
            }
            continue;
        }
        bool fanOption = false;
        if (auto problem = TakeFanOption(args, i, options.fans, fanOption)) return Misuse(err, *problem);
        if (fanOption) continue;
        if (arg.starts_with("--")) return Misuse(err, "unknown option: " + arg);
        const auto equals = arg.find('=');
        if (equals == std::string::npos)
            return Misuse(err, "missing '=' in " + arg + " (expected NAME=TEXT)");
        options.inputs.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
    }
    if (options.layout && options.calculator->name != "blasting")
        return Misuse(err, "--layout, --cut and --delays belong to the blasting calculator");
    if (options.fans.given() && (options.calculator->name != "ventilation" || options.csv))
        return Misuse(err, "--fans 等风机选项用于 ventilation 的单次计算");
    if (!options.project.empty() && !options.report)
        return Misuse(err, "--project 填入计算书，须与 --report 同用");
    if (options.csv) {
        if (options.layout) return Misuse(err, "--layout, --cut and --delays draw a single run, not a batch");
        if (!options.inputs.empty())
            return Misuse(err, "give the inputs either as NAME=TEXT or in the CSV file, not both");
        if (options.report) return Misuse(err, "--report writes the report of a single run, not of a batch");
        return RunBatch(options, in, out, err, programDir);
    }
    Run run(*options.calculator, programDir, options.pictures);
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (const auto& [name, text] : options.inputs) {
        names.push_back(name);
        values.push_back(text);
    }
    if (std::string problem = CheckNames(*run.form, names); !problem.empty()) return Misuse(err, problem);
    if (auto problem = LoadParameters(run, options.ini)) return Misuse(err, *problem);
    ApplyInputs(*run.form, *options.calculator, OrderInputs(*run.form, names), values);
    options.calculator->press(*run.form);
    if (options.fans.given())
        if (auto problem = RunFanCheck(static_cast<VentilationForm&>(*run.form), options.fans))
            return Misuse(err, *problem);
    if (auto* blasting = dynamic_cast<BlastingForm*>(run.form.get()))
        blasting->setLayoutChoice([&options](FaceLayout::Inputs& chosen) {
            chosen.cut = options.cut;
            chosen.delays = options.delays;
        });
    std::optional<std::string> report;
    if (options.report) {
        const std::filesystem::path file = std::filesystem::absolute(Utf8Path(*options.report));
        run.form->setProjectDetails(ProjectOf(options));
        if (auto failure = run.form->writeReport(file)) {
            err << "tunnelcalc-cli: " << *failure << "\n";
            return 1;
        }
        report = PathText(file);
    }
    if (!options.layout) {
        out.write(Json(*run.form, *options.calculator, run.messages, report));
        return 0;
    }
    FaceLayout::Inputs layoutInputs = FaceLayout::ReadInputs(*run.form);
    layoutInputs.cut = options.cut;
    layoutInputs.delays = options.delays;
    const FaceLayout::Layout layout = FaceLayout::Build(layoutInputs);
    if (layout.drawable() && options.layoutFile) {
        const std::filesystem::path file = Utf8Path(*options.layoutFile);
        if (auto failure = WriteFileAtomically(file, FaceLayoutDxf(layout, layoutInputs.holeDiameterMm))) {
            std::string problem = Describe(*failure);
            std::ranges::replace(problem, '\n', ' ');
            err << "tunnelcalc-cli: " << problem << "\n";
            return 1;
        }
    }
    out.write(Json(*run.form, *options.calculator, run.messages, report, &layout));
    return layout.drawable() ? 0 : 1;
}

} // namespace

std::string OutputFailure(int error) {
    return "tunnelcalc-cli: 写入标准输出失败：" + std::generic_category().message(error);
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const std::filesystem::path& programDir, PicturePainter* pictures) {
    Output output(out);
    int code = 0;
    try {
        code = Dispatch(args, in, output, err, programDir, pictures);
    } catch (const std::bad_alloc&) {
        err << "tunnelcalc-cli: " << kOutOfMemory << "\n";
        return 1;
    }
    if (!output.flush()) {
        err << OutputFailure(output.error()) << "\n";
        return code != 0 ? code : 1;
    }
    return code;
}
