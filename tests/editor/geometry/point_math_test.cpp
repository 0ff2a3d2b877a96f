// SPDX-License-Identifier: MIT
#include "editor/geometry/point_math.h"
#include "editor/model/node.h"

#include <gtest/gtest.h>
#include <numbers>

namespace quorvia {
namespace {

TEST(PointMath, SegmentDistanceClampsToTheEnds) {
    const struct {
        Point p, a, b;
        double expected;
    } cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3},  // beside the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5}, // past the start
        {{13, 4}, {0, 0}, {10, 0}, 5}, // past the end
        {{3, 4}, {0, 0}, {0, 0}, 5},   // a segment of zero length
        // Longer than about 1e154 the squared length overflows; the distance must not.
        {{50, 3}, {0, 0}, {2e155, 0}, 3},
        {{100, 104}, {0, 0}, {2e155, 2e155}, 4 / std::numbers::sqrt2},
        {{0, 3}, {-1e308, 0}, {1e308, 0}, 3}, // its length is not even a finite double
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(segmentDistance(c.p, c.a, c.b), c.expected);
}

TEST(PointMath, RotationIsClockwiseOnScreen) {
    const Point turned = rotatePoint({10, 0}, {0, 0}, 90);
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 10, 1e-12); // y grows downwards: a quarter turn clockwise
    const Point back = rotatePoint(turned, {0, 0}, -90);
    EXPECT_NEAR(back.x, 10, 1e-12);
    EXPECT_NEAR(back.y, 0, 1e-12);
}

TEST(PointMath, NodeCentreIsTheBoxCentreOrThePosition) {
    Node rect;
    rect.type = NodeType::Rectangle;
    rect.x = 10;
    rect.y = 20;
    rect.width = 100;
    rect.height = 50;
    EXPECT_EQ(nodeCentre(rect), (Point{60, 45}));

    Node page;
    page.type = NodeType::Page;
    page.x = 3;
    page.y = 4;
    EXPECT_EQ(nodeCentre(page), (Point{3, 4}));
}

} // namespace
} // namespace quorvia
