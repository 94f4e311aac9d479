#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Whole-file reads and atomic writes. Failures are values: the reason, as the system words it.
struct FileError {
    std::string reason;
    bool tooLarge = false; // the file exceeds the reader's limit
};

// The whole file; a file larger than `limit` is not read (its reason says so).
std::variant<std::string, FileError> ReadWholeFile(const std::filesystem::path& path, std::size_t limit);

// Replaces the file in one step: the bytes go to a temporary file in the same folder, reach the disk, and
// the temporary file is renamed over the old one. Whatever fails, the old file stays as it was.
std::optional<FileError> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
