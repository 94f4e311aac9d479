#include "io/file_access.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(FileAccess, ReplacesAWholeFileAndKeepsItsPermissions) {
    TempFolder folder;
    const auto file = folder / "pz.ini";
    WriteBytes(file, "old");
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_FALSE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
#ifndef _WIN32 // Windows keeps no permission bits, only a read-only flag
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
}

TEST(FileAccess, AFailedRenameLeavesNoTemporary) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "pz.ini" / "x");
    const std::optional<FileError> error = WriteFileAtomically(folder / "pz.ini", "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, folder / "pz.ini");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(FileAccess, OnlyTheLastFolderIsCreated) {
    TempFolder folder;
    EXPECT_TRUE(WriteFileAtomically(folder / "a" / "mban" / "pz.ini", "x"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    EXPECT_FALSE(WriteFileAtomically(folder / "mban" / "pz.ini", "x"));
    EXPECT_EQ(ReadBytes(folder / "mban" / "pz.ini"), "x");
}

TEST(FileAccess, RefusesWhatIsNoRegularFileOrTooLarge) {
    TempFolder folder;
    WriteBytes(folder / "big", std::string(11, 'x'));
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
    EXPECT_EQ(ReadWholeFile(folder / "big", 11).bytes, std::string(11, 'x'));
}

} // namespace
