/*
 * Reads whole files under a size cap and replaces files in one step. WriteFileAtomically asks
 * TemporaryName for a name beside the target, lets WriteNewFile create that name and fill it, then
 * renames it over the target. WriteNewFile reports through `exists` whether the name was already
 * taken, which is the only case in which another name is tried. Every failure comes back as a
 * FileError value holding the system's message for the error code.
 */
#include "io/file_io.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The message comes from the generic category for that errno value; tooLarge keeps its default of
// false.
FileError FromErrno(int error) {
    return {std::generic_category().message(error)};
}

// A name in the same folder that no other writer uses: the process and a counter.
std::filesystem::path TemporaryName(const std::filesystem::path& path, unsigned attempt) {
    // One counter for the whole process, atomic so that two threads never take the same number.
    // For "a.csv", process 1234, counter 5 and attempt 0, the suffix grows ".1234-" then
    // ".1234-5-" then ".1234-5-0-", and the name is "a.csv.1234-5-0-tmp".
    static std::atomic<unsigned> counter{0};
#ifndef _WIN32
    const long process = static_cast<long>(::getpid());
#else
    // Without a process number on Windows, names differ only by counter and attempt, so
    // WriteNewFile's existence check is what steers a clash to the next attempt.
    const long process = 0;
#endif
    std::string suffix = ".";
    for (const auto number : {static_cast<unsigned long>(process), static_cast<unsigned long>(counter++),
                              static_cast<unsigned long>(attempt)})
        suffix.append(std::to_string(number)).append("-");
    std::filesystem::path name = path;
    name += suffix.append("tmp");
    return name;
}

#ifndef _WIN32
std::optional<FileError> WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                                      bool& exists) {
    // O_EXCL makes the open fail with EEXIST rather than open a file someone else made, so a name
    // in use is never written into.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Set before the return so that the caller can tell a taken name, which is worth another
    // attempt, from any other failure.
    exists = fd < 0 && errno == EEXIST;
    if (fd < 0) return FromErrno(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A short write continues from `written`, and EINTR repeats the call, until every byte is
        // out.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return FromErrno(error);
        }
        written += static_cast<std::size_t>(n);
    }
    // fsync comes before close so that the bytes are on the disk before the rename makes them the
    // file's content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) return FromErrno(errno);
    return std::nullopt;
}
#else
std::optional<FileError> WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                                      bool& exists) {
    // The existence test and the opening are separate steps; a name that exists is reported as
    // taken and not opened.
    exists = std::filesystem::exists(path);
    if (exists) return FileError{"the temporary file exists"};
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // The stream state after close covers a failed open, write or close alike; errno may be 0
    // here, and EIO stands in for it then.
    if (!file) return FromErrno(errno ? errno : EIO);
    return std::nullopt;
}
#endif

} // namespace

// Reads 64 KiB at a time. The loop body also runs for the last, partial block, where read fails at
// the end but gcount is above 0. The limit is checked after each append: with a limit of 100000, a
// 150000-byte file fails after the second block, at 131072 bytes.
std::variant<std::string, FileError> ReadWholeFile(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    // The stream does not always set errno, so a failed open with errno 0 is reported as a missing
    // file.
    if (!file) return FromErrno(errno ? errno : ENOENT);
    std::string bytes;
    char buffer[64 * 1024];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > limit) return FileError{"larger than " + std::to_string(limit) + " bytes", true};
    }
    // bad() tells a read error from the end of the file, which also leaves the stream failed.
    if (file.bad()) return FromErrno(errno ? errno : EIO);
    return bytes;
}

// Attempts 0 to 100 are made while names turn out to be taken. After any other failure the partly
// written temporary is ours, so it is removed. When the name was taken, the file belongs to
// someone else and is left alone.
std::optional<FileError> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary;
    for (unsigned attempt = 0;; ++attempt) {
        temporary = TemporaryName(path, attempt);
        bool exists = false;
        auto error = WriteNewFile(temporary, bytes, exists);
        if (!error) break;
        if (!exists || attempt >= 100) {
            std::error_code ignored;
            if (!exists) std::filesystem::remove(temporary, ignored);
            return error;
        }
    }
    std::error_code error;
    // The rename replaces the target in one step; if it fails, the target keeps its old content
    // and the temporary is removed.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return FileError{error.message()};
    }
    return std::nullopt;
}
