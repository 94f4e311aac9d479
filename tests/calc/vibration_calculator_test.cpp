/*
 * Tests the vibration calculation through TestWindow, which implements VibrationSheet with a
 * MemorySheet for field texts and plain members for the chosen class, band, evaluation colours and
 * caption. Calculate reads four inputs and writes the velocity, shown with at most two decimals.
 * When the class text matches a row, it also writes a verdict and sets the evaluation colours.
 * Cases check pass and fail at the permissible value, the sign check reported after the verdict, a
 * missing input stopping the run, the caption reset, and range texts per class and band.
 */
#include "calc/memory_sheet.h"
#include "calc/vibration_calculator.h"

#include <gtest/gtest.h>

using namespace VibrationCalculator;

namespace {

// A window reduced to what the calculation touches, starting as the window opens.
class TestWindow : public VibrationSheet {
public:
    // Field texts go through a MemorySheet; everything else the calculation reads or sets is a
    // public member that tests assign and inspect.
    std::string text(std::string_view field) const override { return m_fields.text(field); }
    void write(std::string_view field, std::string text) override { m_fields.write(field, std::move(text)); }
    // An empty chosenClass stands for no class chosen; class texts are matched exactly, so a
    // trailing space matches no row.
    std::string classText() const override { return chosenClass; }
    VibrationStandard::Band band() const override { return chosenBand; }
    // Colours are only recorded, so tests compare the last value Calculate set.
    void setEvaluationColour(Colour text) override { colour = text; }
    void setEvaluationBackground(Colour colour) override { background = colour; }
    std::string caption() const override { return shownCaption; }
    void setCaption(std::string caption) override { shownCaption = std::move(caption); }

    // Writes the inputs in the order charge, distance, coefficient, attenuation; texts are kept as
    // given, so an empty or blank text reaches Calculate unchanged.
    void enter(const char* q, const char* r, const char* k, const char* alpha) {
        write(kCharge, q);
        write(kDistance, r);
        write(kCoefficient, k);
        write(kAttenuation, alpha);
    }

    std::string chosenClass;
    // The band used when a test chooses none; in it, a class's range text is the class table's own
    // text.
    VibrationStandard::Band chosenBand = VibrationStandard::Band::Middle;
    Colour colour = kEvaluationText;
    Colour background = kEvaluationBackground;
    // Starts stale so that a run reaching its end visibly switches to kCaptionCalculate, while a
    // run that stops early leaves the stale caption.
    std::string shownCaption{kCaptionStale};

private:
    MemorySheet m_fields;
};

// Each expected velocity fits K × (∛Q / R)^α, shown with at most two decimals: 200 × (∛100 /
// 50)^1.5 ≈ 5.657 shows 5.66, and 1000 × (10 / 100)^1 shows 100 with no decimals.
TEST(VibrationCalculator, WorkedRowsShowTwoDecimals) {
    const struct {
        const char *q, *r, *k, *alpha, *velocity;
    } rows[] = {
        {"100", "50", "200", "1.5", "5.66"},
        {"1000", "100", "150", "1.5", "4.74"},
        {"64", "40", "250", "1.8", "3.96"},
        {"10", "100", "150", "1.6", "0.32"},
        {"1000", "100", "1000", "1", "100"},
        // The cube root of 1000 is 9.999999999999998 here: exactly 10 would make this 100.
        {"1000", "10", "100", "10000000000000", "99.78"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.velocity);
        TestWindow w;
        w.enter(row.q, row.r, row.k, row.alpha);
        Calculate(w);
        EXPECT_EQ(w.text(kVelocity), row.velocity);
        EXPECT_EQ(w.caption(), kCaptionCalculate);
        // No class chosen: no verdict.
        EXPECT_EQ(w.text(kEvaluation), "");
        // With no verdict written, the evaluation colours keep their starting values.
        EXPECT_EQ(w.colour, kEvaluationText);
        EXPECT_EQ(w.background, kEvaluationBackground);
    }
}

// The verdict compares the shown velocity with the class's permissible value, and equality passes.
// A negative K or α is reported after the verdict, taking over its text and text colour but
// keeping the verdict's background; a negative R is not reported. With no verdict the colours are
// black on light grey.
TEST(VibrationCalculator, VerdictTextAndColours) {
    const struct {
        const char* name;
        const char *q, *r, *k, *alpha;
        const char* chosenClass;
        const char* velocity;
        std::string_view verdict;
        Colour colour, background;
    } cases[] = {
        {"5.66 exceeds 2.5", "100", "50", "200", "1.5", "一般民用建筑物", "5.66", kExceeds, kRed, kBlack},
        {"5.66 within 15", "100", "50", "200", "1.5", "交通隧道", "5.66", kWithin, kGreen, kBlue},
        {"exactly the permissible value passes", "1000", "100", "100", "1", "水工隧洞", "10", kWithin, kGreen,
         kBlue},
        {"0.6 stays 0.6 and passes 0.9", "1000", "100", "6", "1", "土窑洞、土坯房、毛石房屋", "0.6", kWithin,
         kGreen, kBlue},
        {"0.32 fails 0.3", "10", "100", "150", "1.6", "一般古建筑与古迹", "0.32", kExceeds, kRed, kBlack},
        {"0.3049 shows 0.3 and passes 0.3", "1000", "100", "3.049", "1", "一般古建筑与古迹", "0.3", kWithin,
         kGreen, kBlue},
        {"negative K passes, then is reported, on the blue of the pass", "100", "50", "-200", "1.5",
         "交通隧道", "-5.66", kNegativeInput, kRed, kBlue},
        {"negative alpha exceeds, then is reported", "100", "50", "200", "-1.5", "交通隧道", "7071.07",
         kNegativeInput, kRed, kBlack},
        {"negative R is not reported", "1000", "-100", "1000", "2", "水工隧洞", "10", kWithin, kGreen, kBlue},
        {"negative Q has no real cube root, yet is reported", "-8", "50", "200", "1.5", "交通隧道", "NaN",
         kNegativeInput, kRed, kLightGrey},
        {"R = 0 is an infinite velocity", "100", "0", "200", "1.5", "交通隧道", "∞", kExceeds, kRed, kBlack},
        {"Q = 0 and R = 0 give no verdict", "0", "0", "200", "1.5", "交通隧道", "NaN", "", kBlack,
         kLightGrey},
        {"a class text matching no row gives no verdict", "100", "50", "200", "1.5", "交通隧道 ", "5.66", "",
         kBlack, kLightGrey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow w;
        w.enter(c.q, c.r, c.k, c.alpha);
        w.chosenClass = c.chosenClass;
        // Each case starts from a fresh window, so no colour or verdict carries over from the
        // previous case.
        Calculate(w);
        EXPECT_EQ(w.text(kVelocity), c.velocity);
        EXPECT_EQ(w.text(kEvaluation), c.verdict);
        EXPECT_EQ(w.colour, c.colour);
        EXPECT_EQ(w.background, c.background);
        EXPECT_EQ(w.caption(), kCaptionCalculate);
    }
}

// Q = 0 gives velocity 0, which passes the permissible value of each class in kClasses.
TEST(VibrationCalculator, NoChargePassesEveryClass) {
    for (const BuildingClass& c : kClasses) {
        SCOPED_TRACE(std::string(c.text));
        TestWindow w;
        w.enter("0", "50", "200", "1.5");
        w.chosenClass = c.text;
        Calculate(w);
        EXPECT_EQ(w.text(kVelocity), "0");
        EXPECT_EQ(w.text(kEvaluation), kWithin);
    }
}

TEST(VibrationCalculator, AnEmptyInputStopsBeforeTheVelocityAndKeepsColoursAndCaption) {
    for (std::string_view missing : kInputs) {
        SCOPED_TRACE(std::string(missing));
        TestWindow w;
        w.enter("100", "50", "200", "1.5");
        w.chosenClass = "交通隧道";
        // The first run passes, leaving green on blue, so the second run's effect on colours can
        // be told apart from the defaults.
        Calculate(w);
        // Reset after the first run so that the second run's not resetting it can be seen.
        w.shownCaption = kCaptionStale;
        // Exactly one input is emptied each time; any of the four stops the run before the
        // velocity.
        w.write(missing, "");
        Calculate(w);
        EXPECT_EQ(w.text(kVelocity), "");
        EXPECT_EQ(w.text(kEvaluation), kMissingInput);
        EXPECT_EQ(w.colour, kGreen);
        EXPECT_EQ(w.background, kBlue);
        EXPECT_EQ(w.caption(), kCaptionStale);
    }
}

// A single space is not the empty text: it is read as 0, so the velocity is 0 and the verdict
// passes.
TEST(VibrationCalculator, OnlyTheExactEmptyTextIsMissing) {
    TestWindow w;
    w.enter(" ", "50", "200", "1.5");
    w.chosenClass = "交通隧道";
    Calculate(w);
    EXPECT_EQ(w.text(kVelocity), "0");
    EXPECT_EQ(w.text(kEvaluation), kWithin);
}

// The verdict from the first run stays because the second run has no class; the sign check still
// runs, replacing the text while the black background of the old verdict stays.
TEST(VibrationCalculator, WithoutAClassTheLastVerdictStaysButTheSignCheckRuns) {
    TestWindow w;
    w.enter("100", "50", "200", "1.5");
    w.chosenClass = "一般民用建筑物";
    Calculate(w);
    w.chosenClass.clear();
    w.enter("1000", "100", "150", "1.5");
    Calculate(w);
    EXPECT_EQ(w.text(kVelocity), "4.74");
    EXPECT_EQ(w.text(kEvaluation), kExceeds);
    EXPECT_EQ(w.colour, kRed);
    EXPECT_EQ(w.background, kBlack);

    w.write(kCoefficient, "-150");
    Calculate(w);
    EXPECT_EQ(w.text(kEvaluation), kNegativeInput);
    EXPECT_EQ(w.background, kBlack);
}

// A caption other than kCaptionStale is left exactly as it is, even after a successful run.
TEST(VibrationCalculator, CaptionOnlyResetsFromTheStaleText) {
    TestWindow w;
    w.enter("100", "50", "200", "1.5");
    w.shownCaption = "参数已修改请重新计算";
    Calculate(w);
    EXPECT_EQ(w.caption(), "参数已修改请重新计算");
}

TEST(VibrationCalculator, RangeTextsMatchTheirPermissibleValues) {
    // Each permissible value is the upper end of its range text, between the full-width tilde and "cm/s".
    for (const BuildingClass& c : kClasses) {
        SCOPED_TRACE(std::string(c.text));
        // Dereferenced without a check: each class in kClasses must have a range text.
        const std::string range = *RangeTextFor(c.text);
        const std::size_t tilde = range.find("～");
        ASSERT_NE(tilde, std::string_view::npos);
        EXPECT_TRUE(range.ends_with("cm/s"));
        // The number after the tilde, read by ToNumber, must equal the permissible value the
        // verdict uses.
        EXPECT_EQ(ToNumber(range.substr(tilde + std::string_view("～").size())), c.permissible);
    }
    EXPECT_EQ(*RangeTextFor("一般民用建筑物"), "2.0～2.5 cm/s");
    // The same characters written as escapes: ≤ and the full-width tilde.
    EXPECT_EQ(*RangeTextFor("土窑洞、土坯房、毛石房屋"), "\u22640.45\uFF5E0.9cm/s");
    // This class text contains a full-width tilde of its own.
    EXPECT_EQ(*RangeTextFor("新浇大体积混凝土(C20)初凝～3d"), "≤2.0～2.5cm/s");
    // Lookup is by exact text: an empty text, a prefix, a trailing space or an ASCII tilde in
    // place of the full-width one finds nothing.
    for (const char* unknown : {"", "交通", "交通隧道 ", "新浇大体积混凝土(C20)初凝~3d"})
        EXPECT_FALSE(RangeTextFor(unknown).has_value()) << unknown;
}

TEST(VibrationCalculator, TheVerdictFollowsTheChosenBand) {
    using VibrationStandard::Band;
    // 交通隧道 allows 12～15 below 50 Hz, 15～20 above and 10～12 at 10 Hz or less; v = 13.33 cm/s passes
    // only where the upper end is at least that.
    const struct {
        Band band;
        const char *range, *verdict;
    } rows[] = {
        {Band::Low, "≤10～12cm/s", kExceeds.data()},
        {Band::Middle, "≤12～15cm/s", kWithin.data()},
        {Band::High, "≤15～20cm/s", kWithin.data()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.range);
        TestWindow w;
        w.enter("120", "30", "200", "1.5");
        w.chosenClass = "交通隧道";
        w.chosenBand = row.band;
        Calculate(w);
        // ∛120 / 30 ≈ 0.1644; raised to 1.5 and multiplied by 200, this gives 13.33 in every band.
        EXPECT_EQ(w.text(kVelocity), "13.33");
        EXPECT_EQ(w.text(kEvaluation), row.verdict);
        EXPECT_EQ(*RangeTextFor("交通隧道", row.band), row.range);
    }
    // Outside the middle band the text is the standard's range; in it, the class table's own text.
    EXPECT_EQ(*RangeTextFor("一般民用建筑物", Band::High), "≤2.5～3.0cm/s");
    EXPECT_EQ(*RangeTextFor("一般民用建筑物", Band::Middle), "2.0～2.5 cm/s");
}

} // namespace
