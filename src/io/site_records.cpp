#include "io/site_records.h"

namespace {

constexpr std::uintmax_t kLargestFile = 64u << 20; // far beyond any monitoring campaign
constexpr std::string_view kHeader = "Q(kg),R(m),v(cm/s),f(Hz),备注,参与回归";
constexpr std::string_view kExcluded = "否";

std::string BadCell(std::size_t line, std::size_t column, std::string_view cell) {
    return "第" + std::to_string(line) + "行第" + std::to_string(column) + "列“" + std::string(cell) +
           "”不是数字";
}

} // namespace

RecordsRead ParseRecords(std::string_view bytes) {
    const CsvText csv = ReadCsvText(bytes);
    if (!csv.error.empty()) return {{}, csv.error};
    RecordsRead read;
    for (const CsvLine& line : csv.lines) {
        const std::vector<std::string>& cells = line.cells;
        const std::size_t lineNumber = line.line;
        // Only the first line may be a header, known by a Q cell that is not a number.
        if (&line == &csv.lines.front() && !CellNumber(cells[0])) continue;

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
    std::string out(kUtf8Bom);
    out += kHeader;
    out += "\r\n";
    for (const SiteLaw::Record& r : records) {
        out += CellText(r.charge) + ',' + CellText(r.distance) + ',' + CellText(r.velocity) + ',';
        if (r.frequency) out += CellText(*r.frequency);
        out += ',' + CsvCell(r.note) + ',' + (r.included ? "是" : std::string(kExcluded)) + "\r\n";
    }
    return out;
}

std::optional<FileError> WriteRecordsFile(const std::filesystem::path& path,
                                          const std::vector<SiteLaw::Record>& records) {
    return WriteFileAtomically(path, FormatRecords(records));
}
