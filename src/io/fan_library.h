#pragma once

#include "calc/fan_curve.h"
#include "io/file_access.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fan library, mban/fengji.csv, in the same CSV form as the files the user imports and exports: one
// line per point of a curve under a header naming the columns in any order. 风机, 状态, 风量 (m³/min)
// and 全压 (Pa) are required; 功率 (kW), 效率 (%), 型号 and 来源 (where the curve comes from) may be
// there. A unit in brackets after a column name is allowed ("风量(m³/min)"). The lines of one fan and
// state form its curve, in the order of rising volume; a fan's model and source are taken from its first
// line that has them. UTF-8 or GBK, comma or tab separated. We write UTF-8 with a byte-order mark, so that
// spreadsheets show the header right, and replace the file in one atomic step.

struct FansRead {
    std::vector<Fan::Fan> fans;
    std::string error; // the first fault, by its line
};

FansRead ParseFans(std::string_view bytes);
FansRead ReadFansFile(const std::filesystem::path& path);
// The library as the table dialog edits it: one row per point with the columns 风机, 型号, 来源, 状态, 风量,
// 全压, 功率, 效率; faults are named by their row, counting from 1. Empty rows are skipped.
std::vector<std::vector<std::string>> FanTable(const std::vector<Fan::Fan>& fans);
FansRead FansFromTable(const std::vector<std::vector<std::string>>& rows);
inline constexpr std::size_t kFanTableColumns = 8;

std::string FormatFans(const std::vector<Fan::Fan>& fans);
std::optional<FileError> WriteFansFile(const std::filesystem::path& path, const std::vector<Fan::Fan>& fans);

// What the library holds before the user enters any fan: one example fan, labelled as example data.
std::vector<Fan::Fan> ExampleFans();
// The library of the program's folder; the example fans while it has no file.
FansRead LoadFanLibrary(const std::filesystem::path& programDir);
