/*
 * Reads and writes monitoring records as CSV text. ParseRecords walks the lines through
 * ForEachCsvLine, and the first line decides the column map. If its first cell is not a number, it
 * is a header, matched cell by cell against the HeaderNames table by HeaderColumns; otherwise the
 * fixed seven-column layout applies. Every later line goes through RecordOf with that map, and the
 * first problem in any line ends the parse with no records returned. FormatRecords writes a header
 * that HeaderNames recognises, so a written file reads back with the same columns.
 */
#include "io/site_records.h"

#include "calc/numeric.h"
#include "calc/utf8.h"
#include "io/text_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <variant>

namespace {

// 160 bytes for each of the most records an analysis takes, and the file's text, converted, still fits in
// the memory an analysis may use.
constexpr std::uintmax_t kLargestFile = 16u << 20;
// The header FormatRecords writes; HeaderKey turns each of its cells into a key HeaderNames knows
// ("Q(kg)" becomes "q"), so a written file is read back by its header.
constexpr std::string_view kHeader = "Q(kg),R(m),v(cm/s),f(Hz),备注,参与回归,剔除原因";
constexpr std::string_view kComponentHeader =
    ",径向v(cm/s),径向f(Hz),切向v(cm/s),切向f(Hz),垂直v(cm/s),垂直f(Hz)";
// Only a cell that is exactly this text marks a record as left out of the fit; an empty cell, any
// other text or a missing column keeps it in.
constexpr std::string_view kExcluded = "否";

std::string BadCell(std::size_t line, std::size_t column, std::string_view cell) {
    return "第" + std::to_string(line) + "行第" + std::to_string(column) + "列“" + std::string(cell) +
           "”不是数字";
}

// What each column holds; -1 where the file has no such column.
enum Field { kQ, kR, kV, kF, kNote, kIncluded, kReason, kV1, kF1, kV2, kF2, kV3, kF3, kFieldCount };
using Columns = std::array<int, kFieldCount>;
// The layout of a file without a header: the first seven columns in Field order and no component
// columns, so such a file gives one velocity per record.
constexpr Columns kPlainColumns = {0, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1, -1};
// Indexed by Field; names a required column that the header lacks.
constexpr std::string_view kFieldNames[kFieldCount] = {
    "药量Q",    "距离R",    "振速v",    "频率f",    "备注",     "参与回归", "剔除原因",
    "径向振速", "径向频率", "切向振速", "切向频率", "垂直振速", "垂直频率"};

// A header cell as compared: no unit in brackets, no spaces, ASCII letters in lower case.
std::string HeaderKey(std::string_view cell) {
    // A unit is cut off only at a bracket past the first character, so a cell that starts with a
    // bracket keeps it and matches nothing. Underscores go as well as spaces: "Q (kg)" becomes "Q
    // " and then "q", and "PPV_X" becomes "ppvx"; Chinese words pass unchanged, as only ASCII
    // bytes are lowered.
    std::string key(TrimmedCell(cell));
    for (const std::string_view bracket : {"(", "（", "["})
        if (const std::size_t at = key.find(bracket); at != std::string::npos && at > 0) key.erase(at);
    std::string out;
    for (const char c : key)
        if (c != ' ' && c != '_') out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

const std::map<std::string, Field, std::less<>>& HeaderNames() {
    // Built once, on first use. Keys must already be in HeaderKey's form, and emplace keeps the
    // first field added for a key.
    static const std::map<std::string, Field, std::less<>> names = [] {
        std::map<std::string, Field, std::less<>> n;
        const auto add = [&n](Field field, std::initializer_list<std::string> keys) {
            for (const std::string& key : keys)
                n.emplace(key, field);
        };
        add(kQ, {"q", "药量", "单段药量", "最大单段药量", "单段最大药量", "段药量", "charge"});
        add(kR, {"r", "距离", "爆心距", "爆心距离", "测点距离", "distance"});
        add(kV, {"v", "ppv", "振速", "峰值振速", "质点振速", "振动速度", "峰值振动速度", "velocity"});
        add(kF, {"f", "频率", "主频", "主振频率", "frequency"});
        add(kNote, {"备注", "note", "说明", "remark"});
        add(kIncluded, {"参与回归", "included"});
        add(kReason, {"剔除原因", "reason"});
        const std::array<std::vector<std::string>, 3> axes = {{{"径向", "x", "x向", "x方向"},
                                                               {"切向", "y", "y向", "y方向"},
                                                               {"垂直", "竖向", "z", "z向", "z方向"}}};
        // For axis a, the fields are kV1 + 2a and kF1 + 2a, since Field lists each component's
        // velocity right before its frequency; the letter runs x, y, z, giving keys such as "vx",
        // "ppvy" and "fz".
        for (std::size_t a = 0; a < 3; ++a) {
            const auto v = static_cast<Field>(kV1 + 2 * a), f = static_cast<Field>(kF1 + 2 * a);
            const std::string letter(1, static_cast<char>('x' + a));
            add(v, {"v" + letter, "ppv" + letter});
            add(f, {"f" + letter});
            for (const std::string& axis : axes[a]) {
                add(v, {axis, axis + "振速", axis + "速度", axis + "v"});
                add(f, {axis + "频率", axis + "主频", axis + "f"});
            }
        }
        return n;
    }();
    return names;
}

// Maps each known header cell to its zero-based column; the first unknown or repeated name ends
// the check with a message giving 1-based columns.
std::variant<Columns, std::string> HeaderColumns(const std::vector<std::string>& cells) {
    Columns columns;
    columns.fill(-1);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // An empty header cell leaves its column unread, whatever the lines below hold there.
        if (cells[c].empty()) continue;
        const auto found = HeaderNames().find(HeaderKey(cells[c]));
        if (found == HeaderNames().end())
            return "表头第" + std::to_string(c + 1) + "列“" + cells[c] +
                   "”无法识别（可用：药量/Q、距离/爆心距/R、振速/PPV/v、频率/f、径向/切向/垂直或X/Y/Z、备注、"
                   "参与回归、剔除原因）";
        if (columns[found->second] >= 0)
            return "表头第" + std::to_string(c + 1) + "列“" + cells[c] + "”与第" +
                   std::to_string(columns[found->second] + 1) + "列重复";
        columns[found->second] = static_cast<int>(c);
    }
    // Q and R are required, and either all three component velocities or none. With all three, the
    // plain v column may be absent, so "药量,爆心距,X,Y,Z" passes; frequency columns are never
    // required.
    const int components = (columns[kV1] >= 0) + (columns[kV2] >= 0) + (columns[kV3] >= 0);
    if (columns[kQ] < 0) return std::string("表头缺少药量Q列");
    if (columns[kR] < 0) return std::string("表头缺少距离R（爆心距）列");
    if (components != 0 && components != 3) return std::string("表头须同时给出径向、切向、垂直三个分量列");
    if (columns[kV] < 0 && components == 0)
        return std::string("表头缺少振速v列（或径向、切向、垂直三个分量列）");
    return columns;
}

std::variant<SiteLaw::Record, std::string> RecordOf(const std::vector<std::string>& cells,
                                                    const Columns& columns, std::size_t lineNumber) {
    // A column the header lacks, or one past the end of a short line, reads as an empty cell.
    const auto cell = [&](Field field) {
        const int c = columns[field];
        return c >= 0 && static_cast<std::size_t>(c) < cells.size()
                   ? std::string_view(cells[static_cast<std::size_t>(c)])
                   : std::string_view();
    };
    std::optional<std::string> problem;
    // Keeps only the first failing field's message and returns 0, so the record is still finished;
    // the message is returned after all fields are read. An absent column is reported as missing,
    // a bad cell by its line and column.
    const auto number = [&](Field field) {
        const std::optional<double> value = CellNumber(cell(field));
        if (!value && !problem)
            problem = columns[field] < 0
                          ? "第" + std::to_string(lineNumber) + "行缺少" + std::string(kFieldNames[field])
                          : BadCell(lineNumber, static_cast<std::size_t>(columns[field]) + 1, cell(field));
        return value.value_or(0);
    };
    // An empty cell gives no value and no error; a non-empty one must be a number.
    const auto optionalNumber = [&](Field field) -> std::optional<double> {
        if (cell(field).empty()) return std::nullopt;
        return number(field);
    };

    SiteLaw::Record record;
    record.line = static_cast<int>(lineNumber);
    record.charge = number(kQ);
    record.distance = number(kR);
    // Counts the component velocity cells this line fills. With none filled, the line is read by
    // its plain v column, which must then be in the header, or v is reported missing.
    const int given = !cell(kV1).empty() + !cell(kV2).empty() + !cell(kV3).empty();
    if (given == 0 || columns[kV1] < 0) {
        record.velocity = number(kV);
        record.frequency = optionalNumber(kF);
    } else if (given != 3) {
        return "第" + std::to_string(lineNumber) + "行的径向、切向、垂直三个分量须同时给出";
    } else {
        // Each component needs its velocity; its frequency may be empty. The record's own velocity
        // and frequency come from the component SiteLaw::Largest returns.
        std::array<SiteLaw::Component, 3> components;
        for (std::size_t a = 0; a < 3; ++a)
            components[a] = {number(static_cast<Field>(kV1 + 2 * a)),
                             optionalNumber(static_cast<Field>(kF1 + 2 * a))};
        record.components = components;
        const SiteLaw::Component largest = SiteLaw::Largest(components);
        record.velocity = largest.velocity;
        record.frequency = largest.frequency;
    }
    if (problem) return std::move(*problem);
    record.note = cell(kNote);
    record.included = cell(kIncluded) != kExcluded;
    // A reason is kept only for an excluded record; one given beside an included record is
    // dropped.
    if (!record.included) record.exclusionReason = cell(kReason);
    return record;
}

} // namespace

RecordsRead ParseRecords(std::string bytes) {
    RecordsRead read;
    // Counted before the bytes are moved into ForEachCsvLine and capped at kMostRecords + 1,
    // leaving room for a header line: 3 newlines reserve 4 records.
    const auto lines = std::min<std::size_t>(kMostRecords + 1,
                                             static_cast<std::size_t>(std::ranges::count(bytes, '\n')) + 1);
    std::optional<Columns> columns;
    std::string problem;
    const std::string notText = ForEachCsvLine(std::move(bytes), [&](const CsvLine& line) {
        // Room for every line at once, once the file's bytes are gone: a growing vector would hold its old
        // and new blocks at its largest.
        if (read.records.capacity() == 0) read.records.reserve(lines);
        const std::vector<std::string>& cells = line.cells;
        // Runs for the first line only. A first cell that is not a number makes the line the
        // header, which gives no record; otherwise the plain layout applies and this line is
        // parsed as the first record.
        if (!columns) {
            if (!CellNumber(cells[0])) {
                auto header = HeaderColumns(cells);
                if (std::string* wrong = std::get_if<std::string>(&header)) {
                    problem = std::move(*wrong);
                    return false;
                }
                columns = std::get<Columns>(header);
                return true;
            }
            columns = kPlainColumns;
        }
        // Checked before each record is added, so record 100001 stops the read and the reserved
        // capacity is never exceeded.
        if (read.records.size() == kMostRecords) {
            problem = "监测数据超过100000组，请分批分析";
            return false;
        }
        auto record = RecordOf(cells, *columns, line.line);
        if (std::string* wrong = std::get_if<std::string>(&record)) {
            problem = std::move(*wrong);
            return false;
        }
        read.records.push_back(std::move(std::get<SiteLaw::Record>(record)));
        return true;
    });
    // A file that is not text takes precedence over a problem in a line; either way the records
    // come back empty, never partial.
    if (!notText.empty()) return {{}, notText};
    if (!problem.empty()) return {{}, problem};
    return read;
}

RecordsRead ReadRecordsFile(const std::filesystem::path& path) {
    FileBytes file = ReadWholeFile(path, kLargestFile);
    // kLargestFile is passed as the size limit; a read error reaches the user through Describe.
    if (file.error) return {{}, Describe(*file.error)};
    return ParseRecords(std::move(file.bytes));
}

std::string FormatRecords(const std::vector<SiteLaw::Record>& records) {
    // If any record has components, every line gets the six component cells, empty for records
    // without them, so all lines have thirteen columns.
    const bool components =
        std::ranges::any_of(records, [](const SiteLaw::Record& r) { return r.components.has_value(); });
    const auto optional = [](const std::optional<double>& x) { return x ? CellText(*x) : std::string(); };
    std::string out(kUtf8Bom);
    out += kHeader;
    if (components) out += kComponentHeader;
    out += "\r\n";
    for (const SiteLaw::Record& r : records) {
        // Note and reason go through CsvCell. An absent frequency is written as an empty cell,
        // which reads back as no value.
        out += CellText(r.charge) + ',' + CellText(r.distance) + ',' + CellText(r.velocity) + ',' +
               optional(r.frequency) + ',' + CsvCell(r.note) + ',' +
               (r.included ? "是" : std::string(kExcluded)) + ',' + CsvCell(r.exclusionReason);
        if (r.components)
            for (const SiteLaw::Component& c : *r.components)
                out += ',' + CellText(c.velocity) + ',' + optional(c.frequency);
        else if (components)
            out += ",,,,,,";
        out += "\r\n";
    }
    return out;
}

std::optional<FileError> WriteRecordsFile(const std::filesystem::path& path,
                                          const std::vector<SiteLaw::Record>& records) {
    // The whole file is formatted in memory first and handed over in one piece.
    return WriteFileAtomically(path, FormatRecords(records));
}
