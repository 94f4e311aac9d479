/*
 * Tests JsonWriter's string output. Quoted writes a single text value and returns the writer's
 * text, and Unescape turns one JSON escape back into its character. The first test uses this to
 * check that each control character, the quote and the backslash leaves as an escape that decodes
 * back to itself; the second compares whole outputs, including invalid UTF-8 bytes becoming
 * U+FFFD.
 */
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Quoted(std::string_view text) {
    JsonWriter json;
    json.value(text);
    return json.text();
}

// The character one JSON escape stands for; 0 when it is none that JSON knows.
char Unescape(std::string_view escape) {
    if (escape.size() == 2) {
        switch (escape[1]) {
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case '"':
            return '"';
        case '\\':
            return '\\';
        default:
            return 0;
        }
    }
    if (escape.size() == 6 && escape.starts_with("\\u00"))
        return static_cast<char>(std::stoi(std::string(escape.substr(4)), nullptr, 16));
    return 0;
}

TEST(JsonWriter, EscapesEveryControlCharacterQuoteAndBackslash) {
    std::string characters = "\"\\";
    for (char c = 0; c < 0x20; ++c)
        characters += c;
    for (const char c : characters) {
        SCOPED_TRACE(static_cast<int>(c));
        const std::string quoted = Quoted(std::string(1, c));
        // Four characters is the least a quoted escape can take: two quotes around a two-character
        // escape such as \n.
        ASSERT_GE(quoted.size(), 4u);
        EXPECT_EQ(quoted.front(), '"');
        EXPECT_EQ(quoted.back(), '"');
        // The surrounding quotes are stripped, so the whole remainder must be one escape for
        // Unescape to return the character.
        const std::string_view escape = std::string_view(quoted).substr(1, quoted.size() - 2);
        EXPECT_EQ(escape.front(), '\\');
        EXPECT_EQ(Unescape(escape), c) << escape;
    }
}

TEST(JsonWriter, WritesTextsAsValidJsonStrings) {
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"C:\\报告\\a.doc", R"("C:\\报告\\a.doc")"},
        {"a \"b\" c", R"("a \"b\" c")"},
        {"/ and DEL \x7F stay", "\"/ and DEL \x7F stay\""},
        {"", R"("")"},
        {"bad \xFF and overlong \xC0\xAF bytes", "\"bad \uFFFD and overlong \uFFFD\uFFFD bytes\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Quoted(c.text), c.json);
    }
}

} // namespace
