#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// Why a file could not be read or written, for one clear message to the user.
struct FileError {
    std::filesystem::path path;
    std::error_code code;
    std::string reason; // what failed and the system's words for it
};

// The path and the reason, one per line, for a message box.
std::string Describe(const FileError& error);

struct FileBytes {
    std::string bytes;
    std::optional<FileError> error; // also for a missing file: code no_such_file_or_directory
};

// Reads a whole regular file. Folders, devices and pipes are refused rather than read (a pipe or
// /dev/zero would never end), and so is a file larger than `limit` bytes (code file_too_large).
FileBytes ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit);

// Replaces the file by `bytes` in one step: a temporary file in the same folder is written, flushed to
// the disk and renamed over the file, so a crash or a full disk leaves the old file or the new one,
// never a mix. A missing parent folder is created (only the last level). On failure the old file is
// untouched and no temporary file is left behind.
std::optional<FileError> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
