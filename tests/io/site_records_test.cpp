/*
 * Checks ParseRecords, which turns the bytes of a monitoring table into SiteLaw::Record values or
 * a single Chinese error text, and the WriteRecordsFile/ReadRecordsFile pair that saves and
 * reopens records. The cases cover the accepted encodings, comma or tab separators, an optional
 * header, headers in any order and the three-component form of a velocity. Every failing case also
 * expects an empty record list, so one bad cell or header rejects the whole input rather than
 * dropping a row. Record line numbers count physical lines of the input, header and blank lines
 * included.
 */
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
        // The second row has an empty or missing fifth and fourth cell; this must give no
        // frequency and an empty note, not an error.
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
        // An absent frequency reads as an empty optional, never as 0.
        EXPECT_FALSE(read.records[1].frequency);
    }
}

// Rows and columns in the messages are 1-based, e.g. "27,20,abc" is the third line and "abc" its
// third cell, giving 第3行第3列. An empty or missing cell is reported as “”, and a header is
// recognised only on the first line, so a repeated one fails on its first cell.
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

// Columns are found by their header text, not their place. With three components, velocity is the
// largest and frequency the one paired with it: 1.2, 0.8, 2.1 gives 2.1 with 垂直频率 18, and Vx, Vy,
// Vz of 3, 0.8, 2.1 gives 3 with fx 12. A row with v and blank components uses v.
TEST(SiteRecords, HeadersAreMappedInAnyOrder) {
    const struct {
        const char* name;
        std::string bytes;
        double q, r, v;
        std::optional<double> f;
        bool included;
    } cases[] = {
        {"Chinese, shuffled", "备注,振速(cm/s),爆心距（m）,药量(kg),频率(Hz)\n一号,6.5,10,8,25\n", 8, 10, 6.5,
         25, true},
        {"English, upper case", "PPV,Q,R,F\n6.5,8,10,\n", 8, 10, 6.5, std::nullopt, true},
        {"our own, excluded",
         "Q(kg),R(m),v(cm/s),f(Hz),备注,参与回归,剔除原因\n8,10,6.5,25,一号,否,仪器松动\n", 8, 10, 6.5, 25,
         false},
        // A blank 参与回归 cell is no "否".
        {"blank included cell", "Q,R,v,f,备注,参与回归\n8,10,6.5,25,一号,\n", 8, 10, 6.5, 25, true},
        {"blank included cell, no header", "\n8,10,6.5,25,一号,\n", 8, 10, 6.5, 25, true},
        {"components in Chinese",
         "药量,距离,径向,径向频率,切向,切向频率,垂直,垂直频率\n8,10,1.2,40,0.8,25,2.1,18\n", 8, 10, 2.1, 18,
         true},
        {"components X Y Z", "Q,R,Vx,Vy,Vz,fx,fy,fz\n8,10,3,0.8,2.1,12,25,18\n", 8, 10, 3, 12, true},
        {"v or components by row", "Q,R,v,f,径向,切向,垂直\n8,10,6.5,25,,,\n", 8, 10, 6.5, 25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsRead read = ParseRecords(c.bytes);
        ASSERT_EQ(read.error, "");
        ASSERT_EQ(read.records.size(), 1u);
        const SiteLaw::Record& r = read.records[0];
        EXPECT_EQ(r.line, 2);
        EXPECT_EQ(r.charge, c.q);
        EXPECT_EQ(r.distance, c.r);
        EXPECT_EQ(r.velocity, c.v);
        EXPECT_EQ(r.frequency, c.f);
        // Only a 参与回归 cell of 否 excludes a record, and only then is the 剔除原因 cell expected back.
        EXPECT_EQ(r.included, c.included);
        EXPECT_EQ(r.exclusionReason, c.included ? "" : "仪器松动");
    }
}

// Header problems are caught before any row; the last three cases pass the header check and fail
// on a row, naming the line.
TEST(SiteRecords, AHeaderThatCannotBeMappedIsNamed) {
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"an unknown column", "Q,R,v,合速度\n8,10,6.5,7\n",
         "表头第4列“合速度”无法识别（可用：药量/Q、距离/爆心距/R、振速/PPV/v、频率/f、径向/切向/垂直或X/Y/"
         "Z、备注、参与回归、"
         "剔除原因）"},
        {"a column twice", "Q,R,v,振速\n8,10,6.5,7\n", "表头第4列“振速”与第3列重复"},
        {"no distance", "药量,振速\n8,6.5\n", "表头缺少距离R（爆心距）列"},
        {"no velocity", "药量,距离,频率\n8,10,20\n", "表头缺少振速v列（或径向、切向、垂直三个分量列）"},
        {"two components", "Q,R,X,Y\n8,10,1,2\n", "表头须同时给出径向、切向、垂直三个分量列"},
        {"a row with one component", "Q,R,X,Y,Z\n8,10,1,,\n", "第2行的径向、切向、垂直三个分量须同时给出"},
        {"a row with no v", "Q,R,X,Y,Z\n8,10,,,\n", "第2行缺少振速v"},
        {"text in a component", "Q,R,X,Y,Z\n8,10,1,二,3\n", "第2行第4列“二”不是数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsRead read = ParseRecords(c.bytes);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.records.empty());
    }
}

// Exactly kMostRecords rows are accepted; one more, even after a blank line, rejects the whole
// input with the message below and no records.
TEST(SiteRecords, AnAnalysisTakesAtMostAHundredThousandRecords) {
    std::string bytes = "Q,R,v\n";
    for (std::size_t i = 0; i < kMostRecords; ++i)
        bytes += "8,10,6.5\n";
    EXPECT_EQ(ParseRecords(bytes).records.size(), kMostRecords);
    bytes += "\n8,10,6.5\n";
    const RecordsRead read = ParseRecords(bytes);
    EXPECT_EQ(read.error, "监测数据超过100000组，请分批分析");
    EXPECT_TRUE(read.records.empty());
}

// Zero velocity, negative charge and "inf" parse without error; flagging them is left to
// SiteLaw::Invalidity, which must mark each of the three.
TEST(SiteRecords, InvalidNumbersAreReadForTheModelToList) {
    const RecordsRead read = ParseRecords("8,10,0\n-1,10,2\n8,10,inf\n");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.records.size(), 3u);
    for (const SiteLaw::Record& r : read.records)
        EXPECT_TRUE(SiteLaw::Invalidity(r)) << r.line;
}

// 0.1 + 0.2 and 1.0 / 3 need every digit written to compare equal after reopening, and the notes
// and reason hold commas and quotes that the file's quoting must survive.
TEST(SiteRecords, SaveAndOpenKeepEveryRecordAsItWas) {
    // Aggregate order as read back below: charge, distance, velocity, frequency, note, included,
    // line, components, exclusion reason; the third record has one component with no frequency.
    std::vector<SiteLaw::Record> records = {
        {0.1 + 0.2, 12.5, 1.0 / 3, 33.3, "拱顶, \"北\"侧", true, 0, std::nullopt, ""},
        {8, 10, 0, std::nullopt, "", false, 0, std::nullopt, "仪器松动，\"重测\""},
        {27, 20, 2.1, 18, "三分量", true, 0, {{{{1.2, 40}, {0.8, std::nullopt}, {2.1, 18}}}}, ""},
    };
    TempFolder folder;
    // A false result means the write succeeded.
    ASSERT_FALSE(WriteRecordsFile(folder / "记录.csv", records));
    const RecordsRead read = ReadRecordsFile(folder / "记录.csv");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.records.size(), 3u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const SiteLaw::Record& r = read.records[i];
        EXPECT_EQ(r.charge, records[i].charge);
        EXPECT_EQ(r.distance, records[i].distance);
        EXPECT_EQ(r.velocity, records[i].velocity);
        EXPECT_EQ(r.frequency, records[i].frequency);
        EXPECT_EQ(r.note, records[i].note);
        EXPECT_EQ(r.included, records[i].included);
        EXPECT_EQ(r.exclusionReason, records[i].exclusionReason);
        ASSERT_EQ(r.components.has_value(), records[i].components.has_value());
        for (std::size_t a = 0; r.components && a < 3; ++a) {
            EXPECT_EQ((*r.components)[a].velocity, (*records[i].components)[a].velocity);
            EXPECT_EQ((*r.components)[a].frequency, (*records[i].components)[a].frequency);
        }
        EXPECT_EQ(r.line, static_cast<int>(i) + 2);
    }
    // A path that does not exist gives an error text rather than throwing.
    EXPECT_NE(ReadRecordsFile(folder / "无此文件.csv").error, "");
}

} // namespace
