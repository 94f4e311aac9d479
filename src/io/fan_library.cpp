/*
 * Reads and writes the fan library, a CSV table with one operating point per row: rows sharing a
 * fan name form one fan, and rows of that fan sharing a state form one curve. ParseFans,
 * ReadFansFile and FansFromTable all end in FansOf, which maps header names to columns, groups the
 * rows and checks each curve. FanTable and FormatFans go the other way in kHeaders order, so a
 * written file reads back. LoadFanLibrary returns an example fan when reading fails and the
 * library file is not found.
 */
#include "io/fan_library.h"

#include "io/csv_text.h"
#include "io/program_paths.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

constexpr std::uintmax_t kLargestFile = 16u << 20; // thousands of fans

// kColumns counts the columns and sizes the arrays below.
enum Column { kName, kModel, kSource, kState, kVolume, kPressure, kPower, kEfficiency, kColumns };
// The names as read (a unit in brackets after them is allowed) and as written.
constexpr std::array<std::string_view, kColumns> kNames = {"风机", "型号", "来源", "状态",
                                                           "风量", "全压", "功率", "效率"};
// The written headers carry units, which ColumnName strips when reading them back.
constexpr std::array<std::string_view, kColumns> kHeaders = {
    "风机", "型号", "来源", "状态", "风量(m³/min)", "全压(Pa)", "功率(kW)", "效率(%)"};
// A header without one of these fails; model, source, power and efficiency may be missing.
constexpr Column kRequired[] = {kName, kState, kVolume, kPressure};
// Rows with an empty state cell join this curve.
constexpr std::string_view kDefaultState = "额定";

// "风量 (m³/min)" and "风量（m3/min）" both name 风量.
std::string_view ColumnName(std::string_view header) {
    // Cuts at each mark in turn: "风量 (m³/min)" becomes "风量 " at the bracket, then "风量" at the
    // space.
    for (const std::string_view bracket : {"(", "（", " "})
        if (const auto at = header.find(bracket); at != std::string_view::npos) header = header.substr(0, at);
    return header;
}

std::string AtLine(std::size_t line, std::string_view message) {
    return "第" + std::to_string(line) + "行：" + std::string(message);
}

// The fans of a header line and the lines under it.
FansRead FansOf(const std::vector<CsvLine>& lines) {
    if (lines.empty()) return {};
    std::array<std::optional<std::size_t>, kColumns> at;
    const CsvLine& header = lines.front();
    for (std::size_t c = 0; c < header.cells.size(); ++c)
        for (std::size_t k = 0; k < kColumns; ++k)
            if (ColumnName(header.cells[c]) == kNames[k]) {
                // Columns with unknown names are ignored; a known one given twice fails.
                if (at[k]) return {{}, AtLine(header.line, "列“" + std::string(kNames[k]) + "”出现两次")};
                at[k] = c;
            }
    for (const Column required : kRequired)
        if (!at[required])
            return {{},
                    AtLine(header.line, "表头缺少列“" + std::string(kNames[required]) +
                                            "”（应有风机、状态、风量、全压，可有功率、效率）")};

    FansRead read;
    // Kept parallel to the fans and curves so a curve fault can name the line of its point.
    std::vector<std::vector<std::vector<std::size_t>>> pointLines; // per fan, per curve, per point
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const CsvLine& line = lines[i];
        // A missing column or a short row reads as an empty cell.
        const auto cell = [&line, &at](Column c) -> std::string_view {
            return at[c] && *at[c] < line.cells.size() ? std::string_view(line.cells[*at[c]])
                                                       : std::string_view();
        };
        // An empty optional cell stays nullopt; a required cell, or any non-empty one, must be a
        // number or the row fails.
        const auto number = [&](Column c, bool required, std::optional<double>& out) -> std::string {
            if (!required && cell(c).empty()) return {};
            out = CellNumber(cell(c));
            if (out) return {};
            return AtLine(line.line, std::string(kNames[c]) + "“" + std::string(cell(c)) + "”不是数字");
        };
        if (cell(kName).empty()) return {{}, AtLine(line.line, "风机名称为空")};
        std::optional<double> volume, pressure;
        Fan::Point point;
        // The pointers write each parsed value into its variable or point field.
        for (const auto& [column, required, out] :
             {std::tuple{kVolume, true, &volume}, std::tuple{kPressure, true, &pressure},
              std::tuple{kPower, false, &point.power}, std::tuple{kEfficiency, false, &point.efficiency}})
            if (std::string problem = number(column, required, *out); !problem.empty()) return {{}, problem};
        // Both are set here, as their columns are required and the loop above returned on any
        // failure.
        point.volume = *volume;
        point.pressure = *pressure;

        std::size_t f = 0;
        // Fans keep the order of their first rows, and one fan's rows need not be adjacent.
        while (f < read.fans.size() && read.fans[f].name != cell(kName))
            ++f;
        if (f == read.fans.size()) {
            read.fans.push_back({std::string(cell(kName)), {}, {}, {}});
            pointLines.emplace_back();
        }
        Fan::Fan& fan = read.fans[f];
        // Model and source come from the fan's first row that has them.
        if (fan.model.empty()) fan.model = cell(kModel);
        if (fan.source.empty()) fan.source = cell(kSource);
        const std::string state(cell(kState).empty() ? kDefaultState : cell(kState));
        std::size_t c = 0;
        while (c < fan.curves.size() && fan.curves[c].state != state)
            ++c;
        if (c == fan.curves.size()) {
            fan.curves.push_back({state, {}});
            pointLines[f].emplace_back();
        }
        fan.curves[c].points.push_back(point);
        pointLines[f][c].push_back(line.line);
    }
    for (std::size_t f = 0; f < read.fans.size(); ++f)
        for (std::size_t c = 0; c < read.fans[f].curves.size(); ++c) {
            // Sample books print some tables from the largest volume down: a falling column is as good.
            std::vector<Fan::Point>& points = read.fans[f].curves[c].points;
            // Only strictly falling volumes count: 3800, 3400, 3000 is reversed to rising, while a
            // repeated volume or a single point leaves the curve as it is.
            const bool falling =
                points.size() > 1 && std::ranges::adjacent_find(points, [](const auto& a, const auto& b) {
                                         return !(b.volume < a.volume);
                                     }) == points.end();
            if (falling) {
                std::ranges::reverse(points);
                // The line numbers are reversed with the points so a fault's index still finds its
                // line.
                std::ranges::reverse(pointLines[f][c]);
            }
            if (const auto fault = Fan::CheckCurve(read.fans[f].curves[c]))
                return {{}, AtLine(pointLines[f][c][fault->point], read.fans[f].name + fault->message)};
        }
    return read;
}

} // namespace

FansRead ParseFans(std::string_view bytes) {
    const CsvText csv = ReadCsvText(bytes);
    if (!csv.error.empty()) return {{}, csv.error};
    return FansOf(csv.lines);
}

// One row per point, fan by fan and curve by curve, with empty cells for absent power or
// efficiency.
std::vector<std::vector<std::string>> FanTable(const std::vector<Fan::Fan>& fans) {
    std::vector<std::vector<std::string>> rows;
    const auto optional = [](const std::optional<double>& value) {
        return value ? CellText(*value) : std::string();
    };
    for (const Fan::Fan& fan : fans)
        for (const Fan::Curve& curve : fan.curves)
            for (const Fan::Point& p : curve.points)
                rows.push_back({fan.name, fan.model, fan.source, curve.state, CellText(p.volume),
                                CellText(p.pressure), optional(p.power), optional(p.efficiency)});
    return rows;
}

FansRead FansFromTable(const std::vector<std::vector<std::string>>& rows) {
    // The header is built from kHeaders, so the rows must follow that column order; row r is
    // reported as line r + 1.
    std::vector<CsvLine> lines{{0, std::vector<std::string>(kHeaders.begin(), kHeaders.end())}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Rows left empty are no points.
        if (std::ranges::all_of(rows[r], [](const std::string& cell) { return cell.empty(); })) continue;
        lines.push_back({r + 1, rows[r]});
    }
    return FansOf(lines);
}

FansRead ReadFansFile(const std::filesystem::path& path) {
    const FileBytes file = ReadWholeFile(path, kLargestFile);
    if (file.error) return {{}, Describe(*file.error)};
    return ParseFans(file.bytes);
}

// A UTF-8 BOM and CRLF line ends; cells go through CsvCell, the fixed headers as they are.
std::string FormatFans(const std::vector<Fan::Fan>& fans) {
    std::string out(kUtf8Bom);
    for (std::size_t k = 0; k < kColumns; ++k) {
        if (k > 0) out += ',';
        out += kHeaders[k];
    }
    out += "\r\n";
    for (const std::vector<std::string>& row : FanTable(fans)) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k > 0) out += ',';
            out += CsvCell(row[k]);
        }
        out += "\r\n";
    }
    return out;
}

std::optional<FileError> WriteFansFile(const std::filesystem::path& path, const std::vector<Fan::Fan>& fans) {
    return WriteFileAtomically(path, FormatFans(fans));
}

std::vector<Fan::Fan> ExampleFans() {
    // Made-up figures of the shape of a two-stage axial tunnel fan: a hump and a stall dip at small
    // volumes, then the falling branch. The low speed is the high one by the fan laws at half speed.
    struct Row {
        double volume, pressure, efficiency;
    };
    constexpr Row kHigh[] = {{1000, 3300, 55}, {1400, 3600, 65}, {1600, 3450, 70},
                             {1800, 3500, 74}, {2200, 3150, 80}, {2600, 2600, 82},
                             {3000, 1900, 80}, {3400, 1050, 72}, {3800, 300, 45}};
    Fan::Fan fan{"示例风机", "SDF-示例", "曲线为示意数据，请按厂家样本录入", {{"高速", {}}, {"低速", {}}}};
    for (const Row& row : kHigh) {
        fan.curves[0].points.push_back({row.volume, row.pressure, std::nullopt, row.efficiency});
        // Volume goes with speed and pressure with its square: 2200 m³/min at 3150 Pa becomes 1100
        // at 787.5; efficiency is kept and power left out.
        fan.curves[1].points.push_back({row.volume / 2, row.pressure / 4, std::nullopt, row.efficiency});
    }
    return {fan};
}

FansRead LoadFanLibrary(const std::filesystem::path& programDir) {
    FansRead read = ReadFansFile(FanLibraryPath(programDir));
    std::error_code code;
    // An error from a file that exists is returned as it is, so a broken library is reported
    // rather than replaced.
    if (!read.error.empty() && !std::filesystem::exists(FanLibraryPath(programDir), code))
        return {ExampleFans(), {}};
    return read;
}
