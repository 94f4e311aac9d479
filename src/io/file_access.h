#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Why a file could not be read or written, for one clear message to the user.
struct FileError {
    std::filesystem::path path;
    std::error_code code;
    std::string reason; // what failed and the system's words for it
};

// The reason and the path, one per line, for a message box ("保存失败：文件只读", then the path).
std::string Describe(const FileError& error);

struct FileBytes {
    std::string bytes;
    std::optional<FileError> error; // also for a missing file: code no_such_file_or_directory
};

// Reads a whole regular file. Folders, devices and pipes are refused rather than read (a pipe or
// /dev/zero would never end), and so is a file larger than `limit` bytes (code file_too_large).
FileBytes ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit);

// The folder a path lies in: its parent, or the current folder for a bare file name.
std::filesystem::path FolderOf(const std::filesystem::path& path);

// The file a chain of symbolic links ends at (the path itself when it is no link).
std::filesystem::path ResolveLinks(const std::filesystem::path& path);

// Whether both paths name one existing file, by its identity (device and inode, or the Windows file ID), so
// that links, hard links and other spellings of the same file are caught.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// An output never replaces what a run reads or the program depends on: refuses `output` when it is the same
// file as one of `inputs` ("输出文件与输入文件相同").
std::optional<FileError> RefuseInputAsOutput(const std::filesystem::path& output,
                                             const std::vector<std::filesystem::path>& inputs);

// Creates the folder of `path` when it is missing (only the last level).
std::optional<FileError> CreateFolderFor(const std::filesystem::path& path);

// Replaces the file by `bytes` in one step: a temporary file in the same folder is written, flushed to
// the disk and renamed over the file, so a crash or a full disk leaves the old file or the new one,
// never a mix. A missing parent folder is created (only the last level). On failure the old file is
// untouched and no temporary file is left behind.
// A symbolic link is followed and its target replaced; a loop of links is refused. An existing file that is
// read-only or not a regular file (a folder, device or pipe) is refused. Temporary files left by earlier
// saves of the same file that were killed are removed once they are a minute old.
std::optional<FileError> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
