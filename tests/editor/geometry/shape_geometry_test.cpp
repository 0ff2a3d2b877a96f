// SPDX-License-Identifier: MIT
#include "editor/geometry/shape_geometry.h"
#include "tests/support/node_rows.h"
#include "tests/support/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace quorvia {
namespace {
using test::mapOf;

using test::kNaN;

TEST(RegularPolygon, VertexCountRoundsHalvesUpWithAFloorOfThree) {
    const struct {
        double sides;
        std::size_t expected;
    } cases[] = {
        {2, 3},    {3, 3},
        {5.5, 6},  {5.49, 5},
        {12, 12},  {-4, 3},
        {kNaN, 3}, {1e12, kMaxShapeVertices}, // a hostile count is capped, not allocated
    };
    for (const auto& c : cases)
        EXPECT_EQ(regularPolygonPoints(0, 0, 100, 100, c.sides).size(), c.expected) << c.sides;
}

TEST(RegularPolygon, StartsAtTheTopCentreAndRunsClockwise) {
    // In a 100 box the square's corners are the midpoints of the box's edges, going top, right,
    // bottom, left.
    const auto square = regularPolygonPoints(0, 0, 100, 100, 4);
    const Point expected[] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    ASSERT_EQ(square.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(square[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(square[i].y, expected[i].y, 1e-9) << i;
    }
    // A box of negative size (dragged up and left) gives the same outline around its centre.
    const auto flipped = regularPolygonPoints(100, 100, -100, -100, 4);
    EXPECT_NEAR(flipped[0].x, 50, 1e-9);
    EXPECT_NEAR(flipped[0].y, 0, 1e-9);
}

TEST(Star, AlternatesOuterAndInnerRadii) {
    // Five points give 10 vertices, and the outer radius is 50 so the inner radius is 0.38·50 =
    // 19. The first inner vertex is half of 72° past the top: −90° + 36° = −54°.
    const auto star = starPoints(0, 0, 100, 100, 5, 0.38);
    ASSERT_EQ(star.size(), 10u);
    EXPECT_NEAR(star[0].x, 50, 1e-9);
    EXPECT_NEAR(star[0].y, 0, 1e-9);
    const double angle = -54 * std::numbers::pi / 180;
    EXPECT_NEAR(star[1].x, 50 + 19 * std::cos(angle), 1e-9);
    EXPECT_NEAR(star[1].y, 50 + 19 * std::sin(angle), 1e-9);
    EXPECT_NEAR(std::hypot(star[1].x - 50, star[1].y - 50), 19, 1e-9);

    // 2.5 points round up to 3, which gives 6 vertices.
    EXPECT_EQ(starPoints(0, 0, 100, 100, 2.5, 0.5).size(), 6u);
    // The ratio is not clamped: beyond 1 the "inner" vertices lie outside the box.
    const auto spiky = starPoints(0, 0, 100, 100, 4, 1.5);
    EXPECT_NEAR(std::hypot(spiky[1].x - 50, spiky[1].y - 50), 75, 1e-9);
}

TEST(ShapeVertices, MissingCountsFallBackToTheLoadDefaults) {
    // A polygon with no count gets 3 vertices and a star gets 10, i.e. 5 points; a rectangle has
    // no vertex outline.
    Node polygon{.type = NodeType::Polygon, .x = 0, .y = 0, .width = 100, .height = 100};
    EXPECT_EQ(shapeVertices(polygon).size(), 3u);
    Node star{.type = NodeType::Star, .x = 0, .y = 0, .width = 100, .height = 100};
    EXPECT_EQ(shapeVertices(star).size(), 10u);
    Node rect{.type = NodeType::Rectangle, .width = 100, .height = 100};
    EXPECT_TRUE(shapeVertices(rect).empty());
}

TEST(PointInPolygon, EvenOddRule) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A pentagram drawn through every second vertex: its centre is enclosed twice, so outside.
    const auto pentagon = regularPolygonPoints(0, 0, 100, 100, 5);
    // Taking the pentagon's vertices in the order 0, 2, 4, 1, 3 makes the edges cross.
    const std::vector<Point> pentagram{pentagon[0], pentagon[2], pentagon[4], pentagon[1],
                                       pentagon[3]};
    const struct {
        const char* name;
        const std::vector<Point>& vertices;
        Point p;
        bool inside;
    } cases[] = {
        {"inside", square, {5, 5}, true},
        {"outside", square, {15, 5}, false},
        {"above", square, {5, -1}, false},
        {"level with a horizontal edge", square, {5, 0}, true},
        {"pentagram point", pentagram, {50, 12}, true},
        {"pentagram centre", pentagram, {50, 52}, false},
        {"not a number", square, {kNaN, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pointInPolygon(c.p, c.vertices), c.inside) << c.name;
    // With no vertices, no point is inside.
    EXPECT_FALSE(pointInPolygon({0, 0}, {}));
}

TEST(PointsToSvgList, ShortestNumbersJoinedBySpaces) {
    // Numbers are written with as few digits as round-trip needs: 0.1 + 0.2 needs 17 digits, and
    // 1e21 comes out in exponent form.
    EXPECT_EQ(pointsToSvgList(std::vector<Point>{{0, 0}, {10, 0}, {5, 8}}), "0,0 10,0 5,8");
    EXPECT_EQ(pointsToSvgList(std::vector<Point>{{0.5, -96.5}, {0.1 + 0.2, 1e21}}),
              "0.5,-96.5 0.30000000000000004,1e+21");
    EXPECT_EQ(pointsToSvgList({}), "");
}

TEST(UnionBounds, SkipsWhatHasNoUsableBox) {
    const auto nodes = mapOf({
        {.id = "page-1", .type = NodeType::Page},
        {.id = "a", .type = NodeType::Rectangle, .x = 10, .y = 20, .width = 30, .height = 40},
        {.id = "line", .type = NodeType::Line, .x = 100, .y = 5, .x2 = 60, .y2 = 5},
        {.id = "hidden",
         .type = NodeType::Ellipse,
         .visible = false,
         .x = -50,
         .y = -50,
         .width = 10,
         .height = 10},
        {.id = "broken", .type = NodeType::Rectangle, .x = kNaN, .width = 10, .height = 10},
    });
    // a spans x 10 to 40 and y 20 to 60, and the line spans x 60 to 100 at y 5. Their union is x
    // 10 to 100 and y 5 to 60, which is {10, 5, 90, 55}. The page, the missing id and the NaN box
    // add nothing.
    const std::vector<std::string> ids{"a", "line", "page-1", "missing", "broken"};
    EXPECT_EQ(getSelectionBounds(nodes, ids), (Bounds{10, 5, 90, 55}));
    const std::vector<std::string> nothing{"page-1", "missing"};
    EXPECT_EQ(getSelectionBounds(nodes, nothing), std::nullopt);
    // Content bounds take every visible non-page node: the hidden ellipse stays out.
    EXPECT_EQ(getContentBounds(nodes), (Bounds{10, 5, 90, 55}));
    // A page alone has no content, so there are no bounds.
    EXPECT_EQ(getContentBounds(mapOf({{.id = "page-1", .type = NodeType::Page}})), std::nullopt);
}

TEST(UnionBounds, ContentOfAVisibleChildUnderAHiddenParentCounts) {
    const auto nodes = mapOf({
        {.id = "f",
         .type = NodeType::Frame,
         .visible = false,
         .x = 0,
         .y = 0,
         .width = 100,
         .height = 100},
        {.id = "c",
         .type = NodeType::Rectangle,
         .parentId = "f",
         .x = 500,
         .y = 500,
         .width = 10,
         .height = 10},
    });
    // The frame is hidden but its child is not, so only the child's box at (500, 500) counts.
    EXPECT_EQ(getContentBounds(nodes), (Bounds{500, 500, 10, 10}));
}

} // namespace
} // namespace quorvia
