#include "io/recent_folders.h"

#include "io/file_access.h"
#include "io/program_paths.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(RecentFolders, TheKindIsTheFirstPatternsExtension) {
    const struct {
        const char* filter;
        const char* kind;
    } cases[] = {
        {"CSV 文件|*.csv;*.txt|所有文件|*.*", "csv"},
        {"PNG图片(*.png)|*.PNG", "png"},
        {"文本文档(pz.ini)|*.ini|所有文件|*.*", "ini"},
        {"所有文件|*.*", ""},
        {"没有模式", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileKind(c.filter), c.kind) << c.filter;
}

// A bare name starts in the kind's last folder while it exists; a path of its own, another kind or a folder
// gone since start where they say; the other sections of the parameter file stay as they were.
TEST(RecentFolders, ADialogStartsWhereItsKindWasLastUsed) {
    TempFolder temp;
    const auto ini = temp.path() / "pz.ini";
    ASSERT_FALSE(WriteFileAtomically(ini, "[2.1]\r\n1=60\r\n"));
    const auto pictures = temp.path() / Utf8Path("图片");
    std::filesystem::create_directories(pictures);

    EXPECT_EQ(StartPath(ini, "png", "图.png"), "图.png"); // nothing kept yet
    RememberFolder(ini, "png", PathText(pictures / Utf8Path("旧图.png")));
    EXPECT_EQ(StartPath(ini, "png", "图.png"), PathText(pictures / Utf8Path("图.png")));
    EXPECT_EQ(StartPath(ini, "png", PathText(temp.path() / Utf8Path("别处.png"))),
              PathText(temp.path() / Utf8Path("别处.png")));
    EXPECT_EQ(StartPath(ini, "png", "导出的方案/图.png"), "导出的方案/图.png");
    EXPECT_EQ(StartPath(ini, "csv", "数据.csv"), "数据.csv");
    EXPECT_NE(ReadWholeFile(ini, 1 << 20).bytes.find("[2.1]\r\n1=60"), std::string::npos);

    std::filesystem::remove_all(pictures);
    EXPECT_EQ(StartPath(ini, "png", "图.png"), "图.png");
    // Without a parameter file, a dialog starts where it was told.
    EXPECT_EQ(StartPath(temp.path() / Utf8Path("无此文件.ini"), "png", "图.png"), "图.png");
}

} // namespace
