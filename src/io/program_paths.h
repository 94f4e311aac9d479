#pragma once

#include <filesystem>

// Where the program keeps its files, relative to the program directory.
inline std::filesystem::path ParameterFilePath(const std::filesystem::path& programDir) {
    return programDir / "mban" / "pz.ini";
}
inline std::filesystem::path TemplateDir(const std::filesystem::path& programDir) {
    return programDir / "mban";
}
inline std::filesystem::path ReportDir(const std::filesystem::path& programDir) {
    return programDir / std::filesystem::path(u8"导出的方案");
}
