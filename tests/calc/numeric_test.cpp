/*
 * Pins down the number rules for text fields. ToNumber maps full-width digits and signs, then
 * reads the longest decimal prefix, giving 0 where there is none. ToText writes 13 significant
 * digits with three-digit exponents, and its ∞ and NaN read back through ToNumber. Round rounds
 * half away from zero, and ToInteger parses like atoi but clamps. Tidy rewrites a field's text on
 * leaving, and AcceptsTyped filters keystrokes. The last test shows that none of these follow the
 * process locale.
 */
#include "calc/numeric.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    const char* text;
    double expected;
};

TEST(ToNumber, ReadsTheLongestDecimalPrefix) {
    // Only a decimal point counts, so "1,5" stops at 1. "0x10" reads as 0, and "inf" and "nan"
    // give 0. A dangling exponent such as "1e+" is ignored. Overflow gives HUGE_VAL, underflow
    // gives 0, and a zero mantissa stays 0 whatever its exponent.
    const NumberCase cases[] = {
        {"", 0.0},           {"   ", 0.0},
        {"abc", 0.0},        {" 3", 3.0},
        {"12.5m", 12.5},     {"1e3", 1000.0},
        {"1,5", 1.0},        {"-2.5", -2.5},
        {"+4", 4.0},         {".5", 0.5},
        {"5.", 5.0},         {"-.", 0.0},
        {"1e", 1.0},         {"1e+", 1.0},
        {"2E-2x", 0.02},     {"\t\n 7", 7.0},
        {"0x10", 0.0},       {"inf", 0.0},
        {"nan", 0.0},        {"1.5.5", 1.5},
        {"5个", 5.0},        {"23mm", 23.0},
        {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
        {"1e-400", 0.0},     {"0.000e999999999999", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToNumber(c.text), c.expected);
    }
}

TEST(ToNumber, MapsFullWidthFormsOfCodePage936) {
    const NumberCase cases[] = {
        {"－３．５", -3.5},                          // full-width minus, digits and point
        {"１２．５", 12.5}, {"\u3000\u3000７", 7.0}, // ideographic spaces
        {"１ｅ３", 1000.0}, {"＋２", 2.0},           {"１，５", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToNumber(c.text), c.expected);
    }
    // Some full-width symbols map to ASCII, while ＄ is kept as it is.
    EXPECT_EQ(NormaliseFullWidth("～￥￣☆★＄"), "~$~**＄");
    EXPECT_EQ(NormaliseFullWidth("！｛｝～"), "!{}~"); // both ends of the full-width range
}

// Only the texts ToText writes, ∞ and NaN, read as non-finite. The lower-case "inf" and "nan"
// above give 0.
TEST(ToNumber, ReadsTheNonFiniteTextsBack) {
    EXPECT_EQ(ToNumber("∞"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ToNumber(" -∞"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(ToNumber("NaN")));
    EXPECT_EQ(ToNumber("∞mm"), std::numeric_limits<double>::infinity());
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ToNumber(ToText(v)), v);
    EXPECT_TRUE(std::isnan(ToNumber(ToText(std::nan("")))));
}

// Five million digits must still overflow to HUGE_VAL. "0." followed by them rounds to exactly
// 1.0, and leading spaces of any length are skipped.
TEST(ToNumber, SurvivesAHugeText) {
    std::string digits(5'000'000, '9');
    EXPECT_EQ(ToNumber(digits), HUGE_VAL);
    EXPECT_EQ(ToNumber("0." + digits), 1.0);
    EXPECT_EQ(ToNumber(std::string(1'000'000, ' ') + "2"), 2.0);
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(Round, RoundsHalfAwayFromZeroAfterTheBias) {
    // 2.675 is stored just below the half yet gives 2.68, and 0.4999999999995 gives 1, while
    // 0.4999999 still gives 0. Negative decimals round to tens and hundreds, so 1250 to −2 gives
    // 1300.
    const RoundCase cases[] = {
        {2.345, 2, 2.35},
        {-2.5, 0, -3.0},
        {1250, -2, 1300},
        {1249.9, -2, 1200},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {7, 0, 7},
        {55.5, 0, 56},
        {-14.5, 0, -15},
        {98.333, 0, 98},
        {1.0 / 3, 2, 0.33},
        {2.675, 2, 2.68},
        {0.0, 3, 0.0},
        {-1250, -2, -1300},
        {8.575, 2, 8.58},
        {1603.587, 0, 1604},
        {102.857142857, 2, 102.86},
        {0.4999999999995, 0, 1},
        {0.4999999, 0, 0},
        // Exact halves too large for the bias to move: only the comparison decides.
        {20000.5, 0, 20001},
        {2000.125, 2, 2000.13},
        {200005, -1, 200010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_EQ(Round(c.value, c.decimals), c.expected);
    }
}

TEST(Round, PassesNonFiniteValuesThrough) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Round(inf, 2), inf);
    EXPECT_EQ(Round(-inf, 0), -inf);
    EXPECT_TRUE(std::isnan(Round(std::nan(""), 0)));
}

struct TextCase {
    double value;
    const char* expected;
};

TEST(ToText, FormatsLikePercent13g) {
    // Values keep up to 13 significant digits. 1234567890123 is written whole, 123456789012345
    // goes to exponent form, and 99.99999999999997 becomes 100. Exponents keep three digits, and
    // −0 keeps its sign.
    const TextCase cases[] = {
        {Round(1.0 / 3, 2), "0.33"},
        {2.0, "2"},
        {0.1 + 0.2, "0.3"},
        {1e-7, "1e-007"},
        {1.5e-7, "1.5e-007"},
        {1e13, "1e+013"},
        {1234567890123.0, "1234567890123"},
        {123456789012345.0, "1.234567890123e+014"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {-3.5, "-3.5"},
        {62.5, "62.5"},
        {1e300, "1e+300"},
        {1.163155276173, "1.163155276173"},
        {99.99999999999997, "100"},
        {0.0, "0"},
        {-0.0, "-0"},
        {2.54462877, "2.54462877"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ToText(c.value), c.expected);
    }
    EXPECT_EQ(ToText(std::numeric_limits<double>::infinity()), "∞");
    EXPECT_EQ(ToText(-std::numeric_limits<double>::infinity()), "-∞");
    EXPECT_EQ(ToText(std::nan("")), "NaN");
    EXPECT_EQ(ToText(std::int32_t{-1}), "-1");
    EXPECT_EQ(ToText(std::int32_t{11}), "11");
}

TEST(ToInteger, ParsesLikeAtoi) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"", 0},
        {"3", 3},
        {"-1", -1},
        {"2.7", 2},
        {"  +12x", 12},
        {"abc", 0},
        {"－５", -5},
        {"１１", 11},
        {"- 3", 0},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToInteger(c.text), c.expected);
    }
}

TEST(Tidy, NormalisesANumberInputFieldOnLeaving) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0", ""},    {"0.0", ""},      {"00", ""},     {"1.50", "1.5"}, {".5", "0.5"},
        {"3-", "3"},  {"07.50", "7.5"}, {"2.5", "2.5"}, {"", ""},        {"abc", ""},
        {"3.0", "3"}, {"-0", "-0"},     {"１２", ""},   {"1e3", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tidy(c.text), c.expected);
    }
}

// 'e', '+' and ',' are refused as typed keys, though ToNumber reads the first two. Control
// characters such as backspace pass.
TEST(AcceptsTyped, KeepsDigitsMinusPointAndControls) {
    for (char32_t c : {U'0', U'9', U'-', U'.', U'\b', char32_t{3}, char32_t{22}})
        EXPECT_TRUE(AcceptsTyped(c));
    for (char32_t c : {U'a', U'e', U' ', U'+', U',', U'１', U'。'})
        EXPECT_FALSE(AcceptsTyped(c));
}

// A decimal-comma locale must not change a single digit.
TEST(NumericRules, IgnoreTheProcessLocale) {
    // The current locale is saved before switching and restored at the end. The checks use EXPECT,
    // which does not return, so the restore runs even when one fails.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
        if ((comma = std::setlocale(LC_ALL, name))) break;
    // When none of the named locales exists the test is skipped; a failed setlocale leaves the
    // locale unchanged.
    if (!comma) GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_EQ(ToNumber("12.5"), 12.5);
    // Under a comma locale, "12,5" still stops at the comma.
    EXPECT_EQ(ToNumber("12,5"), 12.0);
    EXPECT_EQ(ToText(62.5), "62.5");
    EXPECT_EQ(Tidy("2.50"), "2.5");
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
