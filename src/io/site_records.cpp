#include "io/site_records.h"

#include "calc/numeric.h"
#include "calc/utf8.h"
#include "io/text_codec.h"

#include <array>
#include <charconv>

namespace {

constexpr std::uintmax_t kLargestFile = 64u << 20; // far beyond any monitoring campaign
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Q(kg),R(m),v(cm/s),f(Hz),备注,参与回归";
constexpr std::string_view kExcluded = "否";

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One line's cells; a cell in double quotes may hold the separator and doubled quotes.
std::vector<std::string> Cells(std::string_view line, char separator) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"' && Trimmed(cells.back()).empty()) {
            cells.back().clear();
            quoted = true;
        } else if (c == separator) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    for (std::string& cell : cells)
        cell = std::string(Trimmed(cell));
    return cells;
}

std::string Quoted(std::string_view text) {
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c == '\n' || c == '\r' ? ' ' : c;
    }
    return out + '"';
}

std::string BadCell(std::size_t line, std::size_t column, std::string_view cell) {
    return "第" + std::to_string(line) + "行第" + std::to_string(column) + "列“" + std::string(cell) +
           "”不是数字";
}

} // namespace

std::optional<double> CellNumber(std::string_view cell) {
    const std::string plain = NormaliseFullWidth(Trimmed(cell));
    std::string_view text = plain;
    if (text.starts_with('+')) text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string CellText(double number) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return std::string(buffer.data(), result.ptr);
}

RecordsRead ParseRecords(std::string_view bytes) {
    if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
    std::string text;
    if (IsValidUtf8(bytes))
        text = bytes;
    else if (LooksLikeCp936(bytes))
        text = Cp936ToUtf8(bytes).utf8;
    else
        return {{}, "文件不是UTF-8或GBK编码的文本"};

    RecordsRead read;
    char separator = 0;
    bool first = true;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (Trimmed(line).empty()) continue;
        // The first line with content decides: tab separated if it has a tab.
        if (separator == 0) separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
        const std::vector<std::string> cells = Cells(line, separator);
        const bool header = first && !CellNumber(cells[0]);
        first = false;
        if (header) continue;

        SiteLaw::Record record;
        record.line = static_cast<int>(lineNumber);
        double* const required[] = {&record.charge, &record.distance, &record.velocity};
        for (std::size_t c = 0; c < 3; ++c) {
            const std::string_view cell = c < cells.size() ? std::string_view(cells[c]) : std::string_view();
            const std::optional<double> number = CellNumber(cell);
            if (!number) return {{}, BadCell(lineNumber, c + 1, cell)};
            *required[c] = *number;
        }
        if (cells.size() > 3 && !cells[3].empty()) {
            record.frequency = CellNumber(cells[3]);
            if (!record.frequency) return {{}, BadCell(lineNumber, 4, cells[3])};
        }
        if (cells.size() > 4) record.note = cells[4];
        if (cells.size() > 5) record.included = cells[5] != kExcluded;
        read.records.push_back(std::move(record));
    }
    return read;
}

RecordsRead ReadRecordsFile(const std::filesystem::path& path) {
    const FileBytes file = ReadWholeFile(path, kLargestFile);
    if (file.error) return {{}, Describe(*file.error)};
    return ParseRecords(file.bytes);
}

std::string FormatRecords(const std::vector<SiteLaw::Record>& records) {
    std::string out(kBom);
    out += kHeader;
    out += "\r\n";
    for (const SiteLaw::Record& r : records) {
        out += CellText(r.charge) + ',' + CellText(r.distance) + ',' + CellText(r.velocity) + ',';
        if (r.frequency) out += CellText(*r.frequency);
        out += ',' + Quoted(r.note) + ',' + (r.included ? "是" : std::string(kExcluded)) + "\r\n";
    }
    return out;
}

std::optional<FileError> WriteRecordsFile(const std::filesystem::path& path,
                                          const std::vector<SiteLaw::Record>& records) {
    return WriteFileAtomically(path, FormatRecords(records));
}
