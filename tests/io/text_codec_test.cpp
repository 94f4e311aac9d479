/*
 * Checks the text conversions between UTF-8, code page 936 read as GB18030, and UTF-16
 * little-endian, the LooksLikeCp936 shape test and UTF-8 paths. Each decoder returns a DecodedText
 * whose valid flag drops when any input could not be decoded, with U+FFFD (EF BF BD) put in its
 * place. Cases that need GB18030 are skipped where the system lacks it.
 */
#include "io/program_paths.h"
#include "io/text_codec.h"

#include <gtest/gtest.h>

namespace {

// Each pair must convert both ways unchanged, including characters outside code page 936 proper
// that only four-byte sequences carry, and the empty string.
TEST(TextCodec, Cp936IsGb18030BothWays) {
    if (!Gb18030Available()) GTEST_SKIP() << "no GB18030 (code page 54936) on this system, as under Wine";
    const struct {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"abc 1.5", "abc 1.5"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"参数已修改请重新计算",
         "\xB2\xCE\xCA\xFD\xD2\xD1\xD0\xDE\xB8\xC4\xC7\xEB\xD6\xD8\xD0\xC2\xBC\xC6\xCB\xE3"},
        {"€", "\xA2\xE3"},
        // Outside code page 936 proper: four-byte GB18030 sequences keep them.
        {"À", "\x81\x30\x86\x38"},
        {"\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"}, // U+1F600
        {"\xF0\xA0\x80\x80", "\x95\x32\x82\x36"}, // U+20000, CJK extension B
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToCp936(c.utf8), c.bytes);
        const DecodedText decoded = Cp936ToUtf8(c.bytes);
        EXPECT_TRUE(decoded.valid);
        EXPECT_EQ(decoded.utf8, c.utf8);
    }
}

// A lead byte followed by ASCII yields one replacement and keeps the ASCII byte: "\xD6\x0D" gives
// U+FFFD then CR. The cut-off four-byte case gives a replacement, the '0' as ASCII, then a
// replacement for the lone 0x87.
TEST(TextCodec, BytesThatAreNotTextBecomeReplacementCharacters) {
    const struct {
        const char* what;
        std::string bytes;
        const char* utf8;
    } cases[] = {
        {"cut-off double byte at the end", "a\xD6", "a\xEF\xBF\xBD"},
        {"lead byte before ASCII keeps the ASCII",
         "\xD6\x0D"
         "b",
         "\xEF\xBF\xBD\x0D"
         "b"},
        {"0xFF",
         "1\xFF"
         "2",
         "1\xEF\xBF\xBD"
         "2"},
        {"cut-off four-byte sequence", "\x81\x30\x87",
         "\xEF\xBF\xBD"
         "0\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText decoded = Cp936ToUtf8(c.bytes);
        EXPECT_FALSE(decoded.valid);
        EXPECT_EQ(decoded.utf8, c.utf8);
    }
}

// Lead bytes run 0x81 to 0xFE; a second byte runs 0x40 to 0xFE but not 0x7F, or is a digit that
// starts a four-byte form whose third byte must again be a lead byte. NUL fails, and empty input
// counts as text.
TEST(TextCodec, LooksLikeCp936ChecksTheShapeOfEachCharacter) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"ASCII up to DEL", "a~\x7F", true},
        {"double byte", "\xD6\xD0", true},
        {"lowest and highest second byte", "\x81\x40\xFE\xFE", true},
        {"four bytes", "\x81\x30\x86\x38", true},
        {"0x7F is no second byte", "\x81\x7F", false},
        {"below the second-byte range", "\x81\x3F", false},
        {"0xFF is no second byte", "\x81\xFF", false},
        {"0x80 is no lead byte", "\x80\x40", false},
        {"0xFF is no lead byte", "\xFF\x40", false},
        {"cut-off double byte", "a\xD6", false},
        {"cut-off four bytes", "\x81\x30\x86", false},
        {"four bytes with a bad third", "\x81\x30\x30\x38", false},
        {"NUL", "a\0b"s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LooksLikeCp936(c.bytes), c.text);
    }
}

TEST(TextCodec, InvalidUtf8IsWrittenAsReplacementCharacter) {
    // The overlong C0 AF yields one replacement per byte, two in all.
    EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le("a\xC0\xAF")).utf8, "a\xEF\xBF\xBD\xEF\xBF\xBD"); // overlong '/'
    // Code page 936 has no U+FFFD.
    if (!Gb18030Available()) GTEST_SKIP() << "no GB18030 (code page 54936) on this system, as under Wine";
    // FF is not UTF-8, so it is first written as U+FFFD, which only GB18030 can encode, and must
    // come back as U+FFFD.
    EXPECT_EQ(Cp936ToUtf8(Utf8ToCp936("a\xFF"
                                      "b"))
                  .utf8,
              "a\xEF\xBF\xBD"
              "b");
}

TEST(TextCodec, Utf16LittleEndianWithSurrogatePairs) {
    // The length is given because the bytes hold NULs: 'a', then 中 as 2D 4E, then U+1F600 as the
    // surrogate pair 3D D8 00 DE.
    const std::string bytes("a\0\x2D\x4E\x3D\xD8\x00\xDE", 8); // a, 中, U+1F600
    EXPECT_EQ(Utf8ToUtf16Le("a中\xF0\x9F\x98\x80"), bytes);
    const DecodedText decoded = Utf16LeToUtf8(bytes);
    EXPECT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.utf8, "a中\xF0\x9F\x98\x80");

    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"lone high surrogate", std::string("\x3D\xD8"
                                            "a\0",
                                            4)},
        {"lone low surrogate", std::string("\x00\xDE", 2)},
        {"half a unit", std::string("a\0b", 3)},
    };
    // Each damaged input must be marked invalid and hold at least one replacement character.
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        const DecodedText text = Utf16LeToUtf8(d.bytes);
        EXPECT_FALSE(text.valid);
        EXPECT_NE(text.utf8.find("\xEF\xBF\xBD"), std::string::npos);
    }
}

// The Chinese folder name must survive the trip to a path and back, and the path must still split
// at '/'.
TEST(TextCodec, PathsKeepChineseNames) {
    const std::string name = "/tmp/导出的方案/pz.ini";
    EXPECT_EQ(PathText(Utf8Path(name)), name);
    EXPECT_EQ(Utf8Path(name).filename(), "pz.ini");
}

} // namespace
