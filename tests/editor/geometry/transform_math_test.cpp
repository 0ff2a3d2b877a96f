// SPDX-License-Identifier: MIT
#include "editor/geometry/transform_math.h"

#include <gtest/gtest.h>
#include <numbers>

namespace quorvia {
namespace {

// Every node made here has the id "n"; only the type and the box change between tests.
Node boxNode(NodeType type, Bounds b) {
    Node node;
    node.id = "n";
    node.type = type;
    node.x = b.x;
    node.y = b.y;
    node.width = b.width;
    node.height = b.height;
    return node;
}

// Turns plain points into path points with no handles, so an expected path can be written as a
// list of coordinates.
std::vector<VectorPoint> points(std::initializer_list<Point> list) {
    std::vector<VectorPoint> out;
    for (const Point p : list)
        out.push_back({p.x, p.y, std::nullopt, std::nullopt});
    return out;
}

TEST(ResizeBox, EachHandleMovesItsOwnSidesAndFlipsPastTheFixedOnes) {
    // The start box is 0,0 to 100,50. The moved handle's sides follow the pointer and the other
    // sides stay fixed.
    const Node node = boxNode(NodeType::Rectangle, {0, 0, 100, 50});
    const Bounds start{0, 0, 100, 50};
    struct Case {
        ResizeHandle handle;
        Point pointer;
        Bounds box;
    } cases[] = {
        {ResizeHandle::NW, {-10, -20}, {-10, -20, 110, 70}},
        {ResizeHandle::N, {-10, -20}, {0, -20, 100, 70}},
        {ResizeHandle::NE, {130, -20}, {0, -20, 130, 70}},
        {ResizeHandle::E, {130, -20}, {0, 0, 130, 50}},
        {ResizeHandle::SE, {130, 80}, {0, 0, 130, 80}},
        {ResizeHandle::S, {130, 80}, {0, 0, 100, 80}},
        {ResizeHandle::SW, {-10, 80}, {-10, 0, 110, 80}},
        {ResizeHandle::W, {-10, 80}, {-10, 0, 110, 50}},
        // Past the opposite side the box turns over that side.
        {ResizeHandle::E, {-30, 0}, {-30, 0, 30, 50}},
        {ResizeHandle::NW, {120, 70}, {100, 50, 20, 20}},
        {ResizeHandle::S, {0, -40}, {0, -40, 100, 40}},
    };
    for (const Case& c : cases) {
        // false means no shift, and {} means no path points, so these cases never return points.
        const auto result = resizeBox(node, c.handle, start, c.pointer, false, {});
        ASSERT_TRUE(result) << static_cast<int>(c.handle);
        // NW with the pointer at 120,70 passes the fixed right side 100 and bottom 50, so the box
        // becomes 100..120 by 50..70.
        EXPECT_EQ(result->box, c.box) << static_cast<int>(c.handle);
        EXPECT_EQ(result->points, std::nullopt);
    }
}

TEST(ResizeBox, BelowFourUnitsOnEitherSideGivesNothing) {
    const Node node = boxNode(NodeType::Rectangle, {0, 0, 100, 50});
    const Bounds start{0, 0, 100, 50};
    // Width 3.9 fails on either side of the fixed edge, and after a flip too.
    EXPECT_EQ(resizeBox(node, ResizeHandle::E, start, {3.9, 0}, false, {}), std::nullopt);
    EXPECT_EQ(resizeBox(node, ResizeHandle::E, start, {-3.9, 0}, false, {}), std::nullopt);
    EXPECT_EQ(resizeBox(node, ResizeHandle::E, start, {4, 0}, false, {})->box,
              (Bounds{0, 0, 4, 50}));
    // The bottom edge at 2 leaves a height of 2, below the 4 that the cases above show is the
    // least allowed.
    EXPECT_EQ(resizeBox(node, ResizeHandle::S, start, {0, 2}, false, {}), std::nullopt);
}

// Line, Text and Page nodes always give nullopt, however far the handle is dragged.
TEST(ResizeBox, LinesTextsAndPagesAreNotResized) {
    for (NodeType type : {NodeType::Line, NodeType::Text, NodeType::Page}) {
        const Node node = boxNode(type, {0, 0, 100, 50});
        EXPECT_EQ(resizeBox(node, ResizeHandle::SE, {0, 0, 100, 50}, {200, 200}, false, {}),
                  std::nullopt);
    }
}

TEST(ResizeBox, ShiftSquaresABoxButKeepsAPathInProportion) {
    const Bounds start{0, 0, 100, 50};
    const Node rectangle = boxNode(NodeType::Rectangle, start);
    // The pointer gives 150×60; shift raises both sides to the larger one, 150.
    EXPECT_EQ(resizeBox(rectangle, ResizeHandle::SE, start, {150, 60}, true, {})->box,
              (Bounds{0, 0, 150, 150}));

    const Node vector = boxNode(NodeType::Vector, start);
    const auto path = points({{0, 0}, {100, 50}});
    // A vector keeps the start's 2:1 ratio instead: width 150 gives height 75, and the points
    // scale by 1.5.
    const auto grown = resizeBox(vector, ResizeHandle::SE, start, {150, 60}, true, path);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->box, (Bounds{0, 0, 150, 75}));
    EXPECT_EQ(grown->points, points({{0, 0}, {150, 75}}));
    // About the far corner: the path grows up and left and stays at the local origin.
    const auto fromNw = resizeBox(vector, ResizeHandle::NW, start, {-50, -10}, true, path);
    ASSERT_TRUE(fromNw);
    // The fixed corner is 100,50, so the 150×75 box starts at -50,-25.
    EXPECT_EQ(fromNw->box, (Bounds{-50, -25, 150, 75}));
    EXPECT_EQ(fromNw->points, points({{0, 0}, {150, 75}}));
}

TEST(ResizeBox, APathScalesAboutTheOppositeSideAndMirrorsWhenTheBoxFlips) {
    const Bounds start{10, 20, 100, 50};
    const Node vector = boxNode(NodeType::Vector, start);
    VectorPoint curved{100, 50, Point{80, 50}, std::nullopt};
    const std::vector<VectorPoint> path{{0, 0, std::nullopt, Point{20, 0}}, curved};

    // Dragging E to 210 doubles the width from the fixed left side at 10. Points and handles both
    // scale by 2 in x: 20 becomes 40 and 80 becomes 160.
    const auto wider = resizeBox(vector, ResizeHandle::E, start, {210, 0}, false, path);
    ASSERT_TRUE(wider);
    EXPECT_EQ(wider->box, (Bounds{10, 20, 200, 50}));
    EXPECT_EQ(wider->points, (std::vector<VectorPoint>{{0, 0, std::nullopt, Point{40, 0}},
                                                       {200, 50, Point{160, 50}, std::nullopt}}));

    // W moved to 160 crosses the fixed right side at 110, so the box is 110..160 and x maps to 50
    // - x / 2: 0 becomes 50, 100 becomes 0, and 80 becomes 10.
    const auto flipped = resizeBox(vector, ResizeHandle::W, start, {160, 0}, false, path);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->box, (Bounds{110, 20, 50, 50}));
    EXPECT_EQ(flipped->points, (std::vector<VectorPoint>{{50, 0, std::nullopt, Point{40, 0}},
                                                         {0, 50, Point{10, 50}, std::nullopt}}));

    const Node flat = boxNode(NodeType::Vector, {0, 0, 0, 50});
    // A start box of zero width yields nullopt, because no scale factor maps it onto a new width.
    EXPECT_EQ(resizeBox(flat, ResizeHandle::E, {0, 0, 0, 50}, {100, 0}, false, path), std::nullopt);
}

TEST(Rotation, FollowsThePointerAndShiftStepsByFifteenDegrees) {
    constexpr double degree = std::numbers::pi / 180;
    // The pointer starts straight up at -90°, and the current angle is that plus the turn in
    // radians.
    const double start = -90 * degree;
    struct Case {
        double startRotation;
        double turn;
        bool shift;
        double rotation;
    } cases[] = {
        {0, 37, false, 37},  {0, 37, true, 30},     {0, 38, true, 45},
        {10, 30, false, 40}, {0, -100, true, -105}, {0, -7, true, 0},
        {0, -8, true, -15},  {350, 20, false, 370}, // not wrapped
    };
    for (const Case& c : cases) {
        // The result is the start rotation plus the turn in degrees. With shift the cases round to
        // the nearest 15: 37 gives 30, 38 gives 45, -7 gives 0, -8 gives -15, and -100 gives -105.
        EXPECT_NEAR(rotationFor(c.startRotation, start, start + c.turn * degree, c.shift),
                    c.rotation, 1e-9)
            << c.turn;
    }
    // The angle is measured from the centre to the pointer with y growing downward, so a pointer
    // straight above is -90°.
    EXPECT_DOUBLE_EQ(pointerAngle({50, 50}, {50, 0}), -90 * degree);
}

TEST(SquareDelta, BothSidesTakeTheLargerMagnitudeWithTheirOwnSigns) {
    EXPECT_EQ(squareDelta({50, -20}), (Point{50, -50}));
    // A zero x takes the positive sign: 0 and -30 give 30 and -30.
    EXPECT_EQ(squareDelta({0, -30}), (Point{30, -30}));
    EXPECT_EQ(squareDelta({-12, 8}), (Point{-12, 12}));
}

} // namespace
} // namespace quorvia
