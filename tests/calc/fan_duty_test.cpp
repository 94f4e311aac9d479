/*
 * Checks the fan-duty calculations against worked and closed-form results. A Curve of measured
 * points becomes an Operating fan for a Drive, which is a speed ratio and a number of fans in
 * series. FindDuty meets that fan with a Duct's pressure for a face demand and returns a Duty: its
 * volumes, stability and warnings. Supplies, Reach and the remedy finders for diameter, series,
 * relay and speed are checked by feeding each answer back through FindDuty or Supplies. The duct
 * model is tied to the ventilation sheet, the interpolation is tested alone, and CheckCurve's
 * refusals are listed case by case.
 */
#include "calc/fan_duty.h"
#include "calc/memory_sheet.h"
#include "calc/ventilation_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Fan;

namespace {

// A fan curve H = a - b Q² drawn through many points, so that the interpolation stays within a few
// millionths of the parabola and the duty point has a closed form.
Curve Parabola(double a, double b, double from, double to, int points = 201) {
    Curve curve{"高速", {}};
    for (int i = 0; i < points; ++i) {
        // Evenly spaced from from to to, both included. With 1000 to 3400 and 201 points each step
        // is 12 m³/min, and i = 200 lands exactly on 3400.
        const double q = from + (to - from) * i / (points - 1);
        // The efficiency is held at 80 at every point and power is left empty. This lets the duty
        // test expect 80 wherever the point falls, and an air power divided by 0.8.
        curve.points.push_back({q, a - b * q * q, std::nullopt, 80});
    }
    return curve;
}

// The duct's pressure is c Q² + h_o with c = 1.12 × 0.0143 L / (3600 P d⁵).
double DuctFactor(const Duct& duct) {
    // The 3600 turns two flows in m³/min into m³/s. The sheet multiplies demand by supply, and
    // demand is supply / P, which is how P enters the denominator. The 1.12 is the friction plus
    // the 12% the duct test adds, so this plus h_o matches the sheet's total.
    return 1.12 * 0.0143 * duct.length / (3600 * duct.leakage() * std::pow(duct.diameter, 5));
}

// A hump at low volume, a stall dip, then the falling branch; the falling branch starts at 1800.
const Curve kHumped = {"双级",
                       {{1000, 3300, {}, 55},
                        {1400, 3600, {}, 65},
                        {1600, 3450, {}, 70},
                        {1800, 3500, {}, 74},
                        {2200, 3150, {}, 80},
                        {2600, 2600, {}, 82},
                        {3000, 1900, {}, 80},
                        {3400, 1050, {}, 72},
                        {3800, 300, {}, 45}}};

// Each piece between neighbouring points is sampled in 1000 steps. The interpolant must hit every
// node exactly and never leave the band between the piece's two end values, so a hump or a steep
// rise may not overshoot.
TEST(MonotoneCubicTest, StaysBetweenNeighbouringPointsAndPassesThroughThem) {
    struct Case {
        const char* name;
        std::vector<double> x, y;
    };
    const Case cases[] = {
        {"falling, uneven spacing", {0, 1, 1.5, 4, 10}, {10, 9.9, 9, 2, 1.9}},
        {"hump and dip", {1000, 1400, 1600, 1800, 2200, 2600}, {3300, 3600, 3450, 3500, 3150, 2600}},
        {"flat stretch", {0, 1, 2, 3, 4}, {5, 5, 5, 1, 0}},
        {"steep then flat", {0, 0.01, 1, 2}, {0, 100, 101, 101.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonotoneCubic f(c.x, c.y);
        for (std::size_t i = 0; i + 1 < c.x.size(); ++i) {
            EXPECT_DOUBLE_EQ(f(c.x[i]), c.y[i]);
            // The band for this piece. On the flat stretch both ends are 5, so any wobble above or
            // below fails at once.
            const double lo = std::min(c.y[i], c.y[i + 1]), hi = std::max(c.y[i], c.y[i + 1]);
            double previous = c.y[i];
            for (int k = 1; k <= 1000; ++k) {
                const double value = f(c.x[i] + (c.x[i + 1] - c.x[i]) * k / 1000);
                ASSERT_GE(value, lo - 1e-9) << "piece " << i << " step " << k;
                ASSERT_LE(value, hi + 1e-9) << "piece " << i << " step " << k;
                // Monotone within the piece, in the direction of its points.
                if (c.y[i + 1] >= c.y[i]) {
                    // A rising or level piece must never fall from one step to the next, and a
                    // falling one must never rise; 1e-9 allows for rounding.
                    ASSERT_GE(value, previous - 1e-9);
                } else {
                    ASSERT_LE(value, previous + 1e-9);
                }
                previous = value;
            }
        }
        // The loop stops one node short of the end, so the last point is checked exactly on its
        // own.
        EXPECT_DOUBLE_EQ(f(c.x.back()), c.y.back());
    }
}

TEST(DuctTest, PressureAtTheFanSupplyIsTheVentilationCalculationsTotalBeforeRounding) {
    using namespace VentilationCalculator;
    struct Case {
        const char* length;
        const char* diameter;
        const char* leakage;
        const char* other;
    };
    const Case cases[] = {{"1000", "1.8", "0.015", "0"},
                          {"3000", "1.8", "0.015", "0"},
                          {"2200", "1.5", "0.02", "150"},
                          {"400", "2.4", "0.025", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The inputs go in as text, as they would be typed, and the three calculation steps run in
        // the sheet's order. Their results are read back as numbers, and Duct must reproduce the
        // sheet's leakage coefficient and total pressure.
        MemorySheet s;
        for (const auto& [field, text] :
             std::vector<std::pair<std::string_view, const char*>>{{kDemand, "2560.896"},
                                                                   {kDuctLength, c.length},
                                                                   {kDuctDiameter, c.diameter},
                                                                   {kLeakageRate, c.leakage},
                                                                   {kOtherLoss, c.other}})
            s.write(field, text);
        CalculateLeakageCoefficient(s);
        CalculateFanSupply(s);
        CalculatePressure(s);
        const double supply = s.number(kFanSupply);
        // Friction is recomputed here without rounding, from the sheet's own fields. Demand and
        // supply each go from m³/min to m³/s.
        const double friction = s.number(kDuctLength) * (s.number(kDemand) / 60) * (supply / 60) * 0.0143 /
                                std::pow(s.number(kDuctDiameter), 5);
        // The total is the friction plus 12% of it, plus the other loss. The later tolerance of
        // 0.5 × 1.12 = 0.56 Pa is half a pascal of rounded friction carried through that 12%.
        const double total = friction * 0.12 + s.number(kOtherLoss) + friction;
        // Duct is built from the numbers the sheet parsed, not from the text, so both sides start
        // from the same values.
        const Duct duct{s.number(kDuctLength), s.number(kDuctDiameter), s.number(kLeakageRate),
                        s.number(kOtherLoss)};
        EXPECT_NEAR(duct.leakage(), s.number(kLeakageCoefficient), 1e-12); // the field shows 13 digits
        // The face volume at Q供 is Q需 within Q供's two decimals.
        EXPECT_NEAR(duct.pressure(supply), total, total * 1e-5);
        // And the calculation's own total, whose friction is rounded to whole pascals.
        EXPECT_NEAR(duct.pressure(supply), s.number(kTotalPressure), 0.5 * 1.12 + total * 1e-5);
    }
}

TEST(DutyTest, MatchesTheClosedFormOfParabolasAloneInSeriesAndAtOtherSpeeds) {
    // Fan r² n a - n b Q² against c Q² + h_o: Q = √((n r² a - h_o) / (n b + c)).
    struct Case {
        const char* name;
        Drive drive;
        Duct duct;
    };
    const Case cases[] = {
        {"one fan", {1, 1}, {1000, 1.8, 0.015, 0}},
        {"other losses", {1, 1}, {1500, 1.6, 0.02, 300}},
        {"two in series", {1, 2}, {3000, 1.8, 0.015, 0}},
        {"three in series, no leakage", {1, 3}, {5000, 2.0, 0, 100}},
        {"lower speed", {0.8, 1}, {800, 1.8, 0.015, 0}},
        {"higher speed, two stages", {1.1, 2}, {2500, 1.5, 0.015, 0}},
    };
    const double a = 6000, b = 0.0005;
    const Curve curve = Parabola(a, b, 1000, 3400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double n = c.drive.series, r = c.drive.speed;
        // At speed ratio r the fan laws turn a − bQ² into r²a − bQ², and n fans in series add
        // their pressures. Setting this equal to cQ² + h_o gives the closed form. For example, two
        // fans at r = 1.1 give 2 · 1.21 · 6000 = 14520 Pa at zero flow.
        const double expected = std::sqrt((n * r * r * a - c.duct.otherLoss) / (n * b + DuctFactor(c.duct)));
        // The demand of 2000 does not enter the expected point; it only shows in the margin.
        const Duty duty = FindDuty(Operating(curve, c.drive), c.duct, 2000);
        ASSERT_TRUE(duty.found);
        EXPECT_TRUE(duty.stable);
        EXPECT_NEAR(duty.volume, expected, expected * 2e-6);
        EXPECT_NEAR(duty.pressure, n * (r * r * a - b * expected * expected), duty.pressure * 1e-5);
        EXPECT_DOUBLE_EQ(duty.faceVolume, duty.volume / c.duct.leakage());
        // The margin is in percent: a face volume of 2100 against 2000 gives 5.
        EXPECT_DOUBLE_EQ(duty.margin, (duty.faceVolume - 2000) / 2000 * 100);
        EXPECT_DOUBLE_EQ(duty.velocity,
                         duty.volume / 60 / (c.duct.diameter * c.duct.diameter / 4 * 3.141517));
        // The efficiency stays with the point of the curve; the power is the fans' air power over it.
        EXPECT_NEAR(*duty.efficiency, 80, 1e-9);
        // Volume in m³/s times pressure in Pa gives watts; dividing by 1000 gives kW, and dividing
        // by 0.8 applies the 80% efficiency.
        EXPECT_NEAR(*duty.power, duty.volume / 60 * duty.pressure / 1000 / 0.8, 1e-9);
    }
}

TEST(DutyTest, FanLawsScaleVolumePressureAndPower) {
    const Curve curve = {
        "高速",
        {{1000, 3000, 100.0, {}}, {1500, 2800, 120.0, {}}, {2000, 2300, 130.0, {}}, {2500, 1500, 125.0, {}}}};
    for (const double r : {0.5, 0.75, 1.2}) {
        SCOPED_TRACE(r);
        // The default Drive acts as speed 1 with one fan, and the scaled drives are compared
        // against it.
        const Operating rated(curve, {}), fast(curve, {r, 1}), pair(curve, {r, 2});
        // The curve's volume range scales with speed too, so at r = 0.5 it runs from 500 to 1250.
        EXPECT_DOUBLE_EQ(fast.minVolume(), 1000 * r);
        EXPECT_DOUBLE_EQ(fast.maxVolume(), 2500 * r);
        for (const double q : {1000.0, 1234.5, 2000.0, 2499.0}) {
            // At speed ratio r the point at q moves to q·r, its pressure scales by r², its power
            // by r³, and its efficiency stays the same. At r = 0.5 the rated 2000 m³/min at 2300
            // Pa and power 130 becomes 1000 at 575 Pa and 16.25.
            EXPECT_NEAR(fast.pressure(q * r), r * r * rated.pressure(q), 1e-9);
            EXPECT_NEAR(*fast.power(q * r), r * r * r * *rated.power(q), 1e-9);
            EXPECT_NEAR(*fast.efficiency(q * r), *rated.efficiency(q), 1e-9);
            // Two fans in series at the same volume give double the pressure and double the power.
            EXPECT_NEAR(pair.pressure(q * r), 2 * fast.pressure(q * r), 1e-9);
            EXPECT_NEAR(*pair.power(q * r), 2 * *fast.power(q * r), 1e-9);
        }
    }
}

TEST(DutyTest, WarnsOffTheCurveOnTheStallBranchNearTheEndAndOverTheLimits) {
    struct Case {
        const char* name;
        Duct duct;
        // Limits holds a duct velocity limit in m/s and an optional rated pressure in Pa, as the
        // warnings for 15 and 1500 show. Each case lists the starts of its warnings in order, and
        // an empty list requires none.
        Limits limits;
        bool found, stable;
        std::vector<std::string> warnings; // the start of each
    };
    const Case cases[] = {
        {"short duct: beyond the last point",
         {50, 1.8, 0.015, 0},
         {},
         false,
         false,
         {"工作点超出风机特性曲线范围"}},
        {"broken duct: d = 0", {1000, 0, 0.015, 0}, {}, false, false, {"工作点超出风机特性曲线范围"}},
        {"narrow duct: no point at all",
         {3000, 0.6, 0.015, 0},
         {},
         false,
         false,
         {"工作点超出风机特性曲线范围"}},
        {"left of the peak",
         {600, 1.8, 0.015, 3200},
         {100, {}},
         true,
         false,
         {"工作点位于风机特性曲线的上升段"}},
        {"near the last point", {320, 1.8, 0.015, 0}, {100, {}}, true, true, {"工作点接近风机特性曲线末端"}},
        {"fast in the duct", {1000, 1.8, 0.015, 0}, {15, {}}, true, true, {"风管风速19.8m/s超过限值15m/s"}},
        {"over the duct's rating",
         {1000, 1.8, 0.015, 0},
         {20, 1500.0},
         true,
         true,
         {"风机全压1852Pa超过风管额定承压1500Pa"}},
        {"all well", {1000, 1.8, 0.015, 0}, {}, true, true, {}},
        {"well short of the last point", {600, 1.8, 0.015, 0}, {25, {}}, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The demand is the worked example's 2560.896, the same as in the duct test.
        const Duty duty = FindDuty(Operating(kHumped, {}), c.duct, 2560.896, c.limits);
        EXPECT_EQ(duty.found, c.found);
        EXPECT_EQ(duty.stable, c.stable);
        ASSERT_EQ(duty.warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_TRUE(duty.warnings[i].starts_with(c.warnings[i])) << duty.warnings[i];
        // An unstable point must lie left of 1800, where kHumped's falling branch begins.
        if (c.found && !c.stable) {
            EXPECT_LT(duty.volume, 1800);
        }
    }
}

TEST(ReachTest, IsTheLongestDuctThatStillSuppliesTheDemand) {
    struct Case {
        const char* name;
        Curve curve;
        Drive drive;
        Duct duct;
        double demand;
    };
    const Case cases[] = {
        {"example fan", kHumped, {}, {1000, 1.8, 0.015, 0}, 2560.896},
        {"small demand", kHumped, {}, {1000, 1.8, 0.015, 0}, 1500},
        {"two in series", kHumped, {1, 2}, {1000, 1.5, 0.02, 200}, 2000},
        {"parabola, no leakage", Parabola(6000, 0.0005, 1000, 3400), {}, {1000, 1.8, 0, 0}, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Operating fan(c.curve, c.drive);
        // Reach is checked by bracketing: a metre shorter must still meet the demand and a metre
        // longer must not. Both FindDuty's margin and Supplies are checked.
        const double reach = Reach(fan, c.duct, c.demand);
        ASSERT_GT(reach, 1);
        Duct shorter = c.duct, longer = c.duct;
        shorter.length = reach - 1;
        longer.length = reach + 1;
        const Duty before = FindDuty(fan, shorter, c.demand), after = FindDuty(fan, longer, c.demand);
        EXPECT_TRUE(before.meets()) << before.margin;
        EXPECT_FALSE(after.meets()) << after.margin;
        EXPECT_TRUE(Supplies(fan, shorter, c.demand));
        EXPECT_FALSE(Supplies(fan, longer, c.demand));
    }
    // The length is zero and the demand is above 3800, the curve's last volume. No length can do,
    // and Reach gives 0.
    EXPECT_EQ(Reach(Operating(kHumped, {}), {0, 1.8, 0.015, 0}, 5000), 0) << "more than the curve holds";
}

TEST(ReachTest, TheFanSuppliesWhenTheDemandFallsLeftOfThePeakButTheDutyPointLiesBeyondIt) {
    // Without leakage the fan must give 1600 m³/min, in the stall dip, where the duct asks more than the
    // fan gives there; past the peak at 1800 the fan still gives more than the duct asks.
    const Duct duct{254.8, 1.8, 0, 3300};
    const Operating fan(kHumped, {});
    // This precondition makes the case. At the demand itself the duct needs more pressure than the
    // fan gives, so Supplies must judge by the crossing past the peak, not by the pressures at the
    // demand.
    ASSERT_GT(duct.pressure(1600), fan.pressure(1600));
    EXPECT_TRUE(Supplies(fan, duct, 1600));
    EXPECT_TRUE(FindDuty(fan, duct, 1600).meets());
}

TEST(RemedyTest, EachRemedyMeetsTheDemandItWasComputedFor) {
    const double demand = 2560.896;
    for (const double length : {1300.0, 1600.0, 2000.0}) {
        SCOPED_TRACE(length);
        const Duct duct{length, 1.8, 0.015, 0};
        const Operating fan(kHumped, {});
        // Each length is first confirmed to fail with one fan, so every remedy has something to
        // cure.
        ASSERT_FALSE(Supplies(fan, duct, demand));

        // The diameter at which the face gets exactly the demand.
        const std::optional<double> diameter = DiameterFor(fan, duct, demand);
        ASSERT_TRUE(diameter);
        Duct wider = duct;
        wider.diameter = *diameter;
        const Duty duty = FindDuty(fan, wider, demand);
        ASSERT_TRUE(duty.found);
        // A diameter remedy is exact: the face volume at that diameter matches the demand to a
        // hundred-millionth.
        EXPECT_NEAR(duty.faceVolume, demand, demand * 1e-8);

        // The fewest fans in series: one fewer does not do.
        const std::optional<int> series = SeriesFor(kHumped, {}, duct, demand);
        ASSERT_TRUE(series);
        EXPECT_TRUE(Supplies(Operating(kHumped, {1, *series}), duct, demand));
        // Minimality: the answer works, and one fan fewer does not.
        EXPECT_FALSE(Supplies(Operating(kHumped, {1, *series - 1}), duct, demand));

        // A relay: both sections supply what the next one needs.
        const std::optional<Relay> relay = RelayFor(fan, duct, demand);
        if (relay) {
            // The portal section is distance long and the face section takes the rest. The portal
            // fan must deliver what the face section draws, which is the demand times that
            // section's leakage.
            const Duct face{length - relay->distance, 1.8, 0.015, 0}, portal{relay->distance, 1.8, 0.015, 0};
            EXPECT_TRUE(Supplies(fan, face, demand));
            EXPECT_TRUE(Supplies(fan, portal, relay->supply));
            EXPECT_DOUBLE_EQ(relay->supply, demand * face.leakage());
        }

        // The conclusion must start with the failure wording and contain the remedy's own
        // sentence.
        const Check check = CheckFan(kHumped, {}, duct, demand, {});
        EXPECT_FALSE(check.satisfied);
        EXPECT_TRUE(check.conclusion.starts_with("不满足")) << check.conclusion;
        ASSERT_TRUE(check.remedy);
        EXPECT_NE(check.conclusion.find(check.remedy->sentence), std::string::npos);
    }
    // The relay checks above only run when RelayFor answers, so this makes sure at least one
    // length reaches them.
    EXPECT_TRUE(RelayFor(Operating(kHumped, {}), {1600, 1.8, 0.015, 0}, demand)) << "one case has a relay";
}

TEST(RemedyTest, SpeedForTheDemandGivesTheDemandAtTheFace) {
    for (const double length : {600.0, 1000.0, 1500.0}) {
        SCOPED_TRACE(length);
        const Duct duct{length, 1.8, 0.015, 0};
        // SpeedFor takes the curve and the number in series and returns a speed ratio. Fed back as
        // Drive{speed, 1}, it must give the demand at the face.
        const std::optional<double> speed = SpeedFor(kHumped, 1, duct, 2000);
        ASSERT_TRUE(speed);
        const Duty duty = FindDuty(Operating(kHumped, {*speed, 1}), duct, 2000);
        ASSERT_TRUE(duty.found);
        EXPECT_NEAR(duty.faceVolume, 2000, 2000 * 1e-8);
    }
}

TEST(RemedyTest, ThreeThousandMetresOfTheWorkedExampleNameTheFanItNeeds) {
    // Q需 2560.896 over 3,000 m of 1.8 m duct: 4030 m³/min and 7290 Pa at the fan, more than the example
    // fan's curve.
    const Check check = CheckFan(kHumped, {}, {3000, 1.8, 0.015, 0}, 2560.896, {});
    EXPECT_FALSE(check.satisfied);
    ASSERT_TRUE(check.remedy);
    // Neither a wider duct nor more fans in series is offered. Instead the conclusion names the
    // volume and pressure a new fan must reach.
    EXPECT_FALSE(check.remedy->diameter);
    EXPECT_FALSE(check.remedy->series);
    EXPECT_NE(check.conclusion.find("须另选在风量4030m³/min时全压不低于7290Pa的风机"), std::string::npos)
        << check.conclusion;
}

TEST(DutyProperty, EitherAPointOnTheCurveWithTheLeakageOrAWarning) {
    // The seed is fixed, so the 400 random ducts are the same on every run. Lengths and leakage
    // rates both reach down to near zero.
    std::mt19937 random(27);
    std::uniform_real_distribution<double> length(0, 6000), diameter(0.8, 2.6), leakage(0, 0.04),
        other(0, 500);
    std::uniform_int_distribution<int> series(1, 3);
    for (int i = 0; i < 400; ++i) {
        const Duct duct{length(random), diameter(random), leakage(random), other(random)};
        const Operating fan(kHumped, {1, series(random)});
        const Duty duty = FindDuty(fan, duct, 2000);
        SCOPED_TRACE(std::to_string(duct.length) + " m, d " + std::to_string(duct.diameter));
        // Without a point, the first warning must be the off-curve one. With a point, it lies on
        // the curve, the face volume follows the leakage, and fan and duct pressures balance to a
        // millionth.
        if (!duty.found) {
            ASSERT_EQ(duty.warnings.front(), kOffCurve);
            continue;
        }
        ASSERT_TRUE(fan.onCurve(duty.volume));
        ASSERT_DOUBLE_EQ(duty.faceVolume, duty.volume / duct.leakage());
        ASSERT_NEAR(fan.pressure(duty.volume), duct.pressure(duty.volume), duty.pressure * 1e-6);
        // A point on the rising branch must lead with the stall warning.
        if (!duty.stable) {
            ASSERT_EQ(duty.warnings.front(), kStall);
        }
    }
}

TEST(CurveTest, RefusesCurvesThatCannotBeInterpolated) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        const char* message; // empty: usable
    };
    // The rules, as the cases show: at least four points, volumes strictly rising, volume and
    // pressure finite and not negative, an efficiency of 101 refused, and a power of 0 refused.
    // Each message counts points from 1.
    const Case cases[] = {
        {"four points", {{1, 4, {}, {}}, {2, 3, {}, {}}, {3, 2, {}, {}}, {4, 1, {}, {}}}, ""},
        {"three points",
         {{1, 4, {}, {}}, {2, 3, {}, {}}, {3, 2, {}, {}}},
         "曲线“高速”只有3个点，至少需要4个"},
        {"volume falls",
         {{1, 4, {}, {}}, {3, 3, {}, {}}, {2, 2, {}, {}}, {4, 1, {}, {}}},
         "曲线“高速”第3点的风量未按从小到大排列"},
        {"volume repeated",
         {{1, 4, {}, {}}, {2, 3, {}, {}}, {2, 2, {}, {}}, {4, 1, {}, {}}},
         "曲线“高速”第3点的风量未按从小到大排列"},
        {"negative pressure",
         {{1, 4, {}, {}}, {2, 3, {}, {}}, {3, -2, {}, {}}, {4, 1, {}, {}}},
         "曲线“高速”第3点的风量或全压不是有效数值"},
        {"not a number",
         {{1, 4, {}, {}}, {2, NAN, {}, {}}, {3, 2, {}, {}}, {4, 1, {}, {}}},
         "曲线“高速”第2点的风量或全压不是有效数值"},
        {"efficiency over 100",
         {{1, 4, {}, {}}, {2, 3, {}, 101}, {3, 2, {}, {}}, {4, 1, {}, {}}},
         "曲线“高速”第2点的效率应在0～100%之间"},
        {"power 0",
         {{1, 4, 0.0, {}}, {2, 3, {}, {}}, {3, 2, {}, {}}, {4, 1, {}, {}}},
         "曲线“高速”第1点的功率应大于0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = CheckCurve({"高速", c.points});
        // An empty expected message means CheckCurve must return no fault.
        EXPECT_EQ(fault ? fault->message : "", c.message);
    }
}

} // namespace
