#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The shared rules by which numbers enter and leave the text of a field. Every calculator goes through
// them, so two runs (or two implementations) show the same digits for the same inputs. Texts are UTF-8;
// nothing here depends on the process locale.

// Comparison tolerance of every calculator: a is greater than b when a - b > kTolerance.
inline constexpr double kTolerance = 0.0000001;

// The double nearest to one third (0x3FD5555555555555). Cube roots are taken as a general power with it,
// not with cbrt, so 1000 gives 9.999999999999998 as the results have always shown.
inline constexpr double kCubeRootExponent = 0.3333333333333333;

// Texts of the non-finite values, written by ToText and read back by ToNumber, so that a division by an
// input of 0 stays visible down a whole chain of calculation steps.
inline constexpr std::string_view kInfinityText = "∞";
inline constexpr std::string_view kNegativeInfinityText = "-∞";
inline constexpr std::string_view kNotANumberText = "NaN";

// Field text to number: full-width forms mapped to ASCII, then the longest decimal prefix (after leading
// white space) like the C library's atof; 0 when there is none.
double ToNumber(std::string_view text);

// Half away from zero after a bias of 1e-12 on the scaled magnitude; negative decimals round to tens,
// hundreds, ... Zero, NaN and infinities pass through unchanged.
double Round(double value, int decimals);

// "%.13g" with an exponent of at least three digits (1e-007), as the fields have always shown it.
std::string ToText(double value);
std::string ToText(std::int32_t value);

// Text to 32-bit integer: full-width forms mapped, then like atoi (sign, digits up to the first
// non-digit); saturates instead of overflowing.
std::int32_t ToInteger(std::string_view text);

// The tidying of a number input field when it loses the focus: plain decimal prefix (no full-width
// mapping), formatted again, and "0" becomes the empty text.
std::string Tidy(std::string_view text);

// The typing filter of a number input field: printable characters other than digits, '-' and '.' are
// dropped; control characters pass.
bool AcceptsTyped(char32_t character);

// The full-width normalisation on its own: the full-width ASCII forms of code page 936 (and its ideographic
// space, wave dash and stars) become their plain ASCII characters; everything else stays.
std::string NormaliseFullWidth(std::string_view text);
