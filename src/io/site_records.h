#pragma once

#include "calc/site_law.h"
#include "io/csv_text.h"
#include "io/file_access.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Monitoring records as a CSV file: UTF-8 or GBK, comma or tab separated, one record a line with the
// columns Q (kg), R (m), v (cm/s), f (Hz, may be empty), note, and a last column written by us that says
// whether the record takes part in the fit ("否" when not). Only the first line may be a header, known
// by a Q cell that is not a number.

struct RecordsRead {
    std::vector<SiteLaw::Record> records; // each with the file's line number
    std::string error;                    // the first cell that is not a number, by line and column
};

RecordsRead ParseRecords(std::string_view bytes);
RecordsRead ReadRecordsFile(const std::filesystem::path& path);

// UTF-8 with a byte-order mark (so spreadsheets show the header right), comma separated, with a header.
std::string FormatRecords(const std::vector<SiteLaw::Record>& records);
std::optional<FileError> WriteRecordsFile(const std::filesystem::path& path,
                                          const std::vector<SiteLaw::Record>& records);
