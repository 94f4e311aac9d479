#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// CSV files as spreadsheets write them for our tables: UTF-8 (with or without a byte-order mark) or GBK,
// comma or tab separated (the first line with content decides), a cell in double quotes may hold the
// separator and doubled quotes. Cells are trimmed of spaces.

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct CsvLine {
    std::size_t line = 0; // in the file, counting from 1
    std::vector<std::string> cells;
};

struct CsvText {
    std::vector<CsvLine> lines; // blank lines left out
    std::string error;          // when the bytes are not text
};

CsvText ReadCsvText(std::string_view bytes);
// The same line by line, for files too large to hold twice: each line with content goes to `each` (which
// returns false to stop) and is not kept. The error when the bytes are not text, else empty.
std::string ForEachCsvLine(std::string bytes, const std::function<bool(const CsvLine&)>& each);
// For a reader that goes line by line: a text without the spaces, tabs and carriage returns around it, and
// one line's cells, trimmed so.
std::string_view TrimmedCell(std::string_view text);
std::vector<std::string> CsvLineCells(std::string_view line, char separator);

// A cell as written: quoted when it holds a comma, a quote or a line break (which becomes a space).
std::string CsvCell(std::string_view text);

// A cell as a number: the whole cell (full-width digits allowed, spaces around it ignored) must be one,
// or there is none. Never the leading digits of a longer text, never 0 for an empty cell.
std::optional<double> CellNumber(std::string_view cell);
// Numbers as the files store them: the shortest text that reads back to the same double.
std::string CellText(double number);
