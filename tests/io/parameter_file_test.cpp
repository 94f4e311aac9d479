/*
 * Tests the parameter file, which stores a set of edit fields and lists as one INI-style section.
 * SaveSection reads the controls through ParameterControls and writes keys numbered from 1 in the
 * order of the given key list. LoadSection reads the section back, writes every field and restores
 * every list's selection. Controls is a recording fake of ParameterControls, and ParameterFileTest
 * gives each test a temporary folder, a file path in a subfolder that does not exist yet, and two
 * fields around one list. Further tests cover damaged and huge files, random round trips, failed
 * saves that must leave the old file intact, locking between processes and saving through a
 * symbolic link.
 */
#include "io/file_lock.h"
#include "io/parameter_file.h"
#include "io/profile.h"
#include "io/text_codec.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <set>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace std::string_literals;

// Edit fields and lists that record what loading does to them.
class Controls : public ParameterControls {
public:
    // Field contents by name. text and write look the field up without checking, so every field a
    // test touches must be seeded first.
    std::map<std::string, std::string, std::less<>> texts;
    // Selected index per list. hasList reports a control as a list only if its name is here, so
    // any other key is treated as a field.
    std::map<std::string, int, std::less<>> selections;
    std::vector<std::string> writes;                  // fields written, in order
    // Only lists that loading touched appear here, so an empty map means no list was restored.
    std::map<std::string, int, std::less<>> restored; // the index each list was given

    std::string text(std::string_view field) const override { return texts.find(field)->second; }
    void write(std::string_view field, std::string text) override {
        writes.emplace_back(field);
        texts.find(field)->second = std::move(text);
    }
    bool hasList(std::string_view control) const override { return selections.contains(control); }
    int selection(std::string_view list) const override { return selections.find(list)->second; }
    void restoreSelection(std::string_view list, int index) override {
        restored[std::string(list)] = index;
        selections.find(list)->second = index;
    }
};

// Key order: field a is stored as key 1, the list as key 2 and field b as key 3.
const std::vector<std::string_view> kKeys = {"field a", "list", "field b"};

class ParameterFileTest : public testing::Test {
protected:
    TempFolder folder;
    // The mban folder does not exist until a save creates it.
    std::filesystem::path file = folder / "mban" / "pz.ini";
    Controls controls;

    void SetUp() override {
        // field b starts empty and the list has no selection, which a save stores as 2=-1.
        controls.texts = {{"field a", "1.5"}, {"field b", ""}};
        controls.selections = {{"list", -1}};
    }

    // The names in the program folder but the lock file, which saves keep for the next one.
    std::set<std::string> leftInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "mban"))
            if (entry.path().filename() != "pz.ini.lock") names.insert(entry.path().filename().string());
        return names;
    }
};

// The first save writes CR LF lines, the list's -1 and an empty key 3. The second save rewrites
// the same section with the new values, and field b's one Chinese character is stored as two
// bytes, not as UTF-8.
TEST_F(ParameterFileTest, SavingCreatesTheFolderAndStoresTextsAndIndexes) {
    ASSERT_FALSE(SaveSection(file, controls, "2.1", kKeys));
    EXPECT_EQ(ReadBytes(file), "[2.1]\r\n1=1.5\r\n2=-1\r\n3=\r\n");
    controls.selections["list"] = 11;
    controls.texts["field b"] = "中";
    ASSERT_FALSE(SaveSection(file, controls, "2.1", kKeys));
    EXPECT_EQ(ReadBytes(file), "[2.1]\r\n1=1.5\r\n2=11\r\n3=\xD6\xD0\r\n");
    EXPECT_EQ(leftInFolder(), std::set<std::string>{"pz.ini"}) << "no temporary left";
}

// The list's stored value is read leniently. A fraction is cut (2.7 gives 2), leading spaces and a
// plus sign are skipped, and trailing junk is ignored (+3x gives 3). A full-width digit counts as
// 3, and an empty or missing value gives 0.
TEST_F(ParameterFileTest, LoadingWritesEveryFieldInKeyOrderAndGivesListsTheStoredInteger) {
    const struct {
        const char* stored; // key 2, the list
        int index;
    } cases[] = {{"7", 7},     {"-5", -5}, {"-1", -1}, {"2.7", 2},
                 {"  +3x", 3}, {"３", 3},  {"", 0},    {nullptr, 0}};
    // The file is converted with Utf8ToCp936 to match what a save stores. Key 3 is never written,
    // so field b always loads from a missing key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        WriteBytes(folder / "pz.ini",
                   Utf8ToCp936("[2.1]\r\n1=1.5\r\n"s + (c.stored ? "2="s + c.stored + "\r\n" : "")));
        controls.writes.clear();
        const LoadResult result = LoadSection(folder / "pz.ini", controls, "2.1", kKeys);
        EXPECT_FALSE(result.error);
        EXPECT_FALSE(result.damaged);
        // The unchanged text and the missing key are written too.
        EXPECT_EQ(controls.writes, (std::vector<std::string>{"field a", "field b"}));
        EXPECT_EQ(controls.texts["field a"], "1.5");
        EXPECT_EQ(controls.texts["field b"], "");
        EXPECT_EQ(controls.restored["list"], c.index);
    }
}

// A missing path and a directory both fail to read. The error names the path with a non-empty
// reason, and no control is written or restored.
TEST_F(ParameterFileTest, AFileThatCannotBeReadLoadsNothing) {
    std::filesystem::create_directory(folder / "folder.ini");
    for (const std::filesystem::path& path : {folder / "missing.ini", folder / "folder.ini"}) {
        SCOPED_TRACE(path);
        const LoadResult result = LoadSection(path, controls, "2.1", kKeys);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->path, path);
        EXPECT_FALSE(result.error->reason.empty());
        EXPECT_TRUE(controls.writes.empty());
        EXPECT_TRUE(controls.restored.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.ini")) << "reading never creates the file";
}

// Invalid bytes before the section, in key 1 and in key 3 mark the file as damaged. The fields
// with bad bytes load as empty, the clean list value 3 is still restored, and loading leaves the
// file's bytes as they were.
TEST_F(ParameterFileTest, ADamagedFileLoadsWhatCanBeRead) {
    const std::string bytes = "\x00\xFF\x01garbage\r\n[2.1]\r\n1=4\xFF\r\n2=3\r\n3=ok\xD6"s;
    WriteBytes(folder / "pz.ini", bytes);
    const LoadResult result = LoadSection(folder / "pz.ini", controls, "2.1", kKeys);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(result.damaged);
    EXPECT_EQ(controls.texts["field a"], "");
    EXPECT_EQ(controls.restored["list"], 3);
    EXPECT_EQ(controls.texts["field b"], "");
    EXPECT_EQ(ReadBytes(folder / "pz.ini"), bytes);
}

// A line of 50 << 20 bytes follows a two-byte character. Both the whole text and the key after it
// must be read, so the reader cannot stop at a fixed line length.
TEST_F(ParameterFileTest, AHugeLineIsReadWhole) {
    const std::string huge(50u << 20, 'x');
    WriteBytes(folder / "pz.ini", "[2.1]\r\n1=\xD6\xD0" + huge + "\r\n2=4\r\n");
    const LoadResult result = LoadSection(folder / "pz.ini", controls, "2.1", kKeys);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(controls.texts["field a"] == "中" + huge);
    EXPECT_EQ(controls.restored["list"], 4);
}

// Random texts of every kind a field can hold, including what the format itself uses.
std::string RandomText(std::mt19937& random) {
    static const std::vector<std::string> pieces = {" ",
                                                    "\t",
                                                    "\"",
                                                    "'",
                                                    ";",
                                                    "=",
                                                    "[",
                                                    "]",
                                                    "#",
                                                    "\x1A",
                                                    "\v",
                                                    "\f",
                                                    "a",
                                                    "Z",
                                                    "0",
                                                    "9",
                                                    "-",
                                                    ".",
                                                    "e",
                                                    "中",
                                                    "文",
                                                    "値",
                                                    "　",
                                                    "１",
                                                    "～",
                                                    "€",
                                                    "é",
                                                    "\xF0\x9F\x98\x80",
                                                    "\xF0\xA0\x80\x80",
                                                    "\\"};
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    // About 3 texts in 100 are long, at 20000 plus a multiple of 1000 pieces, up to 49000; the
    // rest have 0 to 11 pieces.
    const std::size_t length = percent(random) < 3 ? 20000 + piece(random) * 1000 : percent(random) % 12;
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += pieces[piece(random)];
    return text;
}

TEST_F(ParameterFileTest, AnyTextComesBackIdenticalAndTheFileStaysReadable) {
    if (!Gb18030Available()) GTEST_SKIP() << "no GB18030 (code page 54936) on this system, as under Wine";
    std::mt19937 random(20240601);
    std::vector<std::string> names;
    std::vector<std::string_view> keys;
    for (int k = 0; k < 15; ++k)
        names.push_back("field " + std::to_string(k));
    for (const std::string& name : names)
        keys.push_back(name);
    // Two other sections stand before the tested one and must survive 200 saves of section 2.3
    // unchanged and in front of it.
    WriteBytes(folder / "pz.ini", "[2.1]\r\n1=a\r\n[2.4]\r\n1=0\r\n");
    for (int round = 0; round < 200; ++round) {
        Controls saved;
        for (const std::string& name : names)
            saved.texts[name] = RandomText(random);
        ASSERT_FALSE(SaveSection(folder / "pz.ini", saved, "2.3", keys));

        Controls loaded;
        for (const std::string& name : names)
            loaded.texts[name] = "before";
        ASSERT_FALSE(LoadSection(folder / "pz.ini", loaded, "2.3", keys).error);
        for (const std::string& name : names)
            ASSERT_EQ(loaded.texts[name], saved.texts[name]) << "round " << round << ", " << name;

        // Readable by the rules of the format: valid text, one line per item, the other sections intact.
        const std::string bytes = ReadBytes(folder / "pz.ini");
        const Profile profile(bytes);
        EXPECT_FALSE(profile.damaged());
        EXPECT_TRUE(bytes.starts_with("[2.1]\r\n1=a\r\n[2.4]\r\n1=0\r\n[2.3]\r\n1="));
        // Four lines of the first sections, the [2.3] header and one line for each of the 15 keys:
        // no value may add a line of its own.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4 + 1 + 15);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 4 + 1 + 15);
        EXPECT_EQ(profile.find("2.1", "1"), "a");
        EXPECT_EQ(profile.find("2.4", "1"), "0");
    }
}

// CR and LF each become one space, so the CR LF pair between a and b gives two spaces.
TEST_F(ParameterFileTest, LineBreaksInATextAreStoredAsSpaces) {
    controls.texts["field a"] = "a\r\nb\nc\rd";
    ASSERT_FALSE(SaveSection(file, controls, "2.1", kKeys));
    controls.texts["field a"] = "";
    ASSERT_FALSE(LoadSection(file, controls, "2.1", kKeys).error);
    EXPECT_EQ(controls.texts["field a"], "a  b c d");
}

// oldBytes holds a comment line and a foreign section, both of which a failed save must leave
// untouched.
class SaveFaultTest : public ParameterFileTest {
protected:
    const std::string oldBytes = ";mine\r\n[2.2]\r\n1=keep\r\n";

    // A failed save must name the given path with a reason, and Describe's message must include
    // the path.
    void expectFailureNaming(const std::optional<FileError>& error, const std::filesystem::path& path) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->path, path);
        EXPECT_FALSE(error->reason.empty());
        EXPECT_NE(Describe(*error).find(path.string()), std::string::npos);
    }
};

TEST_F(SaveFaultTest, AFolderThatCannotBeMadeIsReported) {
    // A regular file where the folder should be stops root as well as anybody.
    WriteBytes(folder / "mban", oldBytes);
    expectFailureNaming(SaveSection(file, controls, "2.1", kKeys), file);
    EXPECT_EQ(ReadBytes(folder / "mban"), oldBytes);
}

// A directory at the file's path makes the save fail without touching the directory or its
// content, and without leaving a temporary beside it.
TEST_F(SaveFaultTest, AFolderWhereTheFileShouldBeIsLeftAlone) {
    std::filesystem::create_directories(file);
    WriteBytes(file / "inside", oldBytes);
    expectFailureNaming(SaveSection(file, controls, "2.1", kKeys), file);
    EXPECT_EQ(ReadBytes(file / "inside"), oldBytes);
    EXPECT_EQ(leftInFolder(), std::set<std::string>{"pz.ini"});
}

// Windows has no file size limit to stand in for a full disk, nor fork.
#ifndef _WIN32
TEST_F(SaveFaultTest, AFullDiskLeavesTheOldFileAsItWasAndNoTemporary) {
    std::filesystem::create_directory(folder / "mban");
    WriteBytes(file, oldBytes);
    controls.texts["field a"] = std::string(4096, '7');
    // A file size limit makes writing fail like a full disk, for root too.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // 1024 bytes is well below the 4096 characters of field a, so writing the new file must fail.
    small.rlim_cur = 1024;
    // Exceeding the limit raises SIGXFSZ, which would end the process, so it is ignored while the
    // limit holds and the write fails instead. The limit and the handler are both restored before
    // any assertion could return early.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::optional<FileError> error = SaveSection(file, controls, "2.1", kKeys);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    expectFailureNaming(error, file);
    EXPECT_EQ(ReadBytes(file), oldBytes);
    EXPECT_EQ(leftInFolder(), std::set<std::string>{"pz.ini"});
}

// Two program instances saving their sections at once: each save reads, changes and renames the file,
// so without a lock one side's confirmed save would be undone by the other's rename.
TEST_F(ParameterFileTest, TwoProcessesSavingAtOnceKeepBothSections) {
    constexpr int kRounds = 200;
    // Each save rewrites only its own section with the round number; the loop stops and returns
    // false at the first error.
    const auto saveRounds = [&](const char* section) {
        for (int round = 1; round <= kRounds; ++round)
            if (WriteProfileSection(file, section, {{"1", std::to_string(round)}})) return false;
        return true;
    };
    ASSERT_FALSE(WriteProfileSection(file, "2.1", {{"1", "0"}}));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves with _exit, so the parent's exit handlers and gtest's teardown do not run
    // twice.
    if (child == 0) _exit(saveRounds("2.2") ? 0 : 1);
    const bool saved = saveRounds("2.1");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Profile profile = ReadProfile(file).profile;
    // Both sections hold the last round, so neither process's rename dropped the other's final
    // save.
    EXPECT_EQ(profile.find("2.1", "1"), std::to_string(kRounds));
    EXPECT_EQ(profile.find("2.2", "1"), std::to_string(kRounds));
}
#endif

// A shared lock held on the lock file blocks a save, which fails with the given reason and leaves
// the file unchanged, while a load still succeeds and restores the stored value.
TEST_F(ParameterFileTest, AFileLockedByAnotherProgramIsNotSavedAndSaysSo) {
    ASSERT_FALSE(SaveSection(file, controls, "2.1", kKeys));
    const std::string before = ReadBytes(file);
    const FileLock::Result held = FileLock::Acquire(LockFileOf(file), FileLock::Mode::Shared, {});
    ASSERT_TRUE(held.lock);
    controls.texts["field a"] = "2";
    const std::optional<FileError> error = SaveSection(file, controls, "2.1", kKeys);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "参数文件正被其他程序使用");
    EXPECT_EQ(ReadBytes(file), before);
    // Readers share the lock.
    EXPECT_FALSE(LoadSection(file, controls, "2.1", kKeys).error);
    EXPECT_EQ(controls.texts["field a"], "1.5");
}

// Links on Windows need a privilege that users lack.
#ifndef _WIN32
TEST_F(ParameterFileTest, ALinkedFileIsUpdatedThroughTheLink) {
    // The save must write the file the link points to, keeping the section already there, and must
    // leave the link itself a link.
    std::filesystem::create_directories(folder / "shared");
    WriteBytes(folder / "shared" / "pz.ini", "[2.2]\r\n1=theirs\r\n");
    std::filesystem::create_directory(folder / "mban");
    std::filesystem::create_symlink(folder / "shared" / "pz.ini", file);
    ASSERT_FALSE(SaveSection(file, controls, "2.1", kKeys));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadBytes(folder / "shared" / "pz.ini"),
              "[2.2]\r\n1=theirs\r\n[2.1]\r\n1=1.5\r\n2=-1\r\n3=\r\n");
}
#endif

// With only owner_read the file cannot be written. The save must fail with the read-only reason
// and leave the old bytes in place, rather than putting a new file over it.
TEST_F(SaveFaultTest, AReadOnlyFileIsNotOverwritten) {
    std::filesystem::create_directory(folder / "mban");
    WriteBytes(file, oldBytes);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    const std::optional<FileError> error = SaveSection(file, controls, "2.1", kKeys);
    ASSERT_TRUE(error);
    expectFailureNaming(error, file);
    EXPECT_EQ(error->reason, "文件只读");
    EXPECT_EQ(ReadBytes(file), oldBytes);
}

} // namespace
