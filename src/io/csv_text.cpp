/*
 * Reads and writes the CSV text of the program's tables. ForEachCsvLine strips a byte-order mark
 * and converts GBK input to UTF-8. It then splits the text on '\n' and picks the separator from
 * the first line with content. Each line's cells, split by CsvLineCells and trimmed by
 * TrimmedCell, go to a callback, and ReadCsvText uses that callback to keep every line. CsvCell,
 * CellNumber and CellText turn single values into cells and back.
 */
#include "io/csv_text.h"

#include "calc/numeric.h"
#include "calc/utf8.h"
#include "io/text_codec.h"

#include <array>
#include <charconv>
#include <functional>

std::string_view TrimmedCell(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> CsvLineCells(std::string_view line, char separator) {
    // Starts with one cell, so a line without a separator gives one cell; each separator outside
    // quotes adds another.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote and a single one ends the
            // quoting; separators here stay text.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"' && TrimmedCell(cells.back()).empty()) {
            cells.back().clear();
            quoted = true;
        } else if (c == separator) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    for (std::string& cell : cells)
        cell = std::string(TrimmedCell(cell));
    return cells;
}

std::string ForEachCsvLine(std::string bytes, const std::function<bool(const CsvLine&)>& each) {
    std::string_view text = bytes;
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    // Converted text replaces the file's bytes rather than stand beside them: the largest files count.
    std::string converted;
    if (!IsValidUtf8(text)) {
        if (!LooksLikeCp936(text)) return "文件不是UTF-8或GBK编码的文本";
        converted = Cp936ToUtf8(text).utf8;
        // Frees the original bytes once the converted copy exists; from here text points into
        // converted.
        std::string().swap(bytes);
        text = converted;
    }
    char separator = 0;
    CsvLine line;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view content(text.data() + start, end - start);
        start = end + 1;
        ++line.line;
        if (TrimmedCell(content).empty()) continue;
        // The first line with content decides: tab separated if it has a tab.
        if (separator == 0) separator = content.find('\t') != std::string_view::npos ? '\t' : ',';
        line.cells = CsvLineCells(content, separator);
        // Stopping early is not an error, so an empty string is still returned.
        if (!each(line)) break;
    }
    return {};
}

CsvText ReadCsvText(std::string_view bytes) {
    CsvText read;
    read.error = ForEachCsvLine(std::string(bytes), [&read](const CsvLine& line) {
        read.lines.push_back(line);
        return true;
    });
    return read;
}

std::string CsvCell(std::string_view text) {
    // Quotes are doubled and line breaks become spaces, so a cell always stays on one line; a"b is
    // written as "a""b".
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c == '\n' || c == '\r' ? ' ' : c;
    }
    return out + '"';
}

std::optional<double> CellNumber(std::string_view cell) {
    const std::string plain = NormaliseFullWidth(TrimmedCell(cell));
    std::string_view text = plain;
    // from_chars does not take a leading plus, so "+3" reads as 3 only after it is dropped; "" or
    // "3m" give no number.
    if (text.starts_with('+')) text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string CellText(double number) {
    std::array<char, 32> buffer{};
    // to_chars with no format gives the shortest round-trip text, and 32 characters hold any
    // double.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return std::string(buffer.data(), result.ptr);
}
