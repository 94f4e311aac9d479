/*
 * Runs the command-line tool. RunCli catches out-of-memory, joins any problem message into one
 * escaped line and flushes output. Dispatch parses the arguments into Options and checks how they
 * combine. It then hands off to the site-law command, runs a CSV batch, or runs one calculation. A
 * single run opens a form, checks the given names, loads the --ini file through the form's own
 * open and writes the inputs in key-table order. It then presses the calculator's buttons, may
 * write a report and a drill-pattern drawing, and prints one JSON object.
 */
#include "cli/cli.h"

#include "calc/numeric.h"
#include "calc/utf8.h"
#include "cli/allowed_option.h"
#include "cli/calculators.h"
#include "cli/csv.h"
#include "cli/face_layout_json.h"
#include "cli/fan_command.h"
#include "cli/option_value.h"
#include "cli/profile_option.h"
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
#include <cmath>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

// Help replaces the {calculators} and {project} placeholders in this text and appends the fan
// usage.
constexpr std::string_view kUsage =
    R"(tunnelcalc-cli：隧道钻爆法施工计算的命令行工具，用于脚本与批量计算。

用法：
  tunnelcalc-cli 计算器 [--ini 文件] [字段名=文字 ...] [--report 文件 [--project 项名=文字 ...]]
  tunnelcalc-cli blasting [...] [--layout 文件.dxf] [--cut wedge|parallel] [--delays 组=段别,...]
                 [--empty-holes N] [--empty-diameter MM] [--wedge-angle 度] [--profile 断面]
                 [--initiation ms|electronic] [--window 毫秒] [--allowed 千克] [--min-interval 毫秒]
                 [--class N --distance 米 [--K K] [--alpha α] [--rock hard|medium|soft]]
                 [--profile example|three-centre:R1=…,theta1=…,R2=…,wallHeight=…|轮廓.dxf]
  tunnelcalc-cli ventilation [...] --fans 风机库.csv [--fan 名称] [--state 状态] [--series N]
                 [--speed 转速比] [--duct-rating Pa]
  tunnelcalc-cli 计算器 [--ini 文件] --csv 文件     （文件为 - 时读标准输入）
  tunnelcalc-cli sitelaw 监测数据.csv [--confidence C] [--band 1|2|3] [--line bound|mean]
                 [--distance R] [--charge Q] [--report 文件 [--project 项名=文字 ...]]
  tunnelcalc-cli --help

计算器为以下之一：{calculators}。

一次计算如同新打开的窗口：按窗口参数文件键的顺序写入给出的输入（每项都是一次程序写入，
带其全部联动），再按下计算按钮。字段名与窗口中的名称完全相同，例如 编辑框1_断面面积=60；
下拉列表给出项的序号（名称=序号）。

--ini 文件：先如窗口的“打开”一样读入参数文件（如 mban/pz.ini）中本计算器的一节，再把给出的
输入写在其上；批量计算时每行之前都如此。不能完整读入的文件按用法错误处理。

一次计算输出一个 JSON 对象：calculator、fields、selections、messages 及计算器的附加内容。
批量计算读一个 CSV 文件（RFC 4180，UTF-8），表头给出输入的字段名，每行一个算例；输出 CSV：
算例的输入列，然后是全部结果字段。

--report 文件：计算后如窗口的导出按钮一样写出计算书，但不询问：程序旁 mban/ 中的 Word 模板，
填入各字段的文字，保存为该文件（Word 文档；已有的同名文件被替换），JSON 对象中的 "report"
给出其完整路径。模板须含全部占位符，填写后不得有占位符剩下，否则不生成计算书。输出文件不能是
输入文件（--ini、监测数据文件）或 mban/ 中的文件。计算书的工程信息（标题栏与签署表）取自
--ini 文件的“工程信息”一节，没有日期时用今天；每个 --project 项名=文字 覆盖其中一项。项名为
{project} 之一。设置 SOURCE_DATE_EPOCH（自 1970 年起的 UTC 秒数）时，计算书的日期取它而不取
当前时间，同样的输入得到同样的字节。
--layout、--cut、--delays 及掏槽选项在光面爆破计算的 JSON 中加入炮眼布置 "layout"：断面轮廓、
炮眼（以底板中点为原点，单位 m，含眼深及与掌子面的夹角）、空孔、各组炮眼参数表、辅助眼间距、
沿隧道轴线的剖面 section（各剖面中孔口与孔底的 [沿轴线, 横向] 坐标，m）、
各段装药量及提示。--cut 选掏槽方式（默认 wedge 楔形，parallel 直眼）；--delays 设各组的段别
1～20，组为 cut（全部掏槽段）、cutN（第 N 步掏槽）、auxiliary（内圈眼以内的全部辅助眼）、auxiliaryN
（自外向内第 N 圈）、buffer（内圈眼，距轮廓一个光爆层厚）、perimeter 和 floor。直眼掏槽按空孔设计：--empty-holes N（1～6，默认 1）个直径
--empty-diameter MM（40～300，默认 102）的空孔；楔形掏槽按 --wedge-angle 度（55～75，默认 65，
与掌子面的夹角）设计。--profile 换用实际断面（此时面积核对按该断面）：example 为两车道公路隧道三心圆
示例（仅作示例，请按设计修改），three-centre:R1=…,theta1=…,R2=…,wallHeight=…（拱顶半径 m、拱顶圆心角
之半°、拱腰半径 m、边墙高 m），或 DXF 文件中唯一的闭合开挖轮廓线（多段线或首尾相接的直线与圆弧，
单位 mm 或 m，底部须有水平底板线）。起爆：--initiation ms（默认，毫秒导爆管雷管，每段为一个
时间窗）或 electronic（数码电子雷管，逐孔起爆：掏槽逐孔，再由内向外各圈逐孔，然后周边眼、底板眼）；
--window 毫秒（默认 8）内起爆的药量合计为一段；--allowed 千克 为允许单段药量：毫秒雷管把超过它的
炮眼组分成最少的连续分区，依次占用后续段别，电子雷管取使每个时间窗不超过它的最短孔间隔，但不短于
--min-interval 毫秒（最小孔间延时，默认 4：振动叠加的时间窗随地质与距离约在 4～40 ms 之间，据 MAXAM
RIOTRONIC X+ 电子雷管使用手册 9.2.5 节；更短时相邻炮孔总合为一段，且可能互相压死）。
--class N --distance 米 代替 --allowed，按爆破振动验算的萨道夫斯基公式求允许单段药量：
Q允许 = R³(V/K)^(3/α)，V 为第 N 类保护对象（1～12，顺序同振速计算的下拉列表）的安全允许振速（取值
范围上限），R 为爆心距；--K 场地系数（cm/s）与 --alpha 衰减指数为本场地的值，未给出时按 --rock
hard（坚硬岩石 K 50～150、α 1.3～1.5）、medium（默认，中硬岩石 K 150～250、α 1.5～1.8）或 soft（软岩石
K 250～350、α 1.8～2.0）取偏于安全的一端（K 取上限、α 取下限）；结果向下取到 0.01 kg（较小时取三位
有效数字）。计算书写明其来源。JSON 的
"layout" 另给 initiation、window、allowed、allowedSource（Q允许 的来源：设计输入或所用的类别、距离、K、α）、各孔 time（毫秒雷管另给 segment）、windows（起始时间、
孔数、药量）、maxWindowCharge（最大单段药量）、totalTime、sectors 和 sequenceWarnings（起爆顺序
检查：掏槽先爆，由内向外，周边眼在辅助眼之后，底板眼最后）。--layout 文件 另把布置图存为 CAD 用的 DXF 图。无法绘制时在
提示中给出原因，不存图，退出码 1。
退出码：0 完成，1 计算书或布置图未能写出，2 用法错误。

--fans 文件 在通风计算后按风机库（CSV：风机、状态、风量 m³/min、全压 Pa，可有功率 kW 或效率 %）
验算所选风机：--fan 风机名称（默认库中第一台）、--state 运行状态、--series 串联台数、--speed 转速比、
--duct-rating 风管额定风压 Pa；JSON 中加入 "fan"（工况点、富余、功率、风速、最远送风距离、提示，
不满足时的 "remedy"）和各风机各状态的 "selection"。

sitelaw 按 v = K (Q^(1/3)/R)^alpha 回归 CSV 文件中的监测数据（UTF-8 或 GBK，逗号或制表符分隔，至多
100000 组；表头可按任意顺序给出各列：药量/Q kg、距离/爆心距/R m（药包至测点的距离）、振速/PPV/v cm/s、
频率/f Hz、备注、参与回归、剔除原因，或以径向/切向/垂直（X/Y/Z）三分量及其频率代替 v；无表头时依次为
Q、R、v、f、说明），输出 JSON：n、alpha、K、r2、s、confidence（默认 0.95）、t（置信度下 n - 2 个自由度
的 Student t 分位数）、line、band 与 bandReason、每组数据（行号、x = ln(Q^(1/3)/R)、残差、外学生化残差
及按 Bonferroni 界限的异常标记，或不参与的原因）、十二类保护对象在该频带的范围 Vmin～Vmax 与采用的 V、
--distance 处的 Qmax（kg）与 --charge 下的 Rmin（m）（无法给出时为 null；比例药量超出监测范围时标
extrapolated），以及 warnings。--line bound（默认；design 同此）按置信度的单侧预测上限设计，mean 按
回归线。--band 1（f <= 10 Hz）、2（10-50 Hz）或 3（f > 50 Hz），默认取实测主振频率最低值所在频带，
无频率记录时取 3。数值有 17 位有效数字，JSON 边计算边写出。--report 文件 另以同样的数据和选项写出窗口的
计算书“爆破振动规律分析计算书”（无法回归时也写出；至多 5000 组），"report" 给出其完整路径。
退出码：0 完成，1 无法回归或计算书未能写出，2 用法错误。
)";

// Standard output, with the reason of the first write that failed.
class Output {
public:
    explicit Output(std::ostream& stream) : m_stream(stream) {}
    // False once anything could not be written; a batch then stops rather than compute for nobody.
    bool write(std::string_view text) {
        // errno is cleared first so that a value left by an earlier, unrelated call is not taken
        // as this write's reason.
        errno = 0;
        m_stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        return check();
    }
    bool flush() {
        errno = 0;
        m_stream.flush();
        return check();
    }
    // Zero until a write or flush has failed.
    int error() const { return m_error; }

private:
    bool check() {
        if (m_stream.good()) return true;
        // Only the first failure's errno is kept; EIO is used when the stream failed without
        // setting errno.
        if (m_error == 0) m_error = errno != 0 ? errno : EIO;
        return false;
    }
    std::ostream& m_stream;
    int m_error = 0;
};

// A header wider than any calculator's inputs many times over is no case table.
constexpr std::size_t kWidestHeader = 1000;

// Everything parsed from the arguments; Dispatch fills it in one pass and checks the combinations
// afterwards.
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
    // Group name to delay number from --delays; std::less<> allows lookup by string_view.
    std::map<std::string, int, std::less<>> delays;
    FaceLayout::Inputs design; // the cut's own inputs (empty holes, wedge angle) and the profile
    FaceFiring::Settings firing;
    VibrationLimitOptions limit; // Q允许 from the vibration law
    FanOptions fans;             // the ventilation run's fan check
    // Null unless the caller supplies a painter.
    PicturePainter* pictures = nullptr;
};

// The drill-pattern options over the inputs read from the calculator.
void ChooseLayout(const Options& options, FaceLayout::Inputs& chosen) {
    // Copies every drill-pattern option, defaults included, so the command line overrides what the
    // form's fields gave for these members; other members of chosen keep the form's values.
    chosen.cut = options.cut;
    chosen.delays = options.delays;
    chosen.emptyHoles = options.design.emptyHoles;
    chosen.emptyDiameterMm = options.design.emptyDiameterMm;
    chosen.wedgeAngle = options.design.wedgeAngle;
    chosen.profile = options.design.profile;
    chosen.profileError = options.design.profileError;
}

// Checks that every name is an input field or a drop-down list of the form.
std::string CheckNames(const Form& form, const std::vector<std::string>& names) {
    // Lists are tested first, so a drop-down list needs no field of its name. A field must exist
    // and be an input, so a result field cannot be set.
    for (const std::string& name : names) {
        if (form.hasList(name)) continue;
        if (!form.hasField(name)) return "未知的字段名：" + name;
        if (!form.isInput(name)) return "只读字段，不是输入：" + name;
    }
    // Empty text means every name passed.
    return {};
}

// The given inputs in key-table order, then the controls the parameter file does not keep (a list such as
// the vibration check's band) in the order given; each control with the position of its value among the
// names (the last of a name given twice), worked out once so that a batch's rows write by position.
using InputOrder = std::vector<std::pair<std::string_view, std::size_t>>;
InputOrder OrderInputs(const Form& form, const std::vector<std::string>& names) {
    InputOrder order;
    const auto last = [&names](std::string_view control) {
        // Scans from the end, so it finds the last occurrence. Example: names {a, b, a} and
        // control a stop at 2. When the control is absent the unsigned counter wraps past zero,
        // leaving a value not below names.size().
        std::size_t i = names.size();
        while (i-- > 0 && names[i] != control) {
        }
        return i;
    };
    // First pass: the controls the key table knows, in its order, whatever order they were given
    // in.
    for (std::string_view control : form.keyTable())
        if (const std::size_t i = last(control); i < names.size()) order.emplace_back(control, i);
    // Second pass: names the key table lacks, in the order given, each taken once at its last
    // position, so a repeated name is written only once.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::ranges::find(form.keyTable(), names[i]) == form.keyTable().end() && last(names[i]) == i)
            order.emplace_back(names[i], i);
    return order;
}

// Writes the inputs in key-table order, as the window's program writes would.
void ApplyInputs(Form& form, const CalculatorEntry& entry, const InputOrder& order,
                 const std::vector<std::string>& values) {
    // position indexes values, which must be laid out as the names were; a batch reuses one order
    // for every row.
    for (const auto& [control, position] : order) {
        const std::string& value = values[position];
        if (form.hasList(control)) {
            // The text becomes an integer, clamped as a stored selection would be before it is
            // applied.
            const int index = form.storedSelection(control, ToInteger(value));
            // A calculator with its own choose callback selects as a user would; the others
            // restore the index as a stored selection.
            if (entry.choose)
                entry.choose(form, control, index);
            else
                form.restoreSelection(control, index);
        } else {
            form.write(control, value);
        }
    }
}

// A blasting run's drill pattern, what it was built from, and its firing, designed once for the JSON and the
// drawing.
struct PatternRun {
    // References into Dispatch's locals; the struct must not outlive them.
    const FaceLayout::Layout& layout;
    const FaceLayout::Inputs& inputs;
    const FaceFiring::Settings& firing;
    FaceFiring::Plan plan;
};

std::string Json(const Form& form, const CalculatorEntry& entry, const ScriptedMessages& messages,
                 const std::optional<std::string>& report, const PatternRun* pattern = nullptr) {
    // Keys come in a fixed order: calculator, fields, selections (only when the form has lists),
    // messages, the calculator's extra, layout, then report. The text ends with a newline.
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
    if (pattern) WriteFaceLayout(pattern->layout, pattern->inputs, pattern->firing, pattern->plan, json);
    if (report) {
        json.key("report");
        json.value(*report);
    }
    json.endObject();
    return json.text() + "\n";
}

// Member order matters: messages and files are declared before context, which refers to them, and
// context before form, which is opened with it.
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
    // No --ini: nothing to load and no answer queued.
    if (!file) return std::nullopt;
    // Queues the file name as the answer to the form's file prompt, then opens as the window's
    // button would.
    run.files.answer(*file);
    run.form->open();
    if (run.messages.shown().empty()) return std::nullopt;
    // Only the first message is returned, with its line breaks made spaces so it fits the one-line
    // error.
    std::string problem = run.messages.shown().front().text;
    std::ranges::replace(problem, '\n', ' ');
    return problem;
}

// The report's project details: the --ini file's, then each --project over them.
ProjectDetails ProjectOf(const Options& options) {
    // Today() is passed so that details lacking a date take today's.
    return WithProjectOptions(options.ini ? LoadProjectDetails(Utf8Path(*options.ini), Today()).details
                                          : ProjectDetails::Defaults(Today()),
                              options.project);
}

int Help(Output& out) {
    // The calculator names, space-separated, in registry order.
    std::string names;
    for (const CalculatorEntry& entry : Calculators()) {
        if (!names.empty()) names += ' ';
        names += entry.name;
    }
    std::string usage = std::string(kUsage) + std::string(kFanUsage);
    // Both placeholders must stay in kUsage: each is located with find and replaced at its first
    // occurrence only.
    for (const auto& [placeholder, text] :
         {std::pair<std::string_view, std::string>{"{calculators}", names}, {"{project}", ProjectKeys()}})
        usage.replace(usage.find(placeholder), placeholder.size(), text);
    out.write(usage);
    return 0;
}

// The run's one message on standard error (RunCli makes it one line and escapes what it quotes); returns
// the exit code.
int Fail(std::ostream& err, const std::string& problem, int code) {
    err << "tunnelcalc-cli: " << problem << "\n";
    return code;
}

int Misuse(std::ostream& err, const std::string& problem) {
    // Exit code 2 for every misuse.
    return Fail(err, problem, 2);
}

std::string CsvMisuse(const CsvReader& reader, const std::string& problem) {
    // Prefixes the reader's current line number.
    return "CSV 文件第 " + std::to_string(reader.line()) + " 行：" + problem;
}

// Text that is not UTF-8 is refused rather than passed on into the output, whose readers would refuse it.
std::string CheckText(const CsvReader& reader, const CsvRow& row) {
    for (std::size_t c = 0; c < row.size(); ++c)
        if (!IsValidUtf8(row[c]))
            return CsvMisuse(reader, "第 " + std::to_string(c + 1) + " 格不是有效的 UTF-8 文本：" + row[c]);
    return {};
}

// Reads a row, writes its result and goes on, so that memory stays flat however long the batch is and
// the first results come out at once. A fault in a later row therefore ends the output after the rows
// before it, with the fault's line on standard error.
int RunBatch(const Options& options, std::istream& in, Output& out, std::ostream& err,
             const std::filesystem::path& programDir) {
    std::ifstream file;
    std::istream* source = &in;
    // "-" reads standard input. Any other name is a file opened in binary mode, so line ends reach
    // the CSV reader as written.
    if (*options.csv != "-") {
        const std::filesystem::path path = Utf8Path(*options.csv);
        std::error_code code;
        // A folder gets its own message rather than a generic read failure.
        if (std::filesystem::is_directory(path, code))
            return Misuse(err, "CSV 文件 " + *options.csv + " 是一个文件夹，不是文件");
        file.open(path, std::ios::binary);
        if (!file) return Misuse(err, "无法读取 CSV 文件 " + *options.csv);
        source = &file;
    }
    CsvReader reader(*source);
    const std::optional<CsvRow> header = reader.next();
    // An empty input gives no header; the reader's error, if it has one, is reported instead of
    // the generic text.
    if (!header)
        return Misuse(err, "无法读取 CSV 文件：" + (reader.error().empty() ? "没有表头行" : reader.error()));
    if (header->size() > kWidestHeader)
        return Misuse(err, CsvMisuse(reader, "表头有 " + std::to_string(header->size()) + " 列，多于 " +
                                                 std::to_string(kWidestHeader) + " 列"));
    if (std::string problem = CheckText(reader, *header); !problem.empty()) return Misuse(err, problem);
    // Duplicate column names are refused; the string_views point into *header, which stays
    // unchanged while they are used.
    std::set<std::string_view> seen;
    for (const std::string& name : *header)
        if (!seen.insert(name).second)
            return Misuse(err, CsvMisuse(reader, "表头中的列 " + name + " 出现了两次"));

    // One window for the whole batch: every row starts from the state it had after the parameter file,
    // as a window opened afresh for the row would.
    const CalculatorEntry& entry = *options.calculator;
    Run run(entry, programDir);
    // Names are checked before the --ini file is loaded, so an unknown column is reported even
    // when the file would fail too.
    if (std::string problem = CheckNames(*run.form, *header); !problem.empty()) return Misuse(err, problem);
    if (auto problem = LoadParameters(run, options.ini)) return Misuse(err, *problem);
    std::vector<std::string> results;
    // Results are every non-input field in the form's field order; each row gets them after its
    // own cells.
    for (const std::string& field : run.form->fields())
        if (!run.form->isInput(field)) results.push_back(field);
    const Form::Snapshot start = run.form->snapshot();
    const InputOrder order = OrderInputs(*run.form, *header);
    CsvRow outHeader = *header;
    outHeader.insert(outHeader.end(), results.begin(), results.end());
    // A failed write returns 1 with nothing on err here; RunCli reports the stream's error after
    // its flush.
    if (!out.write(CsvRecord(outHeader))) return 1;
    while (std::optional<CsvRow> row = reader.next()) {
        // A row of the wrong width ends the batch as misuse, after the rows already written.
        if (row->size() != header->size())
            return Misuse(err, CsvMisuse(reader, "该行有 " + std::to_string(row->size()) + " 格，表头有 " +
                                                     std::to_string(header->size()) + " 格"));
        if (std::string problem = CheckText(reader, *row); !problem.empty()) return Misuse(err, problem);
        run.form->restore(start);
        run.messages.clear(); // nobody reads a row's messages; kept, they would grow with the batch
        ApplyInputs(*run.form, entry, order, *row);
        // The same buttons as a single run.
        entry.press(*run.form);
        // The row is extended in place, its own cells first and then the results, matching
        // outHeader.
        for (const std::string& field : results)
            row->push_back(run.form->text(field));
        if (!out.write(CsvRecord(*row))) return 1;
    }
    // A read error ends the loop just as the end of input does, so it is checked afterwards; the
    // rows before it have already been written.
    if (!reader.error().empty()) return Misuse(err, "无法读取 CSV 文件：" + reader.error());
    return 0;
}

// Returns the exit code; each problem is written to err, which is RunCli's buffer.
int Dispatch(const std::vector<std::string>& args, std::istream& in, Output& out, std::ostream& err,
             const std::filesystem::path& programDir, PicturePainter* pictures) {
    // Arguments are checked for UTF-8 before anything else, so every later message can quote them.
    if (args.empty()) return Misuse(err, "没有指定计算器（用法见 --help）");
    for (const std::string& arg : args)
        if (!IsValidUtf8(arg)) return Misuse(err, "参数不是有效的 UTF-8 文本：" + arg);
    // --help is honoured as the first argument or anywhere after a calculator name.
    if (args[0] == "--help" || args[0] == "-h") return Help(out);
    if (args[0] == "sitelaw") {
        // sitelaw parses the remaining arguments itself; its writes go through Output, so their
        // failures are still noticed.
        return RunSiteLaw(
            {args.begin() + 1, args.end()}, [&out](std::string_view text) { return out.write(text); }, err,
            programDir, pictures);
    }
    Options options;
    options.pictures = pictures;
    options.calculator = FindCalculator(args[0]);
    if (!options.calculator) return Misuse(err, "未知的计算器：" + args[0] + "（用法见 --help）");
    // One pass in order. An option that takes a value advances i past it, and anything not
    // recognised as an option must be FIELD=TEXT.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return Help(out);
        if (arg == "--csv") {
            if (i + 1 >= args.size()) return Misuse(err, "--csv 需要一个文件名（- 表示标准输入）");
            options.csv = args[++i];
            continue;
        }
        if (arg == "--ini") {
            if (i + 1 >= args.size()) return Misuse(err, "--ini 需要一个参数文件名");
            options.ini = args[++i];
            continue;
        }
        if (arg == "--report") {
            if (i + 1 >= args.size()) return Misuse(err, "--report 需要一个文件名");
            options.report = args[++i];
            continue;
        }
        if (arg == "--project") {
            if (i + 1 >= args.size()) return Misuse(err, "--project 需要一项工程信息：--project 项名=文字");
            auto option = ParseProjectOption(args[++i]);
            if (const std::string* problem = std::get_if<std::string>(&option)) return Misuse(err, *problem);
            // Items are kept in the order given.
            options.project.push_back(std::move(std::get<ProjectOption>(option)));
            continue;
        }
        if (arg == "--empty-holes" || arg == "--empty-diameter" || arg == "--wedge-angle") {
            if (i + 1 >= args.size()) return Misuse(err, arg + " 需要一个值");
            const std::string& value = args[++i];
            // Any drill-pattern or firing option turns on the layout output, which later restricts
            // the run to the blasting calculator and to a single run.
            options.layout = true;
            const bool holes = arg == "--empty-holes";
            // Ranges, ends included: holes 1 to 6, diameter 40 to 300 mm, angle 55 to 75 degrees.
            const double low = holes ? 1 : arg == "--empty-diameter" ? 40 : 55;
            const double high = holes ? 6 : arg == "--empty-diameter" ? 300 : 75;
            // Text that does not parse becomes NaN, which fails the range test below.
            const double number = OptionNumber(value).value_or(std::nan(""));
            // Example: --empty-holes 2.5 is in range but not whole, so it is refused;
            // --wedge-angle 60.5 passes.
            if (!(number >= low && number <= high) || (holes && number != std::floor(number)))
                return Misuse(err, arg + " 应为 " + ToText(low) + "～" + ToText(high) + " 的" +
                                       (holes ? "整数" : "数") + "，而不是 " + value);
            if (holes) options.design.emptyHoles = static_cast<int>(number);
            if (arg == "--empty-diameter") options.design.emptyDiameterMm = number;
            if (arg == "--wedge-angle") options.design.wedgeAngle = number;
            continue;
        }
        if (arg == "--initiation" || arg == "--window" || arg == "--allowed") {
            if (i + 1 >= args.size()) return Misuse(err, arg + " 需要一个值");
            const std::string& value = args[++i];
            options.layout = true;
            if (arg == "--initiation") {
                if (value != "ms" && value != "electronic")
                    return Misuse(
                        err,
                        "--initiation 只能是 ms（毫秒导爆管雷管）或 electronic（数码电子雷管），不能是 " +
                            value);
                options.firing.system =
                    value == "ms" ? FaceFiring::System::Millisecond : FaceFiring::System::Electronic;
                continue;
            }
            const bool window = arg == "--window";
            const double number = OptionNumber(value).value_or(std::nan(""));
            // The window allows up to 1000 ms and the allowed charge up to 100000 kg; zero is
            // refused for both.
            const double high = window ? 1000 : 100000;
            if (!(number > 0 && number <= high))
                return Misuse(
                    err,
                    arg + (window ? " 应为大于 0、至多 1000 的毫秒数" : " 应为大于 0、至多 100000 的千克数") +
                        "，而不是 " + value);
            if (window)
                options.firing.windowMs = number;
            else
                options.firing.allowed = number;
            continue;
        }
        if (arg == "--min-interval") {
            if (i + 1 >= args.size()) return Misuse(err, arg + " 需要一个值");
            const std::string& value = args[++i];
            options.layout = true;
            const double number = OptionNumber(value).value_or(std::nan(""));
            // Whole milliseconds only: 4 passes, while 4.5 and 0 do not.
            if (!(number >= 1 && number <= 1000) || number != std::floor(number))
                return Misuse(err, "--min-interval 应为 1～1000 的整毫秒数，而不是 " + value);
            options.firing.minHoleIntervalMs = static_cast<int>(number);
            continue;
        }
        if (arg == "--profile") {
            if (i + 1 >= args.size())
                return Misuse(err, "--profile 需要 example、three-centre:参数 或 DXF 文件");
            options.layout = true;
            // The current design is passed in, and the parser's result replaces it whole.
            auto chosen = ParseProfileOption(args[++i], options.design);
            if (const std::string* problem = std::get_if<std::string>(&chosen)) return Misuse(err, *problem);
            options.design = std::move(std::get<FaceLayout::Inputs>(chosen));
            continue;
        }
        if (arg == "--layout" || arg == "--cut" || arg == "--delays") {
            if (i + 1 >= args.size()) return Misuse(err, arg + " 需要一个值");
            const std::string& value = args[++i];
            options.layout = true;
            if (arg == "--layout") {
                options.layoutFile = value;
            } else if (arg == "--cut") {
                if (value != "wedge" && value != "parallel")
                    return Misuse(err, "--cut 只能是 wedge 或 parallel，不能是 " + value);
                options.cut = value == "wedge" ? FaceLayout::CutType::Wedge : FaceLayout::CutType::Parallel;
            } else {
                std::string problem;
                // ParseDelays reports its problem through the pointer when it returns nothing.
                const auto delays = FaceLayout::ParseDelays(value, &problem);
                if (!delays) return Misuse(err, "--delays: " + problem);
                options.delays = *delays;
            }
            continue;
        }
        // The vibration-limit and fan options are tried last. Each helper sets its flag when it
        // consumed the argument, or returns a message when it recognised the argument but refused
        // it.
        bool limitOption = false;
        if (auto problem = TakeVibrationLimitOption(args, i, options.limit, limitOption))
            return Misuse(err, *problem);
        if (limitOption) {
            options.layout = true;
            continue;
        }
        bool fanOption = false;
        if (auto problem = TakeFanOption(args, i, options.fans, fanOption)) return Misuse(err, *problem);
        if (fanOption) continue;
        // Anything still starting with -- is unknown; the rest is split at the first '=', so the
        // text may contain more of them.
        if (arg.starts_with("--")) return Misuse(err, "未知的选项：" + arg + "（用法见 --help）");
        const auto equals = arg.find('=');
        if (equals == std::string::npos) return Misuse(err, arg + " 中缺少“=”（应为 字段名=文字）");
        options.inputs.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
    }
    // Applied only after all arguments, so a --allowed later on the line still conflicts with
    // --class.
    if (auto problem = ApplyVibrationLimit(options.limit, options.firing)) return Misuse(err, *problem);
    // The combination checks below all end with exit code 2 before any form is opened.
    if (options.layout && options.calculator->name != "blasting")
        return Misuse(err, "--layout、--cut、--delays、--profile、起爆及掏槽选项只用于 blasting（光面爆破）");
    if (options.fans.given() && (options.calculator->name != "ventilation" || options.csv))
        return Misuse(err, "--fans 等风机选项用于 ventilation 的单次计算");
    if (!options.project.empty() && !options.report)
        return Misuse(err, "--project 填入计算书，须与 --report 同用");
    if (options.csv) {
        // A batch takes inputs only from the CSV and writes neither a layout nor a report.
        if (options.layout)
            return Misuse(
                err, "--layout、--cut、--delays、--profile、起爆及掏槽选项只用于单次计算，不用于批量计算");
        if (!options.inputs.empty())
            return Misuse(err, "输入或以 字段名=文字 给出，或写在 CSV 文件中，不能两者同用");
        if (options.report) return Misuse(err, "--report 只写单次计算的计算书，不用于批量计算");
        return RunBatch(options, in, out, err, programDir);
    }
    Run run(*options.calculator, programDir, options.pictures);
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (const auto& [name, text] : options.inputs) {
        names.push_back(name);
        values.push_back(text);
    }
    // Names are checked before --ini is loaded, as in a batch.
    if (std::string problem = CheckNames(*run.form, names); !problem.empty()) return Misuse(err, problem);
    if (auto problem = LoadParameters(run, options.ini)) return Misuse(err, *problem);
    // The given inputs go over the loaded parameters.
    ApplyInputs(*run.form, *options.calculator, OrderInputs(*run.form, names), values);
    options.calculator->press(*run.form);
    // Runs after the buttons, on the computed form. The earlier check limits fan options to the
    // ventilation calculator, whose entry opens a VentilationForm.
    if (options.fans.given())
        if (auto problem = RunFanCheck(static_cast<VentilationForm&>(*run.form), options.fans))
            return Misuse(err, *problem);
    // Installed only on a blasting form. The callback captures options by reference, and options
    // outlives run within this call.
    if (auto* blasting = dynamic_cast<BlastingForm*>(run.form.get()))
        blasting->setLayoutChoice([&options](FaceLayout::Inputs& chosen, FaceFiring::Settings& firing) {
            ChooseLayout(options, chosen);
            firing = options.firing;
        });
    // What the outputs must not replace: the files read, and those of the program.
    std::vector<std::filesystem::path> kept = ProgramFiles(programDir);
    if (options.ini) kept.push_back(Utf8Path(*options.ini));
    std::optional<std::string> report;
    if (options.report) {
        // Made absolute so the JSON's "report" gives the full path.
        const std::filesystem::path file = std::filesystem::absolute(Utf8Path(*options.report));
        run.form->setProjectDetails(ProjectOf(options));
        // A report that cannot be written ends the run with exit 1 and no JSON.
        if (auto failure = run.form->writeReport(file, kept)) return Fail(err, *failure, 1);
        report = PathText(file);
    }
    // Without layout options the run ends here with code 0. A failed write is left for the flush
    // in RunCli to report.
    if (!options.layout) {
        out.write(Json(*run.form, *options.calculator, run.messages, report));
        return 0;
    }
    // The pattern starts from the form's computed fields, and the command-line choices then go
    // over them.
    FaceLayout::Inputs layoutInputs = FaceLayout::ReadInputs(*run.form);
    ChooseLayout(options, layoutInputs);
    const FaceLayout::Layout layout = FaceLayout::Build(layoutInputs);
    // Firing is designed only for a drawable layout; otherwise an empty plan goes to the JSON.
    const PatternRun pattern{layout, layoutInputs, options.firing,
                             layout.drawable() ? FaceFiring::Design(layout, options.firing)
                                               : FaceFiring::Plan{}};
    if (layout.drawable() && options.layoutFile) {
        const std::filesystem::path file = Utf8Path(*options.layoutFile);
        // The drawing may not replace the --ini file or the program's files; a refused or failed
        // write exits 1 without JSON.
        auto failure = RefuseInputAsOutput(file, kept);
        if (!failure) failure = WriteFileAtomically(file, FaceLayoutDxf(layout, layoutInputs, &pattern.plan));
        if (failure) return Fail(err, Describe(*failure), 1);
    }
    out.write(Json(*run.form, *options.calculator, run.messages, report, &pattern));
    // The JSON is written even for an undrawable layout, whose hints give the reason; the code is
    // then 1.
    return layout.drawable() ? 0 : 1;
}

} // namespace

std::string OutputFailure(int error) {
    // The message for a failed standard output, built from the error code Output kept.
    return "tunnelcalc-cli: 写入标准输出失败：" + std::generic_category().message(error);
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const std::filesystem::path& programDir, PicturePainter* pictures) {
    Output output(out);
    int code = 0;
    // A run ends at its first problem, so what it says is one message, shown on one line. Messages quote
    // files and arguments: what they quote is shown escaped, never passed to the terminal.
    std::ostringstream problems;
    try {
        code = Dispatch(args, in, output, problems, programDir, pictures);
    } catch (const std::bad_alloc&) {
        err << "tunnelcalc-cli: " << kOutOfMemory << "\n";
        return 1;
    }
    if (std::string said = problems.str(); !said.empty()) {
        // The trailing newline Fail adds is dropped, and any inner ones become spaces.
        if (said.ends_with('\n')) said.pop_back();
        std::ranges::replace(said, '\n', ' ');
        err << EscapedForDisplay(said) << "\n";
    }
    // The final flush catches a failure the writes left unreported. A run that already has a
    // non-zero code keeps it; otherwise the code becomes 1.
    if (!output.flush()) {
        err << OutputFailure(output.error()) << "\n";
        return code != 0 ? code : 1;
    }
    return code;
}
