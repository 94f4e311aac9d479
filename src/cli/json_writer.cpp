/*
 * Builds JSON text in one string, indenting each nesting level by two spaces. separate() runs
 * before every key and value. It adds a comma unless the element is the first in its container,
 * then a line break and indent inside any container, and nothing right after a key, which keeps a
 * value on its key's line. m_first, m_afterKey and m_depth hold this shared state, and open and
 * close must be called in pairs.
 */
#include "cli/json_writer.h"

#include "calc/numeric.h"
#include "calc/utf8.h"

#include <array>
#include <charconv>
#include <cmath>

void JsonWriter::separate() {
    // The key has already placed the separator and ": ", so the value follows with nothing added.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // For {"a": 1, "b": 2}, "a" is first and gets only a line break and two spaces, while "b" is
    // preceded by ",\n  ".
    if (!m_first) m_text += ',';
    if (m_depth > 0) {
        m_text += '\n';
        m_text.append(2 * m_depth, ' ');
    }
    m_first = false;
}

void JsonWriter::open(char bracket) {
    separate();
    m_text += bracket;
    ++m_depth;
    m_first = true;
}

void JsonWriter::close(char bracket) {
    // An empty container closes on the line it opened, as {} or []. Otherwise the bracket goes on
    // its own line at the outer indent. Setting m_first to false gives the next sibling its comma.
    --m_depth;
    if (!m_first) {
        m_text += '\n';
        m_text.append(2 * m_depth, ' ');
    }
    m_text += bracket;
    m_first = false;
}

void JsonWriter::key(std::string_view name) {
    separate();
    quoted(name);
    m_text += ": ";
    m_afterKey = true;
}

void JsonWriter::value(std::string_view text) {
    separate();
    quoted(text);
}

void JsonWriter::value(double number) {
    separate();
    // NaN and infinities have no JSON form and are written as null; callers pass NaN for an absent
    // value.
    if (!std::isfinite(number)) {
        m_text += "null";
        return;
    }
    std::array<char, 32> buffer{};
    // to_chars without a precision writes the shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    m_text.append(buffer.data(), result.ptr);
}

void JsonWriter::value(double number, int significantDigits) {
    separate();
    if (!std::isfinite(number)) {
        m_text += "null";
        return;
    }
    std::array<char, 64> buffer{};
    // General format with the given number of significant digits, as printf's %.*g would give.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                      std::chars_format::general, significantDigits);
    m_text.append(buffer.data(), result.ptr);
}

void JsonWriter::value(int number) {
    separate();
    m_text += ToText(static_cast<std::int32_t>(number));
}

void JsonWriter::value(bool flag) {
    separate();
    m_text += flag ? "true" : "false";
}

void JsonWriter::quoted(std::string_view text) {
    m_text += '"';
    // JSON is UTF-8 throughout: a byte that is not shows as U+FFFD rather than spoiling the document.
    for (const char c : ValidUtf8(text)) {
        switch (c) {
        case '"':
            m_text += "\\\"";
            break;
        case '\\':
            m_text += "\\\\";
            break;
        case '\n':
            m_text += "\\n";
            break;
        case '\r':
            m_text += "\\r";
            break;
        case '\t':
            m_text += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                m_text += "\\u00";
                m_text += kHex[(c >> 4) & 0xF];
                m_text += kHex[c & 0xF];
            } else {
                m_text += c;
            }
        }
    }
    m_text += '"';
}
