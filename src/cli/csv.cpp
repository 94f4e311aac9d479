#include "cli/csv.h"

#include <sstream>

namespace {
constexpr int kEnd = std::char_traits<char>::eof();
} // namespace

int CsvReader::get() {
    // Through the stream, not its buffer: a read error then sets badbit instead of throwing.
    const int c = m_in.get();
    // A lone CR ends a line as well as LF and CR LF do.
    if (c == '\n' || (c == '\r' && peek() != '\n')) ++m_line;
    return c;
}

int CsvReader::peek() {
    return m_in.peek();
}

std::optional<CsvRow> CsvReader::next() {
    if (!m_error.empty()) return std::nullopt;
    if (!m_started) {
        m_started = true;
        // The byte-order mark an editor may put first; anything else that starts like it is data.
        constexpr std::string_view kMark = "\xEF\xBB\xBF";
        std::size_t matched = 0;
        while (matched < kMark.size() && peek() == static_cast<unsigned char>(kMark[matched])) {
            get();
            ++matched;
        }
        if (matched < kMark.size())
            while (matched > 0)
                m_in.putback(kMark[--matched]);
    }
    const auto fail = [&](const std::string& what) {
        m_error = "第 " + std::to_string(m_recordLine) + " 行：" + what;
        return std::nullopt;
    };
    for (;;) {
        // Blank lines between records are skipped.
        while (peek() == '\r' || peek() == '\n')
            get();
        if (peek() == kEnd) {
            if (m_in.bad()) m_error = "第 " + std::to_string(m_line) + " 行：输入无法再读下去";
            return std::nullopt;
        }
        m_recordLine = m_line;
        CsvRow row;
        std::string cell;
        std::size_t size = 0;
        for (;;) {
            int c = get();
            if (++size > kLongestRecord) return fail("该行超过 1 MB");
            if (c == '"' && cell.empty()) {
                // A quoted cell: runs to the closing quote; "" stands for one quote.
                for (;;) {
                    c = get();
                    if (c == kEnd) return fail("引号中的单元格没有结束的引号");
                    if (++size > kLongestRecord) return fail("该行超过 1 MB");
                    if (c == '"') {
                        if (peek() != '"') break;
                        get();
                        ++size;
                    }
                    cell += static_cast<char>(c);
                }
                c = peek();
                if (c != ',' && c != '\r' && c != '\n' && c != kEnd) return fail("结束的引号后还有文字");
                continue;
            }
            if (c == ',') {
                row.push_back(std::move(cell));
                cell.clear();
                continue;
            }
            if (c == kEnd && m_in.bad()) return fail("输入无法再读下去");
            if (c == '\r' || c == '\n' || c == kEnd) {
                if (c == '\r' && peek() == '\n') get();
                row.push_back(std::move(cell));
                return row;
            }
            cell += static_cast<char>(c);
        }
    }
}

CsvParse ParseCsv(std::string_view text) {
    std::istringstream in{std::string(text)};
    CsvReader reader(in);
    CsvParse parse;
    while (auto row = reader.next())
        parse.rows.push_back(std::move(*row));
    parse.error = reader.error();
    return parse;
}

std::string CsvRecord(const CsvRow& cells) {
    // A lone empty cell is quoted: as a blank line it would be skipped on reading.
    if (cells.size() == 1 && cells[0].empty()) return "\"\"\r\n";
    std::string record;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) record += ',';
        const std::string& cell = cells[i];
        // A cell that starts with U+FEFF is quoted too: first in the file, it would be read as a byte-order
        // mark.
        if (cell.find_first_of(",\"\r\n") == std::string::npos && !cell.starts_with("\xEF\xBB\xBF")) {
            record += cell;
            continue;
        }
        record += '"';
        for (const char c : cell) {
            if (c == '"') record += '"';
            record += c;
        }
        record += '"';
    }
    record += "\r\n";
    return record;
}
