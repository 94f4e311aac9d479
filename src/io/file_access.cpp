#include "io/file_access.h"

#include "io/program_paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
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

// The few descriptor calls of reading and of the atomic write, named once for both platforms.
#ifdef _WIN32
using Stat = struct _stat64;
int OpenForReading(const fs::path& path) {
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
}
int StatOf(int fd, Stat& stat) {
    return _fstat64(fd, &stat);
}
bool IsRegular(const Stat& stat) {
    return (stat.st_mode & _S_IFMT) == _S_IFREG;
}
int BlockAgain(int) {
    return 0;
}
long ReadSome(int fd, char* data, std::size_t size) {
    return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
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
bool WritableByUs(const fs::path&) {
    return true; // the read-only attribute shows in the permissions
}
#else
using Stat = struct stat;
// Non-blocking, so that a pipe put in the file's place cannot hang the open; what it is, is then asked
// of the open descriptor, not of the name, which may have changed in between.
int OpenForReading(const fs::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}
int StatOf(int fd, Stat& stat) {
    return ::fstat(fd, &stat);
}
bool IsRegular(const Stat& stat) {
    return S_ISREG(stat.st_mode);
}
int BlockAgain(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags < 0 ? flags : ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}
long ReadSome(int fd, char* data, std::size_t size) {
    return ::read(fd, data, size);
}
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
bool WritableByUs(const fs::path& path) {
    return ::access(path.c_str(), W_OK) == 0 || errno != EACCES;
}
#endif

constexpr std::string_view kTemporaryMark = ".tmp";

// Temporary files of saves that were killed half-way: `name`.tmp followed by digits, as made below, and
// older than a minute, so that a save running right now in another instance keeps its own.
void RemoveStaleTemporaries(const fs::path& path) {
    const std::string prefix = PathText(path.filename()) + std::string(kTemporaryMark);
    const auto oldest = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code code;
    for (fs::directory_iterator it(FolderOf(path), code), end; !code && it != end; it.increment(code)) {
        const std::string name = PathText(it->path().filename());
        if (!name.starts_with(prefix) || name.size() == prefix.size() ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code ignored;
        if (it->symlink_status(ignored).type() == fs::file_type::regular &&
            fs::last_write_time(it->path(), ignored) < oldest)
            fs::remove(it->path(), ignored);
    }
}

// What a path holds when that is not a regular file, for the reason in a message.
std::string_view KindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "是一个文件夹";
    case fs::file_type::fifo:
        return "是一个管道";
    case fs::file_type::character:
    case fs::file_type::block:
        return "是一个设备";
    default:
        return "不是普通文件";
    }
}

// Creates a file with a fresh name beside `path`; returns its descriptor and name.
std::pair<int, fs::path> CreateTemporaryBeside(const fs::path& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = path;
        temporary += std::string(kTemporaryMark) + std::to_string(random() % 1000000000);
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
    return error.reason + "\n" + PathText(error.path);
}

FileBytes ReadWholeFile(const fs::path& path, std::uintmax_t limit) {
    errno = 0;
    const int fd = OpenForReading(path);
    if (fd < 0) return {{}, Failure(path, "无法读取", LastError())};
    const auto fail = [&](FileError error) {
        Close(fd);
        return FileBytes{{}, std::move(error)};
    };
    Stat stat{};
    if (StatOf(fd, stat) != 0) return fail(Failure(path, "无法读取", LastError()));
    if (!IsRegular(stat)) {
        std::error_code ignored;
        const fs::file_type type = fs::status(path, ignored).type();
        return fail({path,
                     std::make_error_code(type == fs::file_type::directory ? std::errc::is_a_directory
                                                                           : std::errc::invalid_argument),
                     "无法读取：" + std::string(KindOf(type))});
    }
    const FileError tooLarge{path, std::make_error_code(std::errc::file_too_large),
                             "文件太大（超过 " + std::to_string(limit) + " 字节）"};
    const auto size = static_cast<std::uintmax_t>(stat.st_size);
    if (size > limit) return fail(tooLarge);
    if (BlockAgain(fd) != 0) return fail(Failure(path, "无法读取", LastError()));

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    char buffer[65536];
    for (;;) {
        errno = 0;
        const long got = ReadSome(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(Failure(path, "无法读取", LastError()));
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > limit) return fail(tooLarge); // it grew while being read
    }
    Close(fd);
    return {std::move(bytes), std::nullopt};
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

fs::path ResolveLinks(const fs::path& path) {
    fs::path target = path;
    // A loop of links ends here too; the write then fails on it with the system's reason.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(target, code))) break;
        const fs::path next = fs::read_symlink(target, code);
        if (code) break;
        target = next.is_absolute() ? next : FolderOf(target) / next;
    }
    return target;
}

std::optional<FileError> CreateFolderFor(const fs::path& path) {
    std::error_code code;
    const fs::path folder = FolderOf(path);
    if (fs::is_directory(folder, code)) return std::nullopt;
    fs::create_directory(folder, code);
    if (code) return Failure(path, "无法创建文件夹 " + PathText(folder), code);
    return std::nullopt;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code code;
    return fs::equivalent(a, b, code) && !code;
}

std::optional<FileError> RefuseInputAsOutput(const fs::path& output, const std::vector<fs::path>& inputs) {
    for (const fs::path& input : inputs)
        if (SameFile(output, input))
            return FileError{output, std::make_error_code(std::errc::file_exists),
                             "输出文件与输入文件相同：" + PathText(input)};
    return std::nullopt;
}

std::optional<FileError> WriteFileAtomically(const fs::path& given, std::string_view bytes) {
    if (auto error = CreateFolderFor(given)) return error;
    // Through a link the file it points to is replaced, and the link stays.
    const fs::path path = ResolveLinks(given);
    std::error_code code;
    const fs::file_status existing = fs::status(path, code);
    // A loop of links has no file at its end to replace: writing would put a file in place of a link.
    if (code == std::errc::too_many_symbolic_link_levels) return Failure(given, "无法写入", code);
    if (fs::exists(existing)) {
        if (!fs::is_regular_file(existing))
            return FileError{given, std::make_error_code(std::errc::invalid_argument),
                             "无法替换：" + std::string(KindOf(existing.type()))};
        constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((existing.permissions() & kWrite) == fs::perms::none || !WritableByUs(path))
            return FileError{given, std::make_error_code(std::errc::permission_denied), "文件只读"};
    }
    RemoveStaleTemporaries(path);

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
