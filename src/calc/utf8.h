#pragma once

#include <string>
#include <string_view>

// The one UTF-8 decoder and encoder of the program. It is strict: overlong forms, surrogates (U+D800 to
// U+DFFF) and values above U+10FFFF are not UTF-8, so they never reach a number, a report or a file as if
// they were characters.

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct Utf8Sequence {
    char32_t code = 0;
    std::size_t length = 0; // 0: the byte at the position starts no valid sequence
};

// The code point whose sequence starts at text[i] (i < text.size()).
inline Utf8Sequence DecodeUtf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0; // below it the form is overlong
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (length > text.size() - i) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

// The code point at text[i], moving i past it; a byte that starts no valid sequence reads as U+FFFD and
// i moves by that one byte.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const Utf8Sequence next = DecodeUtf8(text, i);
    if (next.length == 0) {
        ++i;
        return kReplacementCharacter;
    }
    i += next.length;
    return next.code;
}

inline bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8(text, i).length;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The whole text as code points; each byte that starts no valid sequence becomes U+FFFD.
inline std::u32string ToCodePoints(std::string_view text) {
    std::u32string codes;
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        codes.push_back(NextCodePoint(text, i));
    return codes;
}

// A value that is no character (a surrogate, or above U+10FFFF) is written as U+FFFD, so the output is
// always valid UTF-8.
inline void AppendUtf8(std::string& out, char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacementCharacter;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

inline std::string ToUtf8(std::u32string_view codes) {
    std::string out;
    out.reserve(codes.size());
    for (char32_t code : codes)
        AppendUtf8(out, code);
    return out;
}

// The text with each byte that starts no valid sequence replaced by U+FFFD.
inline std::string ValidUtf8(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : ToUtf8(ToCodePoints(text));
}

// The text as a message shows it: each control character but the line break, and each byte that starts no
// valid sequence, as \xNN; C1 controls and the bidirectional overrides as \uNNNN. Text quoted from a file
// or an argument then cannot move a terminal's cursor, recolour it, reorder what is shown or fake a line.
inline std::string EscapedForDisplay(std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence next = DecodeUtf8(text, i);
        const char32_t c = next.code;
        if (next.length == 0 || (c < 0x20 && c != U'\n') || c == 0x7F) {
            const auto byte = static_cast<unsigned char>(text[i++]);
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            continue;
        }
        if ((c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            shown += {'\\', 'u', kHex[c >> 12], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
        else
            shown.append(text, i, next.length);
        i += next.length;
    }
    return shown;
}
