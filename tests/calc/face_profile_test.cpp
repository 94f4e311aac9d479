#include "calc/face/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace FaceProfile;

namespace {

constexpr double kPi = std::numbers::pi;

TEST(ThreeCentredProfile, AreaWidthAndHeightByHand) {
    struct Case {
        ThreeCentred arch;
        double area, width, height, outline;
    };
    const Case cases[] = {
        // R₁ = R₂: a 5 m semicircle on 1.2 m walls, whatever θ₁: 10 × 1.2 + π·25/2.
        {{5, 30, 5, 1.2}, 12 + kPi * 12.5, 10, 6.2, 2.4 + 5 * kPi},
        // The example: areas summed over a 600 000-sided polygon of the same arcs; the outline is
        // 2·1.8 + 2·4.2·(π/2 − 55°) + 5.7·110°.
        {TwoLaneHighwayExample(), 60.450091, 10.857456, 6.639635,
         3.6 + 8.4 * (kPi / 2 - 55 * kPi / 180) + 5.7 * 110 * kPi / 180},
        // No walls: the haunches stand on the floor.
        {{6, 40, 3, 0}, 28.555088, 9.856726, 3.701867, 6 * (kPi / 2 - 40 * kPi / 180) + 6 * 80 * kPi / 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arch.crownRadius);
        std::string error;
        const auto p = Make(c.arch, &error);
        ASSERT_TRUE(p) << error;
        EXPECT_NEAR(p->area, c.area, 1e-5);
        EXPECT_NEAR(p->floorWidth, c.width, 1e-6);
        EXPECT_NEAR(p->height, c.height, 1e-6);
        EXPECT_NEAR(p->outlineLength, c.outline, 1e-9);
        // One unbroken line from the left floor corner to the right one.
        ASSERT_FALSE(p->outline.empty());
        EXPECT_NEAR(p->outline.front().start.x, -p->floorWidth / 2, 1e-12);
        EXPECT_NEAR(p->outline.back().end.x, p->floorWidth / 2, 1e-12);
        EXPECT_NEAR(p->outline.back().end.y, 0, 1e-12);
        for (std::size_t i = 1; i < p->outline.size(); ++i) {
            EXPECT_NEAR(p->outline[i].start.x, p->outline[i - 1].end.x, 1e-9) << i;
            EXPECT_NEAR(p->outline[i].start.y, p->outline[i - 1].end.y, 1e-9) << i;
        }
    }
}

TEST(ThreeCentredProfile, RefusesParametersThatGiveNoProfile) {
    struct Case {
        ThreeCentred arch;
        std::string message;
    };
    const Case cases[] = {
        {{0, 55, 4, 1.8}, "三心圆半径应大于0，无法绘制断面轮廓"},
        {{5.7, 55, NAN, 1.8}, "三心圆半径应大于0，无法绘制断面轮廓"},
        {{5.7, 90, 4, 1.8}, "拱顶圆心角之半应在0°～90°之间，无法绘制断面轮廓"},
        {{5.7, 55, 4, -1}, "边墙高度不能为负，无法绘制断面轮廓"},
        {{4, 55, 5.7, 1.8}, "拱腰半径不应大于拱顶半径，无法绘制断面轮廓"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Make(c.arch, &error));
        EXPECT_EQ(error, c.message);
    }
}

} // namespace
