#include "io/file_access.h"

#include "io/program_paths.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <random>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

FileError Failure(const fs::path& path, std::string_view what, std::error_code code) {
    return {path, code, std::string(what) + "：" + code.message()};
}

std::error_code LastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// The few descriptor calls of the atomic write, named once for both platforms.
#ifdef _WIN32
int CreateNew(const fs::path& path) {
    return _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
int Flush(int fd) {
    return _commit(fd);
}
int Close(int fd) {
    return _close(fd);
}
#else
int CreateNew(const fs::path& path) {
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}
int Flush(int fd) {
    return ::fsync(fd);
}
int Close(int fd) {
    return ::close(fd);
}
#endif

// Creates a file with a fresh name beside `path`; returns its descriptor and name.
std::pair<int, fs::path> CreateTemporaryBeside(const fs::path& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = path;
        temporary += ".tmp" + std::to_string(random() % 1000000000);
        errno = 0;
        const int fd = CreateNew(temporary);
        if (fd >= 0 || errno != EEXIST) return {fd, temporary};
    }
    return {-1, {}};
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        errno = 0;
        const long written = WriteSome(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written == 0 ? std::make_error_code(std::errc::io_error) : LastError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace

std::string Describe(const FileError& error) {
    return PathText(error.path) + "\n" + error.reason;
}

FileBytes ReadWholeFile(const fs::path& path, std::uintmax_t limit) {
    const FileError tooLarge{path, std::make_error_code(std::errc::file_too_large),
                             "文件太大（超过 " + std::to_string(limit) + " 字节）"};
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (status.type() == fs::file_type::not_found)
        code = std::make_error_code(std::errc::no_such_file_or_directory);
    if (code) return {{}, Failure(path, "无法读取", code)};
    if (fs::is_directory(status))
        return {{}, Failure(path, "无法读取", std::make_error_code(std::errc::is_a_directory))};
    if (!fs::is_regular_file(status))
        return {{}, FileError{path, std::make_error_code(std::errc::invalid_argument), "不是普通文件"}};
    const std::uintmax_t size = fs::file_size(path, code);
    if (!code && size > limit) return {{}, tooLarge};

    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return {{}, Failure(path, "无法读取", LastError())};
    std::string bytes;
    bytes.reserve(code ? 0 : static_cast<std::size_t>(size) + 1);
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > limit) return {{}, tooLarge}; // it grew while being read
    }
    if (file.bad()) return {{}, Failure(path, "无法读取", LastError())};
    return {std::move(bytes), std::nullopt};
}

std::optional<FileError> WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    std::error_code code;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, code)) {
        fs::create_directory(folder, code);
        if (code) return Failure(path, "无法创建文件夹 " + PathText(folder), code);
    }

    const auto [fd, temporary] = CreateTemporaryBeside(path);
    if (fd < 0) return Failure(path, "无法在文件夹中写入", LastError());
    std::string_view failed = "无法写入";
    code = WriteAll(fd, bytes);
    if (!code && Flush(fd) != 0) code = LastError();
    if (Close(fd) != 0 && !code) code = LastError();
    if (!code) {
        // Keep the old file's permissions; a new file gets the usual ones.
        const fs::file_status old = fs::status(path, code);
        if (!code && fs::exists(old)) fs::permissions(temporary, old.permissions(), code);
        code.clear();
        fs::rename(temporary, path, code);
        if (!code) return std::nullopt;
        failed = "无法替换原文件";
    }
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Failure(path, failed, code);
}
