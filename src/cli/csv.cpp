#include "cli/csv.h"

CsvParse ParseCsv(std::string_view text) {
    CsvParse parse;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    CsvRow row;
    std::string cell;
    bool cellStarted = false; // the record has content, so a line end closes it
    std::size_t i = 0;
    const auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && cell.empty()) {
            // A quoted cell: runs to the closing quote; "" stands for one quote.
            std::size_t j = i + 1;
            for (;;) {
                if (j >= text.size()) {
                    parse.error =
                        "unterminated quoted cell in record " + std::to_string(parse.rows.size() + 1);
                    return parse;
                }
                if (text[j] == '"') {
                    if (j + 1 < text.size() && text[j + 1] == '"') {
                        cell += '"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                cell += text[j++];
            }
            i = j + 1;
            cellStarted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                parse.error = "text after a closing quote in record " + std::to_string(parse.rows.size() + 1);
                return parse;
            }
            continue;
        }
        if (c == ',') {
            endCell();
            cellStarted = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            if (cellStarted || !cell.empty()) {
                endCell();
                parse.rows.push_back(std::move(row));
                row.clear();
            }
            cellStarted = false;
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else {
            cell += c;
            cellStarted = true;
            ++i;
        }
    }
    if (cellStarted || !cell.empty()) {
        endCell();
        parse.rows.push_back(std::move(row));
    }
    return parse;
}

std::string CsvRecord(const CsvRow& cells) {
    std::string record;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) record += ',';
        const std::string& cell = cells[i];
        if (cell.find_first_of(",\"\r\n") == std::string::npos) {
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
