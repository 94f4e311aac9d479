#pragma once

#include "calc/site_law.h"
#include "io/csv_text.h"
#include "io/file_access.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Monitoring records as a CSV file: UTF-8 or GBK, comma or tab separated, one record a line. Only the
// first line may be a header, known by a first cell that is not a number. A header names its columns in
// any order, in the usual Chinese or English words (药量/Q, 距离/爆心距/R, 振速/PPV/v, 频率/f, 备注,
// 参与回归, 剔除原因, and three components 径向/切向/垂直 or X/Y/Z, each with its own frequency); units
// in brackets are ignored. Without a header the columns are Q (kg), R (m), v (cm/s), f (Hz, may be
// empty), note, whether the record takes part in the fit ("否" when not, anything else or nothing when it
// does) and why it was left out. A record with three components takes the largest as v.

struct RecordsRead {
    std::vector<SiteLaw::Record> records; // each with the file's line number
    std::string error;                    // the first cell that is not a number, by line and column
};

inline constexpr std::size_t kMostRecords = 100000; // one analysis; more are analysed in parts

RecordsRead ParseRecords(std::string bytes);
RecordsRead ReadRecordsFile(const std::filesystem::path& path);

// UTF-8 with a byte-order mark (so spreadsheets show the header right), comma separated, with a header.
std::string FormatRecords(const std::vector<SiteLaw::Record>& records);
std::optional<FileError> WriteRecordsFile(const std::filesystem::path& path,
                                          const std::vector<SiteLaw::Record>& records);
