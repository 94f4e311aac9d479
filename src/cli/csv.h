#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RFC 4180 comma-separated values: quoted cells with doubled quotes, CR LF or LF between records.
using CsvRow = std::vector<std::string>;

struct CsvParse {
    std::vector<CsvRow> rows;
    std::string error; // empty when the text was read whole
};

// Blank lines are skipped; a UTF-8 byte-order mark at the start is ignored.
CsvParse ParseCsv(std::string_view text);
// One record, cells quoted where needed, ended by CR LF.
std::string CsvRecord(const CsvRow& cells);
