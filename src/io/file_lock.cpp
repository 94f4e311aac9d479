/*
 * Takes advisory locks on a lock file by trying a non-blocking lock every 10 ms until it succeeds,
 * a different error comes, or the patience runs out. Windows locks the first byte with LockFileEx;
 * other systems use flock on the whole file. A won lock is handed back inside a FileLock whose
 * destructor releases it. After a move, only the new object releases. An exclusive request creates
 * the lock file; a shared one opens only an existing file and otherwise returns the system's
 * error.
 */
#include "io/file_lock.h"

#include <cerrno>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(10);

} // namespace

#ifdef _WIN32

FileLock::Result FileLock::Acquire(const std::filesystem::path& lockFile, Mode mode,
                                   std::chrono::milliseconds patience) {
    // The sharing flags let every instance open the lock file at the same time; exclusion comes
    // from LockFileEx alone.
    const HANDLE handle =
        CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    mode == Mode::Exclusive ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {std::nullopt, std::error_code(static_cast<int>(GetLastError()), std::system_category())};
    // FAIL_IMMEDIATELY returns at once on a held lock, so that this loop does the waiting and can
    // keep to the deadline.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        OVERLAPPED start{};
        // Both modes lock the same byte, at offset 0 (the zeroed OVERLAPPED) and length 1, so
        // shared and exclusive holders conflict as intended.
        if (LockFileEx(handle, flags, 0, 1, 0, &start)) return {FileLock(handle), {}};
        const DWORD error = GetLastError();
        // Only a held lock is retried. Once the deadline has passed, it becomes
        // resource_unavailable_try_again, so callers can tell "busy" from "failed". With a
        // patience of 0, exactly one attempt is made.
        if (error != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
            CloseHandle(handle);
            return {std::nullopt, error == ERROR_LOCK_VIOLATION
                                      ? std::make_error_code(std::errc::resource_unavailable_try_again)
                                      : std::error_code(static_cast<int>(error), std::system_category())};
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

// Only the object that still holds the handle unlocks the byte and closes it.
FileLock::~FileLock() {
    if (!m_held) return;
    OVERLAPPED start{};
    UnlockFileEx(m_handle, 0, 1, 0, &start);
    CloseHandle(m_handle);
}

#else

FileLock::Result FileLock::Acquire(const std::filesystem::path& lockFile, Mode mode,
                                   std::chrono::milliseconds patience) {
    const int create = mode == Mode::Exclusive ? O_CREAT : 0;
    // O_NOFOLLOW refuses a lock file that is a symbolic link.
    const int fd = ::open(lockFile.c_str(), O_RDWR | create | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return {std::nullopt, std::error_code(errno, std::generic_category())};
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, operation) == 0) return {FileLock(fd), {}};
        const int error = errno;
        // An interrupted flock is retried like a held lock, within the same deadline.
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return {std::nullopt, error == EWOULDBLOCK
                                      ? std::make_error_code(std::errc::resource_unavailable_try_again)
                                      : std::error_code(error, std::generic_category())};
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

FileLock::~FileLock() {
    // Closing the descriptor releases the lock.
    if (m_held) ::close(m_handle);
}

#endif

// The source gives up m_held so that the lock is released once, by the destructor of the new
// object.
FileLock::FileLock(FileLock&& other) noexcept : m_handle(other.m_handle), m_held(other.m_held) {
    other.m_held = false;
}
