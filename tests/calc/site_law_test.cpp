/*
 * Tests the fit of a power law v = K·(Q^(1/3) / R)^α to monitoring records of charge, distance and
 * velocity. FitRecords yields either a Fit or an error text. The Fit then answers questions about
 * residuals, studentized residuals and outliers, and Invert turns it into a limit on the log
 * scaled charge for a permissible velocity, from which the design charge and distance follow.
 * Further helpers screen records, pick components, choose a frequency band and check user
 * velocities. Reference figures were worked separately in high precision arithmetic, and the
 * VibrationStandard table is checked band by band against itself and against the vibration
 * calculator.
 */
#include "calc/site_law.h"
#include "calc/vibration_calculator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SiteLaw;

namespace {

// Relative closeness, for figures that go through logarithms and back.
void ExpectNear(double actual, double expected, double relative = 1e-12) {
    // The tolerance scales with the expected value, so an expected 0 demands exact equality; that
    // is why the near-zero scatter of an exact fit is checked with an absolute bound instead.
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative);
}

// Sets only the four fields named; frequency and components keep Record's defaults.
Record Rec(double q, double r, double v, bool included = true) {
    Record record;
    record.charge = q;
    record.distance = r;
    record.velocity = v;
    record.included = included;
    return record;
}

// Each triple is charge, distance and velocity, and every record is included.
std::vector<Record> Records(std::initializer_list<std::array<double, 3>> rows) {
    std::vector<Record> records;
    for (const auto& [q, r, v] : rows)
        records.push_back(Rec(q, r, v));
    return records;
}

// Four records worked by hand (to 20 digits in high precision arithmetic).
const std::vector<Record> kFour = Records({{8, 10, 6.5}, {27, 20, 3.1}, {64, 20, 7.9}, {125, 50, 1.9}});

// Eight records with some scatter and a ninth far above them.
const std::vector<Record> kWithOutlier = Records({{8, 10, 6.5},
                                                  {27, 20, 3.1},
                                                  {64, 20, 7.9},
                                                  {125, 50, 1.9},
                                                  {27, 30, 2.2},
                                                  {64, 40, 2.6},
                                                  {8, 5, 19},
                                                  {125, 25, 6.0},
                                                  {64, 30, 30.0}});

// kFour's scaled charges are 2/10 = 0.2, 3/20 = 0.15, 4/20 = 0.2 and 5/50 = 0.1. So xMin comes
// from 125 kg at 50 m, and xMax from 64 kg at 20 m (8 kg at 10 m gives the same). Four records
// leave two degrees of freedom, and with the default confidence t is the 0.95 quantile.
TEST(SiteLaw, FitOfAHandWorkedSet) {
    const FitResult result = FitRecords(kFour);
    ASSERT_TRUE(result.fit) << result.error;
    const Fit& f = *result.fit;
    EXPECT_EQ(f.n, 4);
    ExpectNear(f.alpha, 1.9529186756544481712);
    ExpectNear(f.K, 156.01490248969957729);
    ExpectNear(*f.r2, 0.93873036856830881261);
    ExpectNear(f.s, 0.20041299518844113097);
    ExpectNear(f.xMean, -1.8546452256870319338);
    ExpectNear(f.sxx, 0.32270748283746793514);
    ExpectNear(f.xMin, std::log(std::cbrt(125.0) / 50));
    ExpectNear(f.xMax, std::log(std::cbrt(64.0) / 20));
    // Student's t with 2 degrees of freedom has a closed form: (2c - 1) sqrt(2 / (4c(1 - c))).
    const double t = 0.9 * std::sqrt(2 / (4 * 0.95 * 0.05));
    ExpectNear(f.t, t);
    // lnBound is the mean line plus t·s times the prediction factor sqrt(1 + 1/n + (x − xMean)² /
    // Sxx), where 1/n is 0.25 here; x = −1.2 lies above xMax (ln 0.2 ≈ −1.61), so the leverage
    // term weighs in.
    const double x = -1.2;
    ExpectNear(f.lnBound(x),
               f.lnMean(x) + t * f.s * std::sqrt(1 + 0.25 + (x - f.xMean) * (x - f.xMean) / f.sxx));
    // None of the four is flagged, since the outlier test needs at least six records.
    for (const Record& r : kFour)
        EXPECT_FALSE(f.outlier(r));
}

TEST(SiteLaw, RecordsOnTheLawGiveItBackAndFlagNothing) {
    // v = 150 (Q^(1/3) / R)^1.5 over a spread of scaled charges: the residuals are rounding (±1e-16), and
    // no record may stand out from a scatter that is not there.
    std::vector<Record> records;
    for (const auto& [q, r] : {std::pair{8.0, 10.0},
                               {27.0, 15.0},
                               {125.0, 20.0},
                               {1000.0, 40.0},
                               {2.5, 7.0},
                               {64.0, 33.0},
                               {3.0, 41.0},
                               {700.0, 18.0}}) {
        // Each velocity is put exactly on the law, so the fit must return α = 1.5 and K = 150 to
        // rounding.
        const double v = 150 * std::pow(std::pow(q, kCubeRootExponent) / r, 1.5);
        records.push_back(Rec(q, r, v));
    }
    // Excluded yet also on the law; it is still asked for r* and an outlier mark below, against
    // the fit of the included eight.
    records.push_back(Rec(50, 12, 150 * std::pow(std::cbrt(50.0) / 12, 1.5), false));
    const FitResult result = FitRecords(records);
    ASSERT_TRUE(result.fit) << result.error;
    ExpectNear(result.fit->alpha, 1.5);
    ExpectNear(result.fit->K, 150);
    ExpectNear(*result.fit->r2, 1);
    EXPECT_NEAR(result.fit->s, 0, 1e-14);
    // With s at rounding level, studentized must give no value and outlier must be false, so no
    // record is flagged.
    for (const Record& r : records) {
        EXPECT_FALSE(result.fit->studentized(r)) << r.charge;
        EXPECT_FALSE(result.fit->outlier(r)) << r.charge;
    }
}

// Each refusal leaves fit empty and sets a fixed message. In the equal-charges case, 8/10, 64/20,
// 1/5 and 1000/50 all scale to 0.2 (cube roots 2, 4, 1 and 10). Confidence must lie strictly
// between 0.5 and 1, so both ends and NaN fail.
TEST(SiteLaw, FitsThatCannotBeMade) {
    const struct {
        const char* name;
        std::vector<Record> records;
        double confidence;
        const char* error;
    } cases[] = {
        {"two records", Records({{8, 10, 6.5}, {27, 20, 3.1}}), 0.95, "有效监测数据不足3组，无法回归"},
        {"a zero velocity leaves two", Records({{8, 10, 6.5}, {27, 20, 3.1}, {64, 20, 0}}), 0.95,
         "有效监测数据不足3组，无法回归"},
        // Equal on paper, a bit apart after the cube root: still no spread to fit.
        {"equal scaled charges", Records({{8, 10, 6.5}, {64, 20, 3.1}, {1, 5, 7.9}, {1000, 50, 2}}), 0.95,
         "各组监测数据的比例药量相同，无法回归"},
        {"confidence 0.5", kFour, 0.5, "置信度须大于0.5且小于1"},
        {"confidence 1", kFour, 1, "置信度须大于0.5且小于1"},
        {"confidence NaN", kFour, std::nan(""), "置信度须大于0.5且小于1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FitResult result = FitRecords(c.records, c.confidence);
        EXPECT_FALSE(result.fit);
        EXPECT_EQ(result.error, c.error);
    }
}

// Each case is screened by Invalidity and then inserted second among kFour. A valid included
// record raises n to 5, an excluded one leaves it at 4, and an invalid one must leave α exactly
// equal to the four-record fit's, not merely near it.
TEST(SiteLaw, InvalidAndExcludedRecordsTakeNoPart) {
    Record components = Rec(8, 10, 2);
    // One component has an infinite velocity and one has no frequency; the infinite one
    // invalidates the record although the record's own velocity of 2 is fine.
    components.components = {{{2, 30}, {INFINITY, 20}, {1, {}}}};
    Record badFrequency = Rec(8, 10, 6);
    // A frequency outside its range invalidates a record whose other fields pass.
    badFrequency.frequency = 20000;
    const struct {
        const char* name;
        Record record;
        const char* reason; // nothing for a valid record
    } cases[] = {
        {"zero velocity", Rec(8, 10, 0), "振速v须大于0"},
        {"negative charge", Rec(-8, 10, 6), "药量Q须大于0"},
        {"infinite distance", Rec(8, INFINITY, 6), "距离R不是有限数值"},
        {"NaN charge", Rec(std::nan(""), 10, 6), "药量Q不是有限数值"},
        {"NaN velocity", Rec(8, 10, std::nan("")), "振速v不是有限数值"},
        {"a huge charge", Rec(1e308, 10, 6), "药量Q须在0～100000 kg之间"},
        {"a distance past the range", Rec(8, 100000.5, 6), "距离R须在0～100000 m之间"},
        {"a velocity past the range", Rec(8, 10, 1e308), "振速v须在0～1000 cm/s之间"},
        {"a frequency past the range", badFrequency, "频率f须在0～10000 Hz之间"},
        {"an infinite component", components, "切向振速不是有限数值"},
        {"the largest plausible values", Rec(100000, 100000, 1000), nullptr},
        {"excluded but valid", Rec(8, 1, 1000, false), nullptr},
    };
    // The largest plausible values sit on each upper limit and pass, so those limits are
    // inclusive; exclusion does not count against validity.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> reason = Invalidity(c.record);
        if (c.reason)
            EXPECT_EQ(reason, c.reason);
        else
            EXPECT_FALSE(reason);
        std::vector<Record> records = kFour;
        records.insert(records.begin() + 1, c.record);
        const FitResult result = FitRecords(records);
        ASSERT_TRUE(result.fit);
        EXPECT_EQ(result.fit->n, c.record.included && !c.reason ? 5 : 4);
        if (c.reason) {
            EXPECT_EQ(result.fit->alpha, FitRecords(kFour).fit->alpha);
        }
    }
}

// Largest picks the component with the greatest velocity and carries its frequency along, which is
// empty when that component has none; on a tie the earlier component wins.
TEST(SiteLaw, ThreeComponentsGiveTheLargestWithItsFrequency) {
    const struct {
        std::array<Component, 3> components;
        double v;
        std::optional<double> f;
    } cases[] = {
        {{{{1.2, 40}, {0.8, 25}, {2.1, 18}}}, 2.1, 18},
        {{{{3.0, 12}, {0.8, 25}, {2.1, 18}}}, 3.0, 12},
        {{{{0.5, {}}, {0.9, {}}, {0.7, 60}}}, 0.9, std::nullopt},
        {{{{1.0, 30}, {1.0, 20}, {0.2, 90}}}, 1.0, 30}, // a tie keeps the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        const Component largest = Largest(c.components);
        EXPECT_EQ(largest.velocity, c.v);
        EXPECT_EQ(largest.frequency, c.f);
    }
}

// The expected r* are deleted residuals: the fit of the other eight predicts ln v for record i,
// and the gap is divided by the standard error of that prediction. Only the ninth, 64 kg at 30 m
// with 30 cm/s, stands out, at about 11.96.
TEST(SiteLaw, StudentizedResidualsAgainstRefitsWithoutEachRecord) {
    // Each r* worked in high precision arithmetic as the record's deviation from the fit of the other
    // eight, over the standard error of that prediction.
    const double expected[] = {-0.22123772921056511877,  -0.67955553276097358075, 0.027358709294705737612,
                               -0.64805026254686413566,  -0.43582972450928990402, -0.2048613774871550214,
                               -0.074268323496889490071, -0.32480143458154289849, 11.963902222710249663};
    const Fit all = *FitRecords(kWithOutlier).fit;
    // Nine records draw only the one sample-size warning.
    EXPECT_TRUE(SampleWarnings(all) ==
                std::vector<std::string>{"监测数据少于10组，回归结果离散较大，宜补充监测"});
    // The six degrees of freedom in the limit are those of an eight-record refit, 8 − 2.
    for (std::size_t i = 0; i < kWithOutlier.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(*all.studentized(kWithOutlier[i]), expected[i], 1e-9);
        // The Bonferroni limit for nine records, t(1 - 0.05/18, 6) = 4.2209284221068939.
        EXPECT_EQ(all.outlier(kWithOutlier[i]), i == 8);

        // Left out, a record keeps its r* and its mark: it is judged against the same others.
        std::vector<Record> without = kWithOutlier;
        // Excluding record i makes the full fit the same as the leave-i-out refit, so its r* and
        // flag must not change.
        without[i].included = false;
        const Fit refit = *FitRecords(without).fit;
        EXPECT_EQ(refit.n, 8);
        ExpectNear(*refit.studentized(without[i]), expected[i], 1e-9);
        EXPECT_EQ(refit.outlier(without[i]), i == 8);
    }
}

TEST(SiteLaw, TheOutlierLimitIsBonferroniAndNeedsSixRecords) {
    // Records on v = 100 x^1.6 with a small scatter, and one record multiplied by `slip`.
    const auto set = [](int n, double slip) {
        std::vector<Record> records;
        for (int i = 0; i < n; ++i) {
            const double q = 10 + 7.0 * i, r = 15 + 4.0 * i;
            // (i % 3 − 1)·0.05 in ln v cycles through −0.05, 0 and 0.05, a small scatter that
            // keeps s above zero.
            const double noise = (i % 3 - 1) * 0.05;
            records.push_back(Rec(q, r, 100 * std::pow(std::cbrt(q) / r, 1.6) * std::exp(noise)));
        }
        // Record 2 exists for every n used here, the smallest being 5.
        records[2].velocity *= slip;
        return records;
    };
    // Together the cases pin the limit's form, t at 1 − 0.05 / (2n) with n − 3 degrees of freedom,
    // and show that no record is flagged among five.
    const struct {
        int n;
        double slip;
        bool flagged;
        std::size_t warnings;
    } cases[] = {
        {5, 100, false, 2},                       // a ×100 slip cannot be told among five
        {6, 100, true, 1},    {6, 1.22, true, 1}, // r* = 6.52 against t(1 - 0.05/12, 3) = 6.2315434733665
        {6, 1.2, false, 1},                       // r* = 6.12
        {15, 1.1, true, 0},                       // r* = 3.72 against t(1 - 0.05/30, 12) = 3.6488892768533
        {15, 1.08, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " records, slip " + std::to_string(c.slip));
        const std::vector<Record> records = set(c.n, c.slip);
        const Fit fit = *FitRecords(records).fit;
        // The warning count is pinned: two at five records, one at six, none at fifteen.
        EXPECT_EQ(SampleWarnings(fit).size(), c.warnings);
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(fit.outlier(records[i]), c.flagged && i == 2) << i;
        // Left out, the slip is judged among the same number of records, with the same limit.
        std::vector<Record> without = records;
        without[2].included = false;
        EXPECT_EQ(FitRecords(without).fit->outlier(without[2]), c.flagged);
    }
}

// The largest x with lnBound(x) <= ln V (or on the mean line), by bisection: the bound rises with x where
// it can be inverted.
double Bisected(const Fit& f, Line line, double V) {
    const auto above = [&](double x) {
        return (line == Line::Bound ? f.lnBound(x) : f.lnMean(x)) > std::log(V);
    };
    // ±200 around xMean brackets every crossing met here; the two checks confirm that the bracket
    // holds.
    double low = f.xMean - 200, high = f.xMean + 200;
    EXPECT_FALSE(above(low));
    EXPECT_TRUE(above(high));
    // Halving stops once the midpoint equals an end, meaning low and high are adjacent doubles;
    // the 400 steps only cap the loop.
    for (int i = 0; i < 400 && low < high; ++i) {
        const double middle = low + (high - low) / 2;
        if (middle == low || middle == high) break;
        (above(middle) ? high : low) = middle;
    }
    // low is the last point found not above ln V, so it is the largest such x to within one
    // double.
    return low;
}

TEST(SiteLaw, TheExactInversionAgreesWithBisection) {
    std::vector<Record> fifteen;
    // Fifteen records with a deterministic scatter of 0.3·sin(2.1·i) in ln v, spread over a wider
    // range of x than kFour.
    for (int i = 0; i < 15; ++i) {
        const double q = 5 + 13.0 * i, r = 12 + 5.5 * i;
        fifteen.push_back(
            Rec(q, r, 120 * std::pow(std::cbrt(q) / r, 1.45) * std::exp(0.3 * std::sin(i * 2.1))));
    }
    const struct {
        const char* name;
        std::vector<Record> records;
        double confidence;
    } sets[] = {{"four", kFour, 0.95},
                {"nine", kWithOutlier, 0.9},
                {"fifteen", fifteen, 0.95},
                {"fifteen at 0.99", fifteen, 0.99}};
    for (const auto& set : sets) {
        const Fit f = *FitRecords(set.records, set.confidence).fit;
        // For every fit, line, Low and High band and class, Invert must match bisection to 1e-12
        // relative in x. Since x = ln(Q^(1/3) / R), the maximum charge at R = 60 is (60·e^x)³, and
        // the minimum distance for Q = 250 is 250^(1/3) / e^x.
        for (const Line line : {Line::Bound, Line::Mean}) {
            for (const auto band : {VibrationStandard::Band::Low, VibrationStandard::Band::High}) {
                for (std::size_t k = 0; k < VibrationStandard::kClassCount; ++k) {
                    SCOPED_TRACE(std::string(set.name) + (line == Line::Bound ? " bound" : " mean") +
                                 " class " + std::to_string(k));
                    const double V = VibrationStandard::Permissible(k, band);
                    const Inversion inversion = Invert(f, line, V);
                    ASSERT_TRUE(inversion.x) << inversion.problem;
                    const double x = Bisected(f, line, V);
                    EXPECT_NEAR(*inversion.x, x, 1e-12 * std::max(1.0, std::abs(x)));
                    ExpectNear(MaxCharge(inversion, 60), std::pow(60 * std::exp(x), 3), 1e-11);
                    ExpectNear(MinDistance(inversion, 250), std::cbrt(250.0) / std::exp(x), 1e-11);
                    // extrapolated is set exactly when x falls outside the fitted range [xMin,
                    // xMax].
                    EXPECT_EQ(inversion.extrapolated, x < f.xMin || x > f.xMax);
                    // The bound, not the mean line, is what the design point meets: V comes back from it.
                    const double q = MaxCharge(inversion, 60);
                    ExpectNear(EquivalentK(f, line, q, 60) * std::pow(std::cbrt(q) / 60, f.alpha), V, 1e-11);
                }
            }
        }
        // The bound lies above the mean line by t·s times a positive factor, so at 2.5 it allows a
        // smaller charge than the mean line does.
        EXPECT_LT(MaxCharge(Invert(f, Line::Bound, 2.5), 60), MaxCharge(Invert(f, Line::Mean, 2.5), 60));
    }
}

TEST(SiteLaw, ExtrapolationIsMarked) {
    const Fit f = *FitRecords(kFour).fit;
    // kFour's scaled charges run from 0.1 to 0.2: on the mean line V = 156·x^1.95 reaches them near 2.4 to
    // 6.4 cm/s, so a mine roadway's 25 cm/s lies above and a heritage building's 0.3 cm/s below.
    const struct {
        double V;
        bool extrapolated;
    } cases[] = {{25, true}, {0.3, true}, {3.1, false}, {6.3, false}};
    // 3.1 and 6.3 cm/s fall inside the 2.4 to 6.4 span, so those inversions land within [xMin,
    // xMax].
    for (const auto& c : cases) {
        SCOPED_TRACE(c.V);
        EXPECT_EQ(Invert(f, Line::Mean, c.V).extrapolated, c.extrapolated);
    }
}

// Far from xMean the bound's slope in x tends to α − t·s / √Sxx, so when α² ≤ t²s²/Sxx the bound
// stops rising and Invert refuses it, while α ≤ 0 refuses both lines. These refusals do not depend
// on V, so every class gives the same problem text.
TEST(SiteLaw, NoLargestChargeWhereTheBoundCannotBeInverted) {
    const std::string scattered = "监测数据离散过大或组数过少，按置信度0.95无法给出最大单段药量，请补充监测";
    // kFour with its residuals doubled: α stays, and α² falls just below t²s²/Sxx (by about 0.4).
    std::vector<Record> doubled = kFour;
    const Fit four = *FitRecords(kFour).fit;
    // Doubling each residual keeps the least-squares slope, since residuals are uncorrelated with
    // x, but it doubles s, which tips α² below t²s²/Sxx.
    for (Record& r : doubled)
        r.velocity = std::exp(four.lnMean(ScaledLog(r.charge, r.distance)) + 2 * four.residual(r));
    const std::string flat = "衰减指数α不大于0，振速不随距离衰减，不存在最大单段药量和最小安全距离";
    const struct {
        const char* name;
        std::vector<Record> records;
        Line line;
        std::string problem; // empty: an x is found
    } cases[] = {
        // Three records leave one degree of freedom: t = 6.31, and the bound turns up at small charges.
        {"three records", Records({{8, 10, 6.5}, {27, 20, 3.1}, {64, 20, 7.9}}), Line::Bound, scattered},
        {"three records, mean line", Records({{8, 10, 6.5}, {27, 20, 3.1}, {64, 20, 7.9}}), Line::Mean, ""},
        {"velocity rising with distance", Records({{8, 10, 2}, {8, 20, 3}, {8, 40, 5.5}, {8, 80, 9}}),
         Line::Mean, flat},
        {"velocity rising with distance, bound", Records({{8, 10, 2}, {8, 20, 3}, {8, 40, 5.5}, {8, 80, 9}}),
         Line::Bound, flat},
        {"four records", kFour, Line::Bound, ""},
        {"four records, twice the scatter", doubled, Line::Bound, scattered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Fit f = *FitRecords(c.records).fit;
        for (std::size_t k = 0; k < VibrationStandard::kClassCount; ++k) {
            const Inversion inversion =
                Invert(f, c.line, VibrationStandard::Permissible(k, VibrationStandard::Band::Middle));
            EXPECT_EQ(inversion.problem, c.problem);
            EXPECT_EQ(inversion.x.has_value(), c.problem.empty());
        }
        // Checks the refusal condition directly on the scattered bound cases.
        if (c.line == Line::Bound && c.problem == scattered) {
            EXPECT_LE(f.alpha * f.alpha, f.t * f.t * f.s * f.s / f.sxx);
        }
    }
}

// The band follows the lowest frequency among valid included records: up to and including 10 Hz is
// Low, above 10 through 50 Hz is Middle, and above 50 Hz is High. Records without a frequency are
// skipped, and when none is left the band is High with a fixed reason.
TEST(SiteLaw, TheBandFollowsTheLowestMeasuredFrequency) {
    using VibrationStandard::Band;
    const auto with = [](std::initializer_list<std::optional<double>> frequencies) {
        std::vector<Record> records;
        for (const auto& f : frequencies) {
            records.push_back(Rec(8, 10, 2));
            records.back().frequency = f;
        }
        return records;
    };
    std::vector<Record> lowExcluded = with({8, 60, 120});
    // The 8 Hz record is dropped by exclusion here and by a zero velocity in the next set, which
    // leaves 60 Hz as the lowest in both.
    lowExcluded[0].included = false;
    std::vector<Record> lowInvalid = with({8, 60, 120});
    lowInvalid[0].velocity = 0;
    const struct {
        const char* name;
        std::vector<Record> records;
        Band band;
        const char* reason;
    } cases[] = {
        {"8 Hz among others", with({60, 8, 120}), Band::Low, "按实测主振频率最低值所在频段（f = 8 Hz）"},
        {"10 Hz is still low", with({10, 12}), Band::Low, "按实测主振频率最低值所在频段（f = 10 Hz）"},
        {"just above 10 Hz", with({10.5, 300}), Band::Middle, "按实测主振频率最低值所在频段（f = 10.5 Hz）"},
        {"50 Hz", with({50, {}}), Band::Middle, "按实测主振频率最低值所在频段（f = 50 Hz）"},
        {"all above 50 Hz", with({{}, 51, 200}), Band::High, "按实测主振频率最低值所在频段（f = 51 Hz）"},
        {"an excluded record's f", lowExcluded, Band::High, "按实测主振频率最低值所在频段（f = 60 Hz）"},
        {"an invalid record's f", lowInvalid, Band::High, "按实测主振频率最低值所在频段（f = 60 Hz）"},
        {"none recorded", with({{}, {}}), Band::High,
         "未记录主振频率，按GB 6722—2014地下浅孔爆破主振频率60～300 Hz取f > 50 Hz频段"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BandChoice choice = BandFromRecords(c.records);
        EXPECT_EQ(choice.band, c.band);
        EXPECT_EQ(choice.reason, c.reason);
    }
}

// Both ends of each stated range are accepted, and the upper end equals the table's Permissible
// value for that class and band (0.45, 5.0 and 25); NaN is refused.
TEST(SiteLaw, APermissibleVelocityOutsideItsRangeIsRefused) {
    using VibrationStandard::Band;
    const struct {
        std::size_t k;
        Band band;
        double V;
        const char* problem; // nothing: accepted
    } cases[] = {
        {0, Band::Low, 0.15, nullptr},
        {0, Band::Low, 0.45, nullptr},
        {0, Band::Low, 0.46, "安全允许振速须在0.15～0.45 cm/s之间"},
        {0, Band::Low, 0.14, "安全允许振速须在0.15～0.45 cm/s之间"},
        {2, Band::High, 4.1, "安全允许振速须在4.2～5.0 cm/s之间"},
        {7, Band::Middle, 21.5, nullptr},
        {7, Band::Middle, std::nan(""), "安全允许振速须在18～25 cm/s之间"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " " + std::to_string(c.V));
        const auto problem = CheckPermissible(c.k, c.band, c.V);
        if (c.problem)
            EXPECT_EQ(problem, c.problem);
        else
            EXPECT_FALSE(problem);
    }
}

// Twelve classes with three bands each; every band's lowest permissible value must lie strictly
// below its permissible value.
TEST(VibrationStandardTable, ThreeBandsPerClass) {
    using VibrationStandard::Band;
    const double expected[12][3] = {{0.45, 0.9, 1.5}, {2.0, 2.5, 3.0}, {3.5, 4.5, 5.0}, {0.2, 0.3, 0.5},
                                    {0.6, 0.7, 0.9},  {8, 10, 15},     {12, 15, 20},    {18, 25, 30},
                                    {9, 12, 15},      {2.0, 2.5, 3.0}, {4.0, 5.0, 7.0}, {8.0, 10.0, 12}};
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(VibrationStandard::Permissible(k, Band::Low), expected[k][0]);
        EXPECT_EQ(VibrationStandard::Permissible(k, Band::Middle), expected[k][1]);
        EXPECT_EQ(VibrationStandard::Permissible(k, Band::High), expected[k][2]);
        for (const Band band : {Band::Low, Band::Middle, Band::High})
            EXPECT_LT(VibrationStandard::LowestPermissible(k, band), VibrationStandard::Permissible(k, band));
        // The vibration check judges by the middle band.
        EXPECT_EQ(VibrationStandard::Permissible(k, Band::Middle),
                  VibrationCalculator::kClasses[k].permissible);
    }
}

} // namespace
