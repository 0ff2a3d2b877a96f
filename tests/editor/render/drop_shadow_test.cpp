// SPDX-License-Identifier: MIT
#include "editor/render/drop_shadow.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace quorvia {
namespace {

// The fraction of a unit step left at `distance` from the edge after a Gaussian blur.
double stepAfterBlur(double distance, double sigma) {
    return 0.5 * std::erfc(distance / (sigma * std::sqrt(2.0)));
}

TEST(BlurAlpha, FollowsTheGaussianOfItsSigma) {
    // Exact kernels below sigma 2, three boxes from there up.
    for (const double sigma : {1.0, 2.5, 4.0, 10.0}) {
        SCOPED_TRACE(sigma);
        // An opaque left half; tall enough that the vertical passes leave the middle row be.
        const int width = 200, height = 80, stride = 204;
        std::vector<std::uint8_t> plane(static_cast<std::size_t>(stride * height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 100; ++x)
                plane[static_cast<std::size_t>(y * stride + x)] = 255;
        blurAlpha(plane, width, height, stride, sigma);
        const auto at = [&](int x) { return plane[static_cast<std::size_t>(40 * stride + x)]; };
        // Pixel x covers [x, x + 1); its centre lies x + 0.5 - 100 from the edge.
        for (const double d : {-2.0, -1.0, 0.0, 1.0, 2.0}) {
            const int x = static_cast<int>(std::lround(100 + d * sigma - 0.5));
            const double expected = 255 * stepAfterBlur(x + 0.5 - 100, sigma);
            EXPECT_NEAR(at(x), expected, 8) << "at " << d << " sigma";
        }
        // Far from the edge (and from the plane's own borders, outside which is transparent).
        EXPECT_EQ(at(50), 255);
        EXPECT_EQ(at(150), 0);
    }
}

TEST(BlurAlpha, KeepsTheAmountOfInkAndItsCentre) {
    const int size = 61, stride = 64;
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(stride * size), 0);
    for (int y = 28; y < 33; ++y)
        for (int x = 28; x < 33; ++x)
            plane[static_cast<std::size_t>(y * stride + x)] = 255;
    blurAlpha(plane, size, size, stride, 3);
    double total = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double v = plane[static_cast<std::size_t>(y * stride + x)];
            total += v;
            sumX += v * x;
            sumY += v * y;
        }
    EXPECT_NEAR(total, 25 * 255, 25 * 255 * 0.06); // rounding each of many faint pixels
    EXPECT_NEAR(sumX / total, 30, 0.05);
    EXPECT_NEAR(sumY / total, 30, 0.05);
}

TEST(ShadowStyle, OnlyAShadowThatShows) {
    const auto node = [](DropShadow shadow) {
        return Node{.type = NodeType::Rectangle, .effects = Effects{shadow}};
    };
    const auto style = shadowStyle(node({true, 4, 5, 8, "rgba(0,0,0,0.25)"}));
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->colour.rgba(), qRgba(0, 0, 0, 64));
    EXPECT_EQ(style->offsetX, 4);
    EXPECT_EQ(style->offsetY, 5);
    EXPECT_EQ(style->blur, 8);
    EXPECT_EQ(shadowStyle(node({true, 4, 4, -3, "#000"}))->blur, 0);     // never below 0
    EXPECT_TRUE(shadowStyle(node({true, 0, 0, 0, "#000"})).has_value()); // right under the shape

    const struct {
        const char* name;
        Node node;
    } none[] = {
        {"no effects", Node{.type = NodeType::Rectangle}},
        {"disabled", node({false, 4, 4, 8, "#000"})},
        {"bad colour", node({true, 4, 4, 8, "shade"})},
        {"invisible colour", node({true, 4, 4, 8, "rgba(0,0,0,0)"})},
        {"not a number", node({true, std::numeric_limits<double>::quiet_NaN(), 4, 8, "#000"})},
    };
    for (const auto& c : none)
        EXPECT_FALSE(shadowStyle(c.node).has_value()) << c.name;
}

} // namespace
} // namespace quorvia
