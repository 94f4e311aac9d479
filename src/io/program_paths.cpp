/*
 * Finds the folder of the running program and writes files the user chose to save, refusing any
 * that would replace a file the program depends on. ProgramFolder asks the system for the
 * executable's path first: the module name on Windows, /proc/self/exe elsewhere. Only when that
 * fails does it make argv0 absolute. WriteOutputFile rebuilds the protected list from mban on
 * every call, so a file added there is covered at once.
 */
#include "io/program_paths.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

std::filesystem::path ProgramFolder(const char* argv0) {
    std::error_code error;
#ifdef _WIN32
    // Long paths: grow the buffer until the whole name fits.
    std::wstring name(MAX_PATH, L'\0');
    // When the name is cut short, GetModuleFileNameW returns the full buffer size, so a length
    // below the size means it fit. Otherwise the buffer doubles (260, 520, 1040, …). A result of 0
    // is a failure and falls through to argv0.
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) break;
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
#else
    // Without /proc the error is set and argv0 is used instead.
    const std::filesystem::path linked = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return linked.parent_path();
#endif
    // A null argv0 becomes the empty text; a failing absolute() yields an empty path, whose parent
    // is empty too.
    const std::filesystem::path exe = std::filesystem::absolute(Utf8Path(argv0 ? argv0 : ""), error);
    return exe.parent_path();
}

std::vector<std::filesystem::path> ProgramFiles(const std::filesystem::path& programDir) {
    std::vector<std::filesystem::path> files{ParameterFilePath(programDir)};
    // A missing or unreadable mban folder ends the listing quietly, leaving just the parameter
    // file on the list.
    std::error_code code;
    for (std::filesystem::directory_iterator it(TemplateDir(programDir), code), end; !code && it != end;
         it.increment(code))
        files.push_back(it->path());
    return files;
}

std::optional<FileError> WriteOutputFile(const std::filesystem::path& file, std::string_view bytes,
                                         const std::filesystem::path& programDir) {
    if (auto failure = RefuseInputAsOutput(file, ProgramFiles(programDir))) return failure;
    return WriteFileAtomically(file, bytes);
}
