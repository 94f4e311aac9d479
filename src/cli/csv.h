#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RFC 4180 comma-separated values: quoted cells with doubled quotes, CR LF or LF between records.
using CsvRow = std::vector<std::string>;

// Reads one record at a time, so that a batch of any length needs memory for one record only.
// Blank lines are skipped; a UTF-8 byte-order mark at the start is ignored.
class CsvReader {
public:
    // Longer records are refused: no case of a calculator needs a megabyte, and endless input
    // (/dev/zero) must end in a message rather than in running out of memory.
    static constexpr std::size_t kLongestRecord = 1 << 20;

    explicit CsvReader(std::istream& in) : m_in(in) {}

    // The next record; nothing at the end of the input or when the input is not CSV (then error()
    // names the line and the fault).
    std::optional<CsvRow> next();
    const std::string& error() const { return m_error; }
    // The line the last record returned starts on, counting from 1.
    std::size_t line() const { return m_recordLine; }

private:
    int get();
    int peek();

    std::istream& m_in;
    std::string m_error;
    std::size_t m_line = 1;
    std::size_t m_recordLine = 0;
    bool m_started = false;
};

struct CsvParse {
    std::vector<CsvRow> rows;
    std::string error; // empty when the text was read whole
};

// A whole text, record by record as CsvReader reads them.
CsvParse ParseCsv(std::string_view text);
// One record, cells quoted where needed, ended by CR LF.
std::string CsvRecord(const CsvRow& cells);
