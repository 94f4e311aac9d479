/*
 * Tests UTF-8 handling: DecodeUtf8 reads one sequence at an offset and reports length 0 unless the
 * bytes there encode a scalar value in its shortest form. The other helpers rely on that rule for
 * validation, replacement, encoding, number parsing and escaping in messages.
 */
#include "calc/numeric.h"
#include "calc/utf8.h"

#include <gtest/gtest.h>

namespace {

// The rejected cases cover overlong forms, surrogates, values past U+10FFFF, impossible lead
// bytes, stray continuations and truncation. Each string holds one sequence at most, so it is
// valid as a whole exactly when its first sequence spans every byte.
TEST(Utf8, DecodesOnlyShortestFormsOfCharacters) {
    const struct {
        const char* what;
        std::string bytes;
        char32_t code;      // the first sequence's code point
        std::size_t length; // 0: the first byte starts no valid sequence
    } cases[] = {
        {"ASCII", "A", U'A', 1},
        {"highest one-byte", "\x7F", 0x7F, 1},
        {"lowest two-byte", "\xC2\x80", 0x80, 2},
        {"highest two-byte", "\xDF\xBF", 0x7FF, 2},
        {"lowest three-byte", "\xE0\xA0\x80", 0x800, 3},
        {"just below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
        {"just above the surrogates", "\xEE\x80\x80", 0xE000, 3},
        {"highest three-byte", "\xEF\xBF\xBF", 0xFFFF, 3},
        {"lowest four-byte", "\xF0\x90\x80\x80", 0x10000, 4},
        {"highest character", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"overlong two-byte NUL", "\xC0\x80", 0, 0},
        {"overlong two-byte with lead C1", "\xC1\xBF", 0, 0},
        {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
        {"first surrogate", "\xED\xA0\x80", 0, 0},
        {"last surrogate", "\xED\xBF\xBF", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead F5", "\xF5\x80\x80\x80", 0, 0},
        {"lead FF", "\xFF", 0, 0},
        {"lone continuation byte", "\x80", 0, 0},
        {"cut off", "\xE4\xB8", 0, 0},
        {"no continuation", "\xE4\x41\xAD", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Utf8Sequence decoded = DecodeUtf8(c.bytes, 0);
        EXPECT_EQ(decoded.length, c.length);
        if (c.length != 0) {
            EXPECT_EQ(decoded.code, c.code);
        }
        EXPECT_EQ(IsValidUtf8(c.bytes), c.length == c.bytes.size());
    }
}

// An ill-formed sequence becomes one U+FFFD per byte rather than one per sequence: two for the
// overlong pair, three for the encoded surrogate, four for the value past U+10FFFF.
TEST(Utf8, EachByteThatIsNoTextBecomesOneReplacementCharacter) {
    EXPECT_EQ(ToCodePoints("a\xC0\xAF"
                           "中\xED\xA0\x80"
                           "b"),
              U"a\uFFFD\uFFFD中\uFFFD\uFFFD\uFFFDb");
    EXPECT_EQ(ValidUtf8("a\xF4\x90\x80\x80"), "a\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(ValidUtf8("中文 ok"), "中文 ok");
}

TEST(Utf8, EncodesEveryCharacterAndNothingElse) {
    // Boundary code points round-trip through ToUtf8 and ToCodePoints, NUL included, and each
    // encoding is valid.
    for (const char32_t code : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uD7FF', U'\uE000',
                                U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        SCOPED_TRACE(static_cast<unsigned>(code));
        const std::string bytes = ToUtf8(std::u32string(1, code));
        EXPECT_EQ(ToCodePoints(bytes), std::u32string(1, code));
        EXPECT_TRUE(IsValidUtf8(bytes));
    }
    // Surrogates, values above U+10FFFF and the largest char32_t all encode as U+FFFD.
    for (const char32_t code :
         {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(static_cast<unsigned>(code));
        EXPECT_EQ(ToUtf8(std::u32string(1, code)), "\uFFFD");
    }
}

TEST(Utf8, NumbersDoNotReadOverlongForms) {
    // U+FF11, the full-width digit one, in its proper and in an overlong four-byte form.
    EXPECT_EQ(ToNumber("\xEF\xBC\x91"), 1.0);
    // The overlong form reads as 0, and NormaliseFullWidth leaves its bytes untouched, so it is
    // neither taken as a digit nor rewritten into one.
    EXPECT_EQ(ToNumber("\xF0\x8F\xBC\x91"), 0.0);
    EXPECT_EQ(NormaliseFullWidth("\xF0\x8F\xBC\x91"), "\xF0\x8F\xBC\x91");
}

// What a message quotes from a file or an argument cannot drive a terminal or reorder the text shown.
TEST(Utf8, MessagesShowControlCharactersEscaped) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"大岭隧道 K12+300\n第二行", "大岭隧道 K12+300\n第二行"},
        {"\x1B[31m红\x1B[0m", "\\x1B[31m红\\x1B[0m"},
        {"a\rb\tc\x7F\x01", "a\\x0Db\\x09c\\x7F\\x01"},
        {"\xC2\x9B"
         "2J",
         "\\u009B2J"},
        {"\xE2\x80\xAE"
         "cod.exe",
         "\\u202Ecod.exe"},
        {"\xE2\x81\xA6x", "\\u2066x"},
        {"6\xC0\xBC", "6\\xC0\\xBC"},
        {"\xC2\xA0\xE2\x80\xAF", "\xC2\xA0\xE2\x80\xAF"}, // spaces that are no controls stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapedForDisplay(c.text), c.shown) << c.text;
}

} // namespace
