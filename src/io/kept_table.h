#pragma once

#include "io/file_access.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A table the user typed, kept between sessions in a file of its own beside the parameter file: one CSV
// line per row, its cells as typed. Written in one step under the file's lock, like the parameter file, so
// that a crash or a second program instance never leaves half a table.

using TableCells = std::vector<std::vector<std::string>>;

// mban/<name> in the program folder.
std::filesystem::path KeptTablePath(const std::filesystem::path& programDir, const std::string& name);

struct KeptTable {
    TableCells rows;
    std::optional<FileError> error; // also for a missing file: code no_such_file_or_directory
};
KeptTable ReadKeptTable(const std::filesystem::path& path);
std::optional<FileError> WriteKeptTable(const std::filesystem::path& path, const TableCells& rows);
