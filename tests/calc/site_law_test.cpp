#include "calc/site_law.h"
#include "calc/vibration_calculator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SiteLaw;

namespace {

// Relative closeness, for figures that go through logarithms and back.
void ExpectNear(double actual, double expected, double relative = 1e-12) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative);
}

Record Rec(double q, double r, double v, bool included = true) {
    Record record;
    record.charge = q;
    record.distance = r;
    record.velocity = v;
    record.included = included;
    return record;
}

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

TEST(SiteLaw, FitOfAHandWorkedSet) {
    const FitResult result = FitRecords(kFour);
    ASSERT_TRUE(result.fit) << result.error;
    const Fit& f = *result.fit;
    EXPECT_EQ(f.n, 4);
    ExpectNear(f.alpha, 1.9529186756544481712);
    ExpectNear(f.K, 156.01490248969957729);
    ExpectNear(*f.r2, 0.93873036856830881261);
    ExpectNear(f.s, 0.20041299518844113097);
    ExpectNear(f.z, 1.6448536269514722843);
    ExpectNear(f.Kc, 216.93582522054368182);
    ExpectNear(f.xMean, -1.8546452256870319338);
    ExpectNear(f.sxx, 0.32270748283746793514);
    // Student's t with 2 degrees of freedom has a closed form: (2c - 1) sqrt(2 / (4c(1 - c))).
    const double t = 0.9 * std::sqrt(2 / (4 * 0.95 * 0.05));
    ExpectNear(f.t, t);
    const double x = -1.2;
    ExpectNear(f.lnBound(x),
               f.lnMean(x) + t * f.s * std::sqrt(1 + 0.25 + (x - f.xMean) * (x - f.xMean) / f.sxx));
    for (const Record& r : kFour)
        EXPECT_FALSE(f.outlier(r));
}

TEST(SiteLaw, RecordsOnTheLawGiveItBackExactly) {
    // v = 150 (Q^(1/3) / R)^1.5, over a spread of scaled charges.
    std::vector<Record> records;
    for (const auto& [q, r] :
         {std::pair{8.0, 10.0}, {27.0, 15.0}, {125.0, 20.0}, {1000.0, 40.0}, {2.5, 7.0}}) {
        const double v = 150 * std::pow(std::pow(q, kCubeRootExponent) / r, 1.5);
        records.push_back(Rec(q, r, v));
    }
    const FitResult result = FitRecords(records);
    ASSERT_TRUE(result.fit) << result.error;
    ExpectNear(result.fit->alpha, 1.5);
    ExpectNear(result.fit->K, 150);
    ExpectNear(*result.fit->r2, 1);
    EXPECT_NEAR(result.fit->s, 0, 1e-14);
    for (const Record& r : records)
        EXPECT_FALSE(result.fit->outlier(r));
}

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

TEST(SiteLaw, InvalidAndExcludedRecordsTakeNoPart) {
    const struct {
        const char* name;
        Record record;
        const char* reason; // nothing for a valid record
    } cases[] = {
        {"zero velocity", Rec(8, 10, 0), "振速v须大于0"},
        {"negative charge", Rec(-8, 10, 6), "药量Q须大于0"},
        {"infinite distance", Rec(8, INFINITY, 6), "距离R须大于0"},
        {"NaN velocity", Rec(8, 10, std::nan("")), "振速v须大于0"},
        {"excluded but valid", Rec(8, 1, 1000, false), nullptr},
    };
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
        EXPECT_EQ(result.fit->n, 4);
        EXPECT_EQ(result.fit->alpha, FitRecords(kFour).fit->alpha);
    }
}

TEST(SiteLaw, AnOutlierIsMarkedAndLeavingItOutRefits) {
    const Fit all = *FitRecords(kWithOutlier).fit;
    for (std::size_t i = 0; i < kWithOutlier.size(); ++i)
        EXPECT_EQ(all.outlier(kWithOutlier[i]), i == 8) << i;
    ExpectNear(all.alpha, 1.3535306928434851111);
    ExpectNear(all.residual(kWithOutlier[8]) / all.s, 2.41885, 1e-5);

    std::vector<Record> without = kWithOutlier;
    without[8].included = false;
    const Fit refit = *FitRecords(without).fit;
    EXPECT_EQ(refit.n, 8);
    EXPECT_GT(*refit.r2, *all.r2);
}

TEST(SiteLaw, ConfidenceMovesTheDesignLine) {
    const struct {
        double confidence;
        double z;
    } cases[] = {{0.95, 1.6448536269514722}, {0.9, 1.2815515655446004}, {0.99, 2.3263478740408408}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confidence);
        const Fit f = *FitRecords(kFour, c.confidence).fit;
        ExpectNear(f.z, c.z);
        ExpectNear(f.Kc, f.K * std::exp(c.z * f.s));
    }
}

TEST(SiteLaw, InversionsGiveThePermissibleVelocityBack) {
    const Fit f = *FitRecords(kFour).fit;
    for (const Line line : {Line::Design, Line::Mean}) {
        for (std::size_t k = 0; k < VibrationStandard::kClassCount; ++k) {
            SCOPED_TRACE(k);
            const double V = VibrationStandard::Permissible(k, VibrationStandard::Band::Middle);
            const double K = KUsed(f, line);
            const double q = *MaxCharge(f, line, V, 60);
            ExpectNear(K * std::pow(std::pow(q, kCubeRootExponent) / 60, f.alpha), V, 1e-12);
            const double r = *MinDistance(f, line, V, 250);
            ExpectNear(K * std::pow(std::pow(250, kCubeRootExponent) / r, f.alpha), V, 1e-12);
        }
    }
    EXPECT_LT(*MaxCharge(f, Line::Design, 2.5, 60), *MaxCharge(f, Line::Mean, 2.5, 60));

    // A law whose velocity does not fall with distance bounds nothing.
    Fit flat = f;
    flat.alpha = 0;
    EXPECT_FALSE(MaxCharge(flat, Line::Mean, 2.5, 60));
    EXPECT_FALSE(MinDistance(flat, Line::Mean, 2.5, 60));
}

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
        // The vibration check judges by the middle band.
        EXPECT_EQ(VibrationStandard::Permissible(k, Band::Middle),
                  VibrationCalculator::kClasses[k].permissible);
    }
}

} // namespace
