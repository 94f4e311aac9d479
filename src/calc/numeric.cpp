#include "calc/numeric.h"

#include "calc/utf8.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    return text.substr(i);
}

// The characters that code page 936 stores as 0xA3 0xA1..0xFE, plus the four others the rules map.
char FullWidthToAscii(char32_t code) {
    if (code >= 0xFF01 && code <= 0xFF5D && code != 0xFF04) return static_cast<char>(code - 0xFEE0);
    switch (code) {
    case 0xFFE5: // 0xA3 0xA4, the full-width yen sign, sits where '$' would
        return '$';
    case 0xFFE3: // 0xA3 0xFE, the full-width macron
    case 0xFF5E: // 0xA1 0xAB
        return '~';
    case 0x3000: // 0xA1 0xA1, the ideographic space
        return ' ';
    case 0x2606: // 0xA1 0xEE and 0xA1 0xEF, the two stars
    case 0x2605:
        return '*';
    default:
        return 0;
    }
}

// Length of the longest decimal floating-point prefix of text (optional sign, digits, optional point and
// fraction, optional exponent); 0 when there is none.
std::size_t DecimalPrefix(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// True when a decimal number too large or too small for a double overflows, i.e. its first significant
// digit stands at a positive power of ten. Only asked after from_chars reported the value out of range.
bool Overflows(std::string_view number) {
    long long position = 0; // power of ten of the first significant digit, counted from the point
    bool seenPoint = false, seenSignificant = false;
    long long integerDigits = 0, leadingFractionZeros = 0;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (IsDigit(c)) {
            if (c != '0') seenSignificant = true;
            if (!seenPoint && seenSignificant)
                ++integerDigits;
            else if (seenPoint && !seenSignificant)
                ++leadingFractionZeros;
        }
    }
    position = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
    long long exponent = 0;
    if (i < number.size()) {
        std::string_view digits = number.substr(i + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        for (char c : digits) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > 1'000'000'000) break; // far beyond any double either way
        }
        if (negative) exponent = -exponent;
    }
    return position + exponent > 0;
}

double ParseDecimal(std::string_view text) {
    text = SkipSpace(text);
    const std::size_t length = DecimalPrefix(text);
    if (length == 0) return 0.0;
    std::string_view number = text.substr(0, length);
    const bool negative = number[0] == '-';
    if (number[0] == '+' || number[0] == '-') number.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        value = Overflows(number) ? std::numeric_limits<double>::infinity() : 0.0;
    (void)end;
    return negative ? -value : value;
}

// The whole number nearest to a scaled magnitude, half up, after the bias; each step held as a double.
double RoundScaled(double scaled) {
    const double biased = scaled + 1e-12;
    double whole;
    const double fraction = std::modf(biased, &whole);
    return fraction >= 0.5 ? whole + 1 : whole;
}

} // namespace

std::string NormaliseFullWidth(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = DecodeUtf8(text, i);
        if (length == 0) {
            result += text[i++];
            continue;
        }
        if (const char ascii = FullWidthToAscii(code))
            result += ascii;
        else
            result.append(text.substr(i, length));
        i += length;
    }
    return result;
}

double ToNumber(std::string_view text) {
    if (text.empty()) return 0.0;
    const std::string normal = NormaliseFullWidth(text);
    const std::string_view rest = SkipSpace(normal);
    if (rest.starts_with(kNegativeInfinityText)) return -std::numeric_limits<double>::infinity();
    if (rest.starts_with(kInfinityText)) return std::numeric_limits<double>::infinity();
    if (rest.starts_with(kNotANumberText)) return std::numeric_limits<double>::quiet_NaN();
    return ParseDecimal(rest);
}

double Round(double value, int decimals) {
    if (value == 0.0 || !std::isfinite(value)) return value;
    const bool negative = value < 0.0;
    const double magnitude = std::fabs(value);
    double result;
    if (decimals > 0) {
        const double scale = std::pow(10.0, decimals);
        result = RoundScaled(scale * magnitude) / scale;
    } else if (decimals == 0) {
        result = RoundScaled(magnitude);
    } else {
        const double scale = std::pow(10.0, -decimals);
        result = RoundScaled(magnitude / scale) * scale;
    }
    return negative ? -result : result;
}

std::string ToText(double value) {
    if (std::isnan(value)) return std::string(kNotANumberText);
    if (std::isinf(value)) return std::string(value > 0 ? kInfinityText : kNegativeInfinityText);
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 13);
    std::string text(buffer.data(), result.ptr);
    // Widen the exponent to three digits: 1e-07 -> 1e-007, 1.5e+20 -> 1.5e+020.
    if (const auto e = text.find('e'); e != std::string::npos) {
        const std::size_t digitsAt = e + 2;
        const std::size_t digits = text.size() - digitsAt;
        if (digits < 3) text.insert(digitsAt, 3 - digits, '0');
    }
    return text;
}

std::string ToText(std::int32_t value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::int32_t ToInteger(std::string_view text) {
    const std::string normal = NormaliseFullWidth(text);
    std::string_view rest = SkipSpace(normal);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    long long value = 0;
    for (char c : rest) {
        if (!IsDigit(c)) break;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT32_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::string Tidy(std::string_view text) {
    std::string tidy = ToText(ParseDecimal(text));
    if (tidy == "0") tidy.clear();
    return tidy;
}

bool AcceptsTyped(char32_t character) {
    return character < 32 || (character >= '0' && character <= '9') || character == '-' || character == '.';
}
