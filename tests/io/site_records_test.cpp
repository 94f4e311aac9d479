#include "io/site_records.h"
#include "io/text_codec.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteRecords, ReadsEncodingsSeparatorsAndAnOptionalHeader) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8, comma, header", "Q(kg),R(m),v(cm/s),f(Hz),备注\n8,10,6.5,25,一号测点\n27,20,3.1,,\n"},
        {"UTF-8 with BOM, tab, CR LF",
         "\xEF\xBB\xBFQ\tR\tv\tf\t备注\r\n8\t10\t6.5\t25\t一号测点\r\n27\t20\t3.1\r\n"},
        {"GBK, no header, a blank line", Utf8ToCp936("\n8,10,6.5,25,一号测点\n27,20,3.1\n")},
        {"quoted note, full-width digits", "Q,R,v,f,note\n８,10,6.5,25,\"一号测点\"\n\"27\",20,3.1,,\"\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsRead read = ParseRecords(c.bytes);
        ASSERT_EQ(read.error, "");
        ASSERT_EQ(read.records.size(), 2u);
        const SiteLaw::Record& first = read.records[0];
        EXPECT_EQ(first.line, 2);
        EXPECT_EQ(first.charge, 8);
        EXPECT_EQ(first.distance, 10);
        EXPECT_EQ(first.velocity, 6.5);
        EXPECT_EQ(first.frequency, 25);
        EXPECT_EQ(first.note, "一号测点");
        EXPECT_TRUE(first.included);
        EXPECT_EQ(read.records[1].line, 3);
        EXPECT_EQ(read.records[1].velocity, 3.1);
        EXPECT_FALSE(read.records[1].frequency);
    }
}

TEST(SiteRecords, ABadCellIsNamedByLineAndColumn) {
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"text in v", "Q,R,v\n8,10,6.5\n27,20,abc\n", "第3行第3列“abc”不是数字"},
        {"digits then text", "8,10,6.5\n27,20m,3.1\n", "第2行第2列“20m”不是数字"},
        {"an empty R is no 0", "8,,6.5\n", "第1行第2列“”不是数字"},
        {"a missing v", "8,10\n", "第1行第3列“”不是数字"},
        {"text in f", "8,10,6.5,高\n", "第1行第4列“高”不是数字"},
        {"a second header", "Q,R,v\nQ,R,v\n", "第2行第1列“Q”不是数字"},
        {"neither UTF-8 nor GBK", std::string("8,10,6.5\n\x80\xFF\n"), "文件不是UTF-8或GBK编码的文本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsRead read = ParseRecords(c.bytes);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.records.empty());
    }
}

TEST(SiteRecords, InvalidNumbersAreReadForTheModelToList) {
    const RecordsRead read = ParseRecords("8,10,0\n-1,10,2\n8,10,inf\n");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.records.size(), 3u);
    for (const SiteLaw::Record& r : read.records)
        EXPECT_TRUE(SiteLaw::Invalidity(r)) << r.line;
}

TEST(SiteRecords, SaveAndOpenKeepEveryRecordAsItWas) {
    std::vector<SiteLaw::Record> records = {
        {0.1 + 0.2, 12.5, 1.0 / 3, 33.3, "拱顶, \"北\"侧", true, 0},
        {8, 10, 0, std::nullopt, "", false, 0},
    };
    TempFolder folder;
    ASSERT_FALSE(WriteRecordsFile(folder / "记录.csv", records));
    const RecordsRead read = ReadRecordsFile(folder / "记录.csv");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.records.size(), 2u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const SiteLaw::Record& r = read.records[i];
        EXPECT_EQ(r.charge, records[i].charge);
        EXPECT_EQ(r.distance, records[i].distance);
        EXPECT_EQ(r.velocity, records[i].velocity);
        EXPECT_EQ(r.frequency, records[i].frequency);
        EXPECT_EQ(r.note, records[i].note);
        EXPECT_EQ(r.included, records[i].included);
        EXPECT_EQ(r.line, static_cast<int>(i) + 2);
    }
    EXPECT_NE(ReadRecordsFile(folder / "无此文件.csv").error, "");
}

} // namespace
