#pragma once

#include "io/file_access.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder of the running program, found from the system rather than from argv[0] (which may be a bare
// name found through PATH); `argv0` is the last resort.
std::filesystem::path ProgramFolder(const char* argv0);

// Where the program keeps its files, relative to the program directory.
inline std::filesystem::path ParameterFilePath(const std::filesystem::path& programDir) {
    return programDir / "mban" / "pz.ini";
}
// The fan library of the ventilation window.
inline std::filesystem::path FanLibraryPath(const std::filesystem::path& programDir) {
    return programDir / "mban" / "fengji.csv";
}
inline std::filesystem::path TemplateDir(const std::filesystem::path& programDir) {
    return programDir / "mban";
}
// The files the program depends on, which no output may replace: everything in mban/ (the parameter file,
// the report templates and the libraries of the calculators), so a file added there is protected too.
std::vector<std::filesystem::path> ProgramFiles(const std::filesystem::path& programDir);
// Writes a file the user chose to save to, in one step, unless it is one of the program's files.
std::optional<FileError> WriteOutputFile(const std::filesystem::path& file, std::string_view bytes,
                                         const std::filesystem::path& programDir);
inline std::filesystem::path ReportDir(const std::filesystem::path& programDir) {
    return programDir / std::filesystem::path(u8"导出的方案");
}

// Our texts are UTF-8 on every platform; paths are built from them and shown in them through these two.
inline std::filesystem::path Utf8Path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
