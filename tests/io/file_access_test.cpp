/*
 * Checks the file helpers that replace a file through a temporary and a rename, read a whole file
 * under a size limit, and refuse an output that names an input. Each test works inside its own
 * TempFolder, and the POSIX-only tests build pipes, device nodes and symbolic links there.
 * WriteFileAtomically and RefuseInputAsOutput return an empty optional on success and a FileError
 * otherwise. ReadWholeFile returns FileBytes whose error is set and whose bytes are empty on
 * refusal. Several tests count the folder's entries afterwards to prove that no temporary was left
 * behind.
 */
#include "io/file_access.h"
#include "io/program_paths.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

TEST(FileAccess, ReplacesAWholeFileAndKeepsItsPermissions) {
    TempFolder folder;
    const auto file = folder / "pz.ini";
    WriteBytes(file, "old");
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // An empty optional means success, so ASSERT_FALSE checks that the write went through.
    ASSERT_FALSE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
#ifndef _WIN32 // Windows keeps no permission bits, only a read-only flag
    // The owner-only mode set above must survive the replacement, so the new file takes the old
    // one's permission bits rather than those a fresh file would get.
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
}

TEST(FileAccess, AFailedRenameLeavesNoTemporary) {
    TempFolder folder;
    // A non-empty folder in the file's place makes the final rename fail after the temporary was
    // already written.
    std::filesystem::create_directories(folder / "pz.ini" / "x");
    const std::optional<FileError> error = WriteFileAtomically(folder / "pz.ini", "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, folder / "pz.ini");
    // Only the pz.ini folder may remain: a count of 1 shows the temporary was removed after the
    // failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(FileAccess, OnlyTheLastFolderIsCreated) {
    TempFolder folder;
    // Neither a nor mban exists, so this write must fail; a set optional is an error.
    EXPECT_TRUE(WriteFileAtomically(folder / "a" / "mban" / "pz.ini", "x"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    // Here the parent folder exists, so mban is made and the write succeeds.
    EXPECT_FALSE(WriteFileAtomically(folder / "mban" / "pz.ini", "x"));
    EXPECT_EQ(ReadBytes(folder / "mban" / "pz.ini"), "x");
}

TEST(FileAccess, RefusesWhatIsNoRegularFileOrTooLarge) {
    TempFolder folder;
    // Eleven bytes, one over the limit of 10 used below.
    WriteBytes(folder / "big", std::string(11, 'x'));
    // A folder, a device, a missing path and an oversized file: each must be refused and reported
    // with the path it was given.
    for (const std::filesystem::path& path :
         {folder.path(), std::filesystem::path("/dev/zero"), folder / "none", folder / "big"}) {
        SCOPED_TRACE(path);
        const FileBytes file = ReadWholeFile(path, 10);
        ASSERT_TRUE(file.error);
        EXPECT_EQ(file.error->path, path);
        EXPECT_TRUE(file.bytes.empty());
    }
    EXPECT_EQ(ReadWholeFile(folder / "none", 10).error->code, std::errc::no_such_file_or_directory);
    EXPECT_EQ(ReadWholeFile(folder / "big", 10).error->code, std::errc::file_too_large);
    // The limit is inclusive: eleven bytes pass with a limit of 11.
    EXPECT_EQ(ReadWholeFile(folder / "big", 11).bytes, std::string(11, 'x'));
}

// Device nodes and links as on POSIX systems (links on Windows need a privilege users lack).
#ifndef _WIN32
TEST(FileAccess, RefusesToReplaceWhatIsNoRegularFileOrReadOnly) {
    TempFolder folder;
    namespace fs = std::filesystem;
    // A named pipe in place of the file, which a plain open for writing would block on.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0666), 0);
    // A device node of its own, so that a fault replaces nothing outside the test folder.
    const bool device = ::mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_directory(folder / "folder");
    WriteBytes(folder / "read-only", "old");
    // Owner and group may only read, so the replacement must be refused even though the folder
    // itself is writable.
    fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::group_read);
    // Each case names the entry, the type it must still have afterwards, and a word that the
    // Chinese reason must contain.
    const struct {
        const char* name;
        fs::file_type type;
        const char* reason;
    } cases[] = {
        {"fifo", fs::file_type::fifo, "管道"},
        {"device", fs::file_type::character, "设备"},
        {"folder", fs::file_type::directory, "文件夹"},
        {"read-only", fs::file_type::regular, "文件只读"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.type == fs::file_type::character && !device) continue; // no right to make one here
        const std::optional<FileError> error = WriteFileAtomically(folder / c.name, "new");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->path, folder / c.name);
        EXPECT_NE(error->reason.find(c.reason), std::string::npos) << error->reason;
        // symlink_status looks at the entry itself, so this proves nothing was renamed over it.
        EXPECT_EQ(fs::symlink_status(folder / c.name).type(), c.type);
    }
    // The refused write left the read-only file's bytes untouched.
    EXPECT_EQ(ReadBytes(folder / "read-only"), "old");
}

TEST(FileAccess, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    WriteBytes(folder / "real" / "pz.ini", "old");
    std::filesystem::create_directory(folder / "mban");
    // A relative link, resolved from the mban folder to the file in real.
    std::filesystem::create_symlink("../real/pz.ini", folder / "mban" / "pz.ini");
    ASSERT_FALSE(WriteFileAtomically(folder / "mban" / "pz.ini", "new"));
    // The link stays a link; only the file it resolves to gets the new bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "mban" / "pz.ini"));
    EXPECT_EQ(ReadBytes(folder / "real" / "pz.ini"), "new");
}

#endif

// Also beside a bare file name, whose folder is the current one.
TEST(FileAccess, RemovesOnlyItsOwnTemporariesOnceTheyAreAMinuteOld) {
    // Each case is a leftover's name, how many seconds old its time stamp is made, and whether the
    // write is expected to delete it. Only the target's full name plus .tmp plus digits and
    // nothing more counts, and only once at least a minute old. So tmp42 (0 s) and tmp43 (30 s)
    // stay and the 120-second tmp123456789 goes. tmp12x, a bare .tmp, tmp7.bak and temporaries of
    // other.ini or apz.ini stay at any age.
    const struct {
        const char* name;
        int ageSeconds;
        bool removed;
    } cases[] = {
        {"pz.ini.tmp123456789", 120, true}, {"pz.ini.tmp42", 0, false},   {"pz.ini.tmp43", 30, false},
        {"pz.ini.tmp12x", 120, false},      {"pz.ini.tmp", 120, false},   {"pz.ini.tmp7.bak", 120, false},
        {"other.ini.tmp1", 120, false},     {"apz.ini.tmp1", 120, false},
    };
    // The working directory is saved so the bare-name pass can enter the temporary folder and
    // leave it again.
    const std::filesystem::path before = std::filesystem::current_path();
    for (const bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "bare file name" : "full path");
        TempFolder folder;
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const auto& c : cases) {
            WriteBytes(folder / c.name, "left by a killed save");
            // Back-dating every time stamp from one now keeps the ages exact relative to each
            // other and to the write that follows.
            std::filesystem::last_write_time(folder / c.name, now - std::chrono::seconds(c.ageSeconds));
        }
        // With a bare name the folder of pz.ini is the current one, so the cleanup must look there
        // and not in an empty parent path.
        if (bare) std::filesystem::current_path(folder.path());
        const auto error =
            WriteFileAtomically(bare ? std::filesystem::path("pz.ini") : folder / "pz.ini", "new");
        // Restored before any assertion, because a failed ASSERT returns at once and would leave
        // the process inside a folder that TempFolder is about to remove.
        std::filesystem::current_path(before);
        ASSERT_FALSE(error);
        EXPECT_EQ(ReadBytes(folder / "pz.ini"), "new");
        for (const auto& c : cases)
            EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
    }
}

#ifndef _WIN32
// A loop has no file at its end: writing must fail with the system's reason and leave every link, also those
// the user never named.
TEST(FileAccess, ALoopOfLinksIsRefusedAndLeftAsItWas) {
    namespace fs = std::filesystem;
    // Loops of one, two and three links.
    for (const std::vector<const char*>& loop :
         {std::vector<const char*>{"a"}, {"a", "b"}, {"a", "b", "c"}}) {
        SCOPED_TRACE(loop.size());
        TempFolder folder;
        for (std::size_t i = 0; i < loop.size(); ++i)
            fs::create_symlink(loop[(i + 1) % loop.size()], folder / loop[i]);
        const std::optional<FileError> error = WriteFileAtomically(folder / "a", "new");
        ASSERT_TRUE(error);
        // The system's too-many-links error is passed on, not replaced by one of the helper's own.
        EXPECT_EQ(error->code, std::errc::too_many_symbolic_link_levels);
        EXPECT_EQ(error->path, folder / "a");
        for (const char* link : loop)
            EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        // As many entries as links: no temporary was left and no link was replaced by a file.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), static_cast<long>(loop.size()));
    }
}

// Links, hard links and other spellings name the same file; a missing file is nobody's.
TEST(FileAccess, AnOutputThatIsAnInputIsRefusedByIdentity) {
    namespace fs = std::filesystem;
    TempFolder folder;
    // other.csv has the same bytes as data.csv, so a refusal there would mean contents were
    // compared instead of identity.
    WriteBytes(folder / "data.csv", "1,2,3");
    WriteBytes(folder / "other.csv", "1,2,3");
    fs::create_symlink("data.csv", folder / "link.csv");
    fs::create_hard_link(folder / "data.csv", folder / "hard.csv");
    const struct {
        fs::path output;
        bool refused;
    } cases[] = {
        {folder / "data.csv", true},       {folder / "link.csv", true},   {folder / "hard.csv", true},
        {folder / "." / "data.csv", true}, {folder / "other.csv", false}, {folder / "new.csv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // none.ini does not exist and so matches no output; data.csv is the input that every
        // refused case resolves to.
        const auto refused = RefuseInputAsOutput(c.output, {folder / "none.ini", folder / "data.csv"});
        ASSERT_EQ(refused.has_value(), c.refused);
        if (refused) {
            // The reason names the input as it was given, not the output's spelling of it.
            EXPECT_EQ(refused->reason, "输出文件与输入文件相同：" + PathText(folder / "data.csv"));
        }
    }
}
#endif

#ifndef _WIN32 // no named pipes in the file system
TEST(FileAccess, ReadsNoPipeEvenWhenItHasNoWriter) {
    // A pipe put in the file's place would block a plain open until somebody writes to it.
    TempFolder folder;
    // The pipe gets no writer, so an open that waited for one would hang this test instead of
    // failing it.
    ASSERT_EQ(::mkfifo((folder / "pz.ini").c_str(), 0666), 0);
    const FileBytes file = ReadWholeFile(folder / "pz.ini", 100);
    ASSERT_TRUE(file.error);
    // The reason must mention the pipe.
    EXPECT_NE(file.error->reason.find("管道"), std::string::npos) << file.error->reason;
}
#endif

} // namespace
