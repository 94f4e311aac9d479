/*
 * Keeps a user's table as a CSV file in the program's mban folder. Reading takes a shared lock,
 * reads the file up to a size cap and turns each CSV line into a row of cells. Writing takes an
 * exclusive lock and builds UTF-8 text with a byte-order mark, one comma-separated line per row
 * ending in CRLF, which is then replaced atomically while the lock is held. Both first resolve
 * symbolic links, so that every spelling of the path locks the same lock file, the one beside the
 * real file.
 */
#include "io/kept_table.h"

#include "io/csv_text.h"
#include "io/file_lock.h"

#include <chrono>

namespace {
// Saves hold the lock for one rename; waiting longer means something is wrong.
constexpr auto kLockPatience = std::chrono::seconds(3);
// 256 << 20 is 268435456 bytes, 256 MiB.
constexpr std::uintmax_t kLargest = 256u << 20;
} // namespace

std::filesystem::path KeptTablePath(const std::filesystem::path& programDir, const std::string& name) {
    return programDir / "mban" / name;
}

KeptTable ReadKeptTable(const std::filesystem::path& path) {
    const std::filesystem::path target = ResolveLinks(path);
    const FileLock::Result locked =
        FileLock::Acquire(LockFileOf(target), FileLock::Mode::Shared, kLockPatience);
    // Only a timeout stops the read. Any other lock failure, such as no lock file because nobody
    // has saved yet, goes on to read without a lock.
    if (locked.error == std::errc::resource_unavailable_try_again)
        return {{}, FileError{path, locked.error, "文件正被其他程序使用"}};
    FileBytes file = ReadWholeFile(target, kLargest);
    if (file.error) return {{}, std::move(file.error)};
    CsvText csv = ReadCsvText(file.bytes);
    if (!csv.error.empty())
        return {{}, FileError{path, std::make_error_code(std::errc::illegal_byte_sequence), csv.error}};
    KeptTable table;
    for (CsvLine& line : csv.lines)
        table.rows.push_back(std::move(line.cells));
    return table;
}

std::optional<FileError> WriteKeptTable(const std::filesystem::path& path, const TableCells& rows) {
    const std::filesystem::path target = ResolveLinks(path);
    // The folder has to exist before the exclusive lock, because that lock creates its file in the
    // same folder.
    if (auto error = CreateFolderFor(target)) return error;
    const FileLock::Result locked =
        FileLock::Acquire(LockFileOf(target), FileLock::Mode::Exclusive, kLockPatience);
    // `locked` holds the lock until the function returns, so it spans the whole atomic write.
    if (locked.error) return FileError{path, locked.error, "文件正被其他程序使用或无法写入"};
    std::string bytes(kUtf8Bom);
    for (const std::vector<std::string>& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) bytes += ',';
            // Each cell is quoted as CsvCell requires; rows keep their own lengths, so lines may
            // have different numbers of cells.
            bytes += CsvCell(row[i]);
        }
        bytes += "\r\n";
    }
    return WriteFileAtomically(target, bytes);
}
