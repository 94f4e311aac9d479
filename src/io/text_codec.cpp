/*
 * Converts text between UTF-8 and the Chinese code page (GB18030, or GBK on Windows systems
 * without it), and between UTF-8 and UTF-16LE. On Windows the code page conversions use the
 * system's wide-character functions: they try the whole text first and fall back to one character
 * at a time, so only bad characters are replaced. Elsewhere a per-thread iconv Converter works in
 * one pass and replaces each rejected byte. CharacterLength gives GB18030's byte structure to both
 * the Windows fallback and LooksLikeCp936. Decoders report through DecodedText whether anything
 * was replaced (valid) and whether no converter could be used (failed).
 */
#include "io/text_codec.h"

#include "calc/utf8.h"

#include <algorithm>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

// U+FFFD in UTF-8, put in for each byte or unit that cannot be decoded.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// The length of the GB18030 character that starts at bytes[i]: one, two or four bytes, or 0 where
// none starts. NUL is not text.
std::size_t CharacterLength(std::string_view bytes, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    const auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    const auto second = [](unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; };
    const auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
    // Requires i < bytes.size(). Only GB18030's byte ranges are checked, not whether a code is
    // assigned: 0x81 0x30 0x81 0x30 gives 4, while a lead byte cut off at the end, a lone 0x80 or
    // 0xFF, or NUL gives 0.
    const std::size_t left = bytes.size() - i;
    if (at(0) >= 0x01 && at(0) <= 0x7F) return 1;
    if (lead(at(0)) && left >= 2 && second(at(1))) return 2;
    if (lead(at(0)) && left >= 4 && digit(at(1)) && lead(at(2)) && digit(at(3))) return 4;
    return 0;
}

#ifdef _WIN32

// GB18030 where the system has it; otherwise GBK (code page 936), which lacks only GB18030's four-byte
// characters (Wine has no 54936).
UINT ChineseCodePage() {
    // Chosen once per process, so every decode and encode uses the same page.
    static const UINT page = IsValidCodePage(54936) ? 54936 : 936;
    return page;
}

#else

// One iconv conversion, opened once per thread (iconv descriptors carry state).
class Converter {
public:
    // iconv_open returns (iconv_t)-1 when it cannot open the pair; kNone is that value, and
    // convert then falls back to ASCII.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != kNone) iconv_close(m_cd);
    }
    // Not copyable: each object owns its descriptor and closes it once.
    Converter(const Converter&) = delete;
    bool available() const { return m_cd != kNone; }
    Converter& operator=(const Converter&) = delete;

    // Each byte that the source encoding rejects (or a sequence cut off at the end) becomes
    // `replacement`; returns false if there was any.
    bool convert(std::string_view in, std::string& out, std::string_view replacement) {
        bool valid = true;
        if (m_cd == kNone) { // no converter on this system: only ASCII can be trusted
            for (char c : in)
                static_cast<unsigned char>(c) < 0x80 ? out += c : (valid = false, out += replacement);
            return valid;
        }
        // Null buffers reset the descriptor's shift state, so an earlier call on this thread
        // cannot affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buffer[4096];
        while (left > 0) {
            char* target = buffer;
            std::size_t room = sizeof buffer;
            // Converts as much as fits in the buffer and advances source and left. E2BIG only
            // means the buffer filled, and the loop goes on. Any other error, an invalid or
            // cut-off sequence, skips one byte with one replacement and retries from the next
            // byte, so a lone lead byte at the end gives one replacement.
            const std::size_t done = iconv(m_cd, &source, &left, &target, &room);
            out.append(buffer, static_cast<std::size_t>(target - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
                valid = false;
                out += replacement;
                ++source;
                --left;
            }
        }
        return valid;
    }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t m_cd;
};

#endif

} // namespace

#ifdef _WIN32
// A Windows wchar_t is one UTF-16 unit, so each little-endian byte pair becomes a unit directly.
std::wstring Utf8ToWide(std::string_view utf8) {
    const std::string units = Utf8ToUtf16Le(utf8);
    std::wstring wide(units.size() / 2, L'\0');
    for (std::size_t k = 0; k < wide.size(); ++k)
        wide[k] = static_cast<wchar_t>(static_cast<unsigned char>(units[2 * k]) |
                                       static_cast<unsigned char>(units[2 * k + 1]) << 8);
    return wide;
}

// The validity flag is dropped, so a lone surrogate turns into U+FFFD with no notice.
std::string WideToUtf8(std::wstring_view wide) {
    std::string units;
    units.reserve(wide.size() * 2);
    for (wchar_t unit : wide) {
        units += static_cast<char>(unit & 0xFF);
        units += static_cast<char>((unit >> 8) & 0xFF);
    }
    return Utf16LeToUtf8(units).utf8;
}
#endif

DecodedText Cp936ToUtf8(std::string_view bytes) {
    DecodedText decoded;
#ifdef _WIN32
    // MultiByteToWideChar fails on a zero length, which the code below would take for a system
    // failure.
    if (bytes.empty()) return decoded;
    const UINT page = ChineseCodePage();
    const auto convert = [&](std::string_view part, std::wstring& wide) {
        const int size = static_cast<int>(part.size());
        // The first call measures, the second fills. MB_ERR_INVALID_CHARS makes a bad byte fail
        // the call with ERROR_NO_UNICODE_TRANSLATION instead of being replaced silently.
        const int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, part.data(), size, nullptr, 0);
        wide.resize(static_cast<std::size_t>(length));
        return length > 0 && MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, part.data(), size, wide.data(),
                                                 length) == length;
    };
    std::wstring wide;
    if (convert(bytes, wide)) {
        decoded.utf8 = WideToUtf8(wide);
        return decoded;
    }
    decoded.valid = false;
    if (GetLastError() != ERROR_NO_UNICODE_TRANSLATION) {
        // The system could not convert at all: keep what can be trusted rather than return nothing.
        decoded.failed = true;
        for (char c : bytes)
            static_cast<unsigned char>(c) < 0x80 ? decoded.utf8 += c : decoded.utf8 += kReplacementUtf8;
        return decoded;
    }
    // Some bytes are not text: character by character, each such byte becomes U+FFFD (as the system's
    // own replacement differs between code pages and Wine).
    for (std::size_t i = 0; i < bytes.size();) {
        // A byte where no character starts still counts as length 1, so the loop always advances:
        // 'A', 0x80, 'B' gives 'A', U+FFFD, 'B'. When a well-formed character fails, only its
        // first byte is replaced and the next byte is tried as a start.
        const std::size_t length = std::max<std::size_t>(CharacterLength(bytes, i), 1);
        if (convert(bytes.substr(i, length), wide)) {
            decoded.utf8 += WideToUtf8(wide);
            i += length;
        } else {
            decoded.utf8 += kReplacementUtf8;
            ++i;
        }
    }
#else
    // One decoder per thread; without a GB18030 converter only ASCII survives and failed is set.
    static thread_local Converter decoder("UTF-8", "GB18030");
    decoded.valid = decoder.convert(bytes, decoded.utf8, kReplacementUtf8);
    decoded.failed = !decoder.available();
#endif
    return decoded;
}

bool Gb18030Available() {
#ifdef _WIN32
    // On Windows true only when the GB18030 page was chosen.
    return ChineseCodePage() == 54936;
#else
    return true;
#endif
}

bool LooksLikeCp936(std::string_view bytes) {
    // True when the whole input splits into GB18030-shaped characters; empty input passes, while a
    // NUL, a stray 0x80 or 0xFF, or a cut-off last character fails.
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = CharacterLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Utf8ToCp936(std::string_view utf8) {
    std::string encoded;
#ifdef _WIN32
    const std::wstring wide = Utf8ToWide(utf8);
    const UINT page = ChineseCodePage();
    const auto convert = [&](std::wstring_view part) {
        const int size = static_cast<int>(part.size());
        // Each call measures, grows encoded by that length and writes after what it already holds,
        // so the loop below can append.
        const int length = WideCharToMultiByte(page, 0, part.data(), size, nullptr, 0, nullptr, nullptr);
        const std::size_t at = encoded.size();
        encoded.resize(at + static_cast<std::size_t>(length));
        return length > 0 && WideCharToMultiByte(page, 0, part.data(), size, encoded.data() + at, length,
                                                 nullptr, nullptr) == length;
    };
    // Empty text is returned at once, as a zero length would fail.
    if (wide.empty() || convert(wide)) return encoded;
    // The whole text would not convert: one character at a time, so only those that fail are lost.
    encoded.clear();
    for (std::size_t k = 0; k < wide.size(); ++k) {
        // A high surrogate goes together with the unit after it, so a character above U+FFFF is
        // converted or replaced as one, and k then steps past both.
        const std::size_t units = (wide[k] >= 0xD800 && wide[k] < 0xDC00 && k + 1 < wide.size()) ? 2 : 1;
        const std::size_t before = encoded.size();
        // The failed character's bytes are cut back out and one '?' stands for it, even for a
        // surrogate pair.
        if (!convert(std::wstring_view(wide).substr(k, units))) {
            encoded.resize(before);
            encoded += '?';
        }
        k += units - 1;
    }
#else
    static thread_local Converter encoder("GB18030", "UTF-8");
    // The result of convert is unused, so the caller gets no validity flag.
    encoder.convert(utf8, encoded, "\x84\x31\xA4\x37"); // U+FFFD in GB18030
#endif
    return encoded;
}

DecodedText Utf16LeToUtf8(std::string_view bytes) {
    DecodedText decoded;
    const auto unit = [&](std::size_t k) -> char32_t {
        return static_cast<unsigned char>(bytes[k]) | static_cast<unsigned char>(bytes[k + 1]) << 8;
    };
    std::size_t k = 0;
    for (; k + 1 < bytes.size(); k += 2) {
        char32_t cp = unit(k);
        if (cp >= 0xD800 && cp < 0xDC00 && k + 3 < bytes.size() && unit(k + 2) >= 0xDC00 &&
            unit(k + 2) < 0xE000) {
            // Joins the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
            k += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = kReplacementCharacter;
            decoded.valid = false;
        }
        AppendUtf8(decoded.utf8, cp);
    }
    if (k < bytes.size()) { // half a unit at the end
        decoded.utf8 += kReplacementUtf8;
        decoded.valid = false;
    }
    return decoded;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
    std::string units;
    // For valid UTF-8, each input byte yields at most two output bytes, so this is enough.
    units.reserve(utf8.size() * 2);
    const auto put = [&](char32_t unit) {
        units += static_cast<char>(unit & 0xFF);
        units += static_cast<char>(unit >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        // NextCodePoint advances i itself; the loop has no step of its own.
        const char32_t cp = NextCodePoint(utf8, i);
        // 0x1F600 less 0x10000 is 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return units;
}
