#include "io/text_codec.h"

#include "calc/utf8.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

#ifdef _WIN32

std::wstring Wide(std::string_view utf8) {
    const std::string units = Utf8ToUtf16Le(utf8);
    std::wstring wide(units.size() / 2, L'\0');
    for (std::size_t k = 0; k < wide.size(); ++k)
        wide[k] = static_cast<wchar_t>(static_cast<unsigned char>(units[2 * k]) |
                                       static_cast<unsigned char>(units[2 * k + 1]) << 8);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    std::string units;
    units.reserve(wide.size() * 2);
    for (wchar_t unit : wide) {
        units += static_cast<char>(unit & 0xFF);
        units += static_cast<char>((unit >> 8) & 0xFF);
    }
    return Utf16LeToUtf8(units).utf8;
}

constexpr UINT kGb18030CodePage = 54936;

#else

// One iconv conversion, opened once per thread (iconv descriptors carry state).
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != kNone) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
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
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buffer[4096];
        while (left > 0) {
            char* target = buffer;
            std::size_t room = sizeof buffer;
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

DecodedText Cp936ToUtf8(std::string_view bytes) {
    DecodedText decoded;
#ifdef _WIN32
    if (bytes.empty()) return decoded;
    const int size = static_cast<int>(bytes.size());
    int length = MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    DWORD flags = MB_ERR_INVALID_CHARS;
    if (length == 0) { // invalid bytes: let the system put U+FFFD in their place
        decoded.valid = false;
        flags = 0;
        length = MultiByteToWideChar(kGb18030CodePage, flags, bytes.data(), size, nullptr, 0);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kGb18030CodePage, flags, bytes.data(), size, wide.data(), length);
    decoded.utf8 = Narrow(wide);
#else
    static thread_local Converter decoder("UTF-8", "GB18030");
    decoded.valid = decoder.convert(bytes, decoded.utf8, kReplacementUtf8);
#endif
    return decoded;
}

bool LooksLikeCp936(std::string_view bytes) {
    const auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    const auto second = [](unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; };
    const auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        if (*p >= 0x01 && *p <= 0x7F) {
            ++p;
        } else if (lead(*p) && end - p >= 2 && second(p[1])) {
            p += 2;
        } else if (lead(*p) && end - p >= 4 && digit(p[1]) && lead(p[2]) && digit(p[3])) {
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

std::string Utf8ToCp936(std::string_view utf8) {
    std::string encoded;
#ifdef _WIN32
    const std::wstring wide = Wide(utf8);
    if (wide.empty()) return encoded;
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(kGb18030CodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    encoded.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(kGb18030CodePage, 0, wide.data(), size, encoded.data(), length, nullptr, nullptr);
#else
    static thread_local Converter encoder("GB18030", "UTF-8");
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
    units.reserve(utf8.size() * 2);
    const auto put = [&](char32_t unit) {
        units += static_cast<char>(unit & 0xFF);
        units += static_cast<char>(unit >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return units;
}
