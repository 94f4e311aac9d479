#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

// An advisory lock on a file that stands for another one (pz.ini.lock for pz.ini), so that two program
// instances never interleave their read, change and rename of the same file. The lock file itself is
// left in place: removing it would let a third instance lock a fresh file while the first still holds
// the old one.
class FileLock;

// The lock file that stands for `file`: its name with ".lock" added, beside it.
inline std::filesystem::path LockFileOf(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
    lock += ".lock";
    return lock;
}

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Waits up to `patience` for the lock. Returns the held lock, or the reason there is none:
    // resource_unavailable_try_again when another holder kept it that long. Only an exclusive lock
    // creates the lock file, so that reading never leaves a file behind; without one nobody has
    // ever saved there.
    struct Result;
    static Result Acquire(const std::filesystem::path& lockFile, Mode mode,
                          std::chrono::milliseconds patience);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    ~FileLock();

private:
#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    explicit FileLock(Handle handle) : m_handle(handle) {}
    Handle m_handle;
    bool m_held = true;
};

struct FileLock::Result {
    std::optional<FileLock> lock;
    std::error_code error;
};
