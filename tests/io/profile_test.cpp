/*
 * Pins down how Profile reads and writes sectioned key=value parameter text. The reading table
 * follows the Windows profile lookup rules, and the writing table checks that write changes only
 * the lines it targets and that find returns what was written. Each row builds a fresh Profile
 * from raw bytes, so encoding detection is exercised together with parsing: byte-order marks,
 * UTF-16 LE, and code page 936 as the plain-byte case. Damaged bytes are checked to stay confined
 * to the value they sit in, with damaged() reporting that they were seen.
 */
#include "io/profile.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::string_literals;

// A UTF-16 LE file with its byte-order mark.
std::string Utf16File(std::string_view text) {
    // The mark is added as raw bytes in front of the converted text, so the whole string is a
    // UTF-16 LE file whose first two bytes let Profile recognise the encoding.
    return "\xFF\xFE" + Utf8ToUtf16Le(text);
}

TEST(ProfileReading, FollowsTheWindowsRules) {
    // Each row gives the raw file, the names to look up and the expected result. std::nullopt
    // means find must report the key as absent, which is a different result from an empty value.
    const struct {
        const char* what;
        std::string file;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"CR line ends", "[2.1]\r1=abc\r", "2.1", "1", "abc"},
        {"LF line ends", "[2.1]\n1=abc\n", "2.1", "1", "abc"},
        {"trimmed name, key and value", Utf8ToCp936("  [ 2.1 ] \r\n \t1 \t=  \t中文 值 \t\r\n"), "2.1", "1",
         "中文 值"},
        {"outer quotes removed after trimming", "[2.1]\r\n1=  \"  a  \"  \r\n", "2.1", "1", "  a  "},
        {"unmatched quotes stay", "[2.1]\r\n1='a\"\r\n", "2.1", "1", "'a\""},
        {"only one pair of quotes removed", "[2.1]\r\n1=\"\"b\"\"\r\n", "2.1", "1", "\"b\""},
        {"a single quote stays", "[2.1]\r\n1=\"\r\n", "2.1", "1", "\""},
        {"two quotes are the empty text", "[2.1]\r\n1=''\r\n", "2.1", "1", ""},
        {"first duplicate key wins", "[2.1]\r\n10=x\r\n1=first\r\n1=second\r\n[2.1]\r\n2=z\r\n", "2.1", "1",
         "first"},
        {"key 1 never matches 10", "[2.1]\r\n10=x\r\n", "2.1", "1", std::nullopt},
        {"only the first section is searched", "[2.1]\r\n1=a\r\n[2.1]\r\n2=z\r\n", "2.1", "2", std::nullopt},
        {"comment", "[2.1]\r\n;1=x\r\n", "2.1", "1", std::nullopt},
        {"indented comment", "[2.1]\r\n  ;1=x\r\n", "2.1", "1", std::nullopt},
        {"a comment is no key, even asked for by its text", "[2.1]\r\n;a=x\r\n", "2.1", ";a", std::nullopt},
        {"semicolon inside a value", "[2.1]\r\n1=a ;b\r\n", "2.1", "1", "a ;b"},
        {"hash is no comment", "[2.1]\r\n#1=x\r\n", "2.1", "#1", "x"},
        {"items before the first section belong to none", "1=x\r\n[2.1]\r\n", "2.1", "1", std::nullopt},
        {"text after ] defines no key", "[2.1]1=x\r\n", "2.1", "1", std::nullopt},
        {"header without ]", "[2.1\r\n1=a\r\n", "2.1", "1", "a"},
        {"line without = is no key", "[2.1]\r\n1\r\n", "2.1", "1", std::nullopt},
        {"= inside the value", "[2.1]\r\n1=a=b\r\n", "2.1", "1", "a=b"},
        {"empty value", "[2.1]\r\n1=\r\n", "2.1", "1", ""},
        {"names ignore ASCII case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
        {"DOS end-of-file byte trimmed", "[2.1]\r\n1=a\x1A", "2.1", "1", "a"},
        {"last line without line end", "[2.1]\r\n1=a", "2.1", "1", "a"},
        {"missing section", "[2.2]\r\n1=a\r\n", "2.1", "1", std::nullopt},
        {"empty file", "", "2.1", "1", std::nullopt},
        {"UTF-8 mark skipped", "\xEF\xBB\xBF[2.1]\r\n1=a\r\n", "2.1", "1", "a"},
        {"UTF-16 LE file", Utf16File("[2.1]\r\n1= 中文 \r\n"), "2.1", "1", "中文"},
        // In GBK ']' and letters occur as second bytes: names are compared as characters, not bytes.
        {"] as a second byte", "[\x81\x5D]\r\n1=a\r\n", "\xE4\xB9\x9A", "1", "a"},
        {"letter as a second byte", "[\x81\x41]\r\n1=a\r\n", "\xE4\xB8\x84", "1", "a"},
        {"second bytes differing in case are different characters", "[\x81\x41]\r\n1=a\r\n", "\xE4\xB9\xA4",
         "1", std::nullopt},
    };
    for (const auto& c : cases) {
        // All rows share one EXPECT line, so the trace labels a failure with the row's
        // description.
        SCOPED_TRACE(c.what);
        // Each row parses its own Profile, so no state carries over from one case to the next.
        EXPECT_EQ(Profile(c.file).find(c.section, c.key), c.value);
    }
}

TEST(ProfileReading, DamagedBytesSpoilOnlyTheirOwnValue) {
    // The s suffix applies to the whole concatenated literal and keeps the embedded \0 of key 3.
    // Without it, the string would end at that NUL.
    const Profile profile("[2.1]\r\n1=1\xFF"
                          "2\r\n2=5\r\n3=\0\r\n4=\xD6\r\n5=\xD6\xD0\r\n"
                          "[\xFF]\r\n1=x\r\n"s);
    // Bytes that do not decode set damaged(), yet the readable items of the same file stay
    // findable.
    EXPECT_TRUE(profile.damaged());
    // A damaged value reads as empty rather than absent, because the key line still counts. Key 2
    // on the next line shows that the damage does not spread past its own line.
    EXPECT_EQ(profile.find("2.1", "1"), "");
    EXPECT_EQ(profile.find("2.1", "2"), "5");
    EXPECT_EQ(profile.find("2.1", "3"), "");
    // A lead byte with no second byte before the line end is damaged, while the complete pair of
    // key 5 decodes.
    EXPECT_EQ(profile.find("2.1", "4"), "");
    EXPECT_EQ(profile.find("2.1", "5"), "中");
    // Valid code page 936 text must not raise the damaged flag.
    EXPECT_FALSE(Profile(Utf8ToCp936("[2.1]\r\n1=中\r\n")).damaged());
}

TEST(ProfileWriting, ChangesOnlyWhatItWrites) {
    struct Write {
        const char* section;
        const char* key;
        std::string value;
    };
    // In the quoting row, a value goes in double quotes only when reading would otherwise change
    // it, through outer spaces or tabs that would be trimmed or an outer quote pair that would be
    // stripped. A lone quote is written bare, because reading keeps it.
    const struct {
        const char* what;
        std::string file;
        std::vector<Write> writes;
        // When a UTF-16 file ends with half a unit, write first completes that unit with one byte,
        // so the new text starts on a unit boundary. The completed unit is checked not to pair
        // with a surrogate before it.
        std::string expected;
    } cases[] = {
        {"new file", "", {{"2.1", "1", "abc"}}, "[2.1]\r\n1=abc\r\n"},
        {"new item and new section",
         "[2.1]\r\n1=abc\r\n",
         {{"2.1", "2", "x"}, {"2.2", "1", "y"}},
         "[2.1]\r\n1=abc\r\n2=x\r\n[2.2]\r\n1=y\r\n"},
        {"line end added before a new section",
         "[2.1]\r\n1=a",
         {{"2.2", "1", "b"}},
         "[2.1]\r\n1=a\r\n[2.2]\r\n1=b\r\n"},
        {"line end added before a new item", "[2.1]\r\n1=a", {{"2.1", "2", "b"}}, "[2.1]\r\n1=a\r\n2=b\r\n"},
        {"header at the very end", "[2.1]", {{"2.1", "1", "a"}}, "[2.1]\r\n1=a\r\n"},
        {"section without items", "[2.1]\r\n[2.2]\r\n", {{"2.1", "1", "a"}}, "[2.1]\r\n1=a\r\n[2.2]\r\n"},
        {"comment, blank line and spacing kept; new item after the last item",
         ";note\r\n[2.1]\r\n1 = old\r\n\r\n[2.2]\r\n",
         {{"2.1", "2", "n"}},
         ";note\r\n[2.1]\r\n1 = old\r\n2=n\r\n\r\n[2.2]\r\n"},
        {"new item after the last item, not after a closing comment",
         "[2.1]\r\n1=a\r\n;end of 2.1\r\n[2.2]\r\n",
         {{"2.1", "2", "b"}},
         "[2.1]\r\n1=a\r\n2=b\r\n;end of 2.1\r\n[2.2]\r\n"},
        {"replaced in place with its key spelling and line end",
         "[Sec]\nK = old\nx=1\n",
         {{"sec", "k", "new"}},
         "[Sec]\nK=new\nx=1\n"},
        {"first duplicate replaced, first section extended",
         "[2.1]\r\n1=a\r\n1=b\r\n[2.1]\r\n2=c\r\n",
         {{"2.1", "1", "z"}, {"2.1", "2", "y"}},
         "[2.1]\r\n1=z\r\n1=b\r\n2=y\r\n[2.1]\r\n2=c\r\n"},
        {"text before the first section is no item",
         "1=x\r\n",
         {{"2.1", "1", "y"}},
         "1=x\r\n[2.1]\r\n1=y\r\n"},
        {"empty value", "", {{"2.1", "1", ""}}, "[2.1]\r\n1=\r\n"},
        {"values that reading would change go in quotes",
         "",
         {{"2.1", "1", " v "},
          {"2.1", "2", "\"q\""},
          {"2.1", "3", "'x'"},
          {"2.1", "4", "\tx"},
          {"2.1", "5", "\""}},
         "[2.1]\r\n1=\" v \"\r\n2=\"\"q\"\"\r\n3=\"'x'\"\r\n4=\"\tx\"\r\n5=\"\r\n"},
        {"line breaks become spaces", "", {{"2.1", "1", "a\r\nb\nc"}}, "[2.1]\r\n1=a  b c\r\n"},
        {"code page 936", "", {{"2.1", "1", "中文"}}, "[2.1]\r\n1=\xD6\xD0\xCE\xC4\r\n"},
        {"UTF-8 mark kept",
         "\xEF\xBB\xBF[2.1]\r\n1=a\r\n",
         {{"2.1", "1", "b"}},
         "\xEF\xBB\xBF[2.1]\r\n1=b\r\n"},
        {"UTF-16 stays UTF-16",
         Utf16File("[2.1]\n1=a\n"),
         {{"2.1", "1", "中"}, {"2.1", "2", "c"}},
         Utf16File("[2.1]\n1=中\n2=c\r\n")},
        {"UTF-16 units stay aligned after a cut-off last unit",
         Utf16File("[2.1]") + "X",
         {{"2.1", "1", "a"}},
         Utf16File("[2.1]") + "X\xD8" + Utf8ToUtf16Le("\r\n1=a\r\n")},
        {"a completed unit pairs with no surrogate before it",
         Utf16File("[2.1]\r\n1=") + "\x00\xDB\xDB"s,
         {{"2.2", "1", "a"}},
         Utf16File("[2.1]\r\n1=") + "\x00\xDB\xDB\xD8"s + Utf8ToUtf16Le("\r\n[2.2]\r\n1=a\r\n")},
        {"a cut-off unit stays unreadable",
         Utf16File("[2.") + "3",
         {{"2.3", "1", "a"}},
         Utf16File("[2.") + "3\xD8" + Utf8ToUtf16Le("\r\n[2.3]\r\n1=a\r\n")},
        {"damaged bytes elsewhere kept",
         "[x\xFF]\r\n1=\xD6\r\n",
         {{"2.1", "1", "a"}},
         "[x\xFF]\r\n1=\xD6\r\n[2.1]\r\n1=a\r\n"},
        {"a damaged value is replaced", "[2.1]\r\n1=\xD6\r\n", {{"2.1", "1", "a"}}, "[2.1]\r\n1=a\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile profile(c.file);
        for (const Write& w : c.writes)
            profile.write(w.section, {{w.key, w.value}});
        // bytes() is the whole file as it would be saved, so each expectation checks every byte,
        // line ends and marks included.
        EXPECT_EQ(profile.bytes(), c.expected);
        // Round trip: each written value must read back as given, with line breaks flattened the
        // way write flattens them.
        for (const Write& w : c.writes) {
            std::string readBack = w.value;
            // Each CR and each LF becomes one space, so CRLF turns into two spaces, as in the
            // expected bytes of the line-breaks row.
            for (char& ch : readBack)
                if (ch == '\r' || ch == '\n') ch = ' ';
            EXPECT_EQ(profile.find(w.section, w.key), readBack) << w.key;
        }
    }
}

TEST(ProfileWriting, ASectionInOneGoKeepsKeyOrder) {
    Profile profile("[2.1]\r\n2=old\r\n");
    // A single call with several keys replaces an existing key where it stands and appends the new
    // keys in the order given.
    profile.write("2.1", {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    // Key 2 keeps its line, and 1 and 3 follow in call order, so the keys are not sorted.
    EXPECT_EQ(profile.bytes(), "[2.1]\r\n2=b\r\n1=a\r\n3=c\r\n");
}

} // namespace
