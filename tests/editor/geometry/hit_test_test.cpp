// SPDX-License-Identifier: MIT
#include "editor/geometry/hit_test.h"
#include "tests/support/numbers.h"

#include <gtest/gtest.h>
#include <limits>

namespace quorvia {
namespace {
using test::kInfinity;
using test::kNaN;

// Builds a node with only its type and box set; every other field keeps the Node defaults.
Node box(NodeType type, double x, double y, double width, double height) {
    return Node{.type = type, .x = x, .y = y, .width = width, .height = height};
}

// A vector point at (x, y) with its last two members left default.
VectorPoint pt(double x, double y) {
    return {x, y, {}, {}};
}

// One named probe: a node, a world point, and whether hitTestNode should report a hit there.
struct Case {
    const char* name;
    Node node;
    Point p;
    bool hit;
};

void expectCases(std::initializer_list<Case> cases) {
    // The case name is streamed with each failure so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(hitTestNode(c.node, c.p), c.hit) << c.name;
}

TEST(HitTest, BoxTypesIncludeTheirEdges) {
    // The 100 × 20 box turned 90° is still tested as x 0..100, y 0..20.
    Node rotated = box(NodeType::Rectangle, 0, 0, 100, 20);
    rotated.rotation = 90;
    // The text's height is left unset. Its hit box is 50 wide and 20 × 1.5 = 30 tall, from y 0 to
    // 30, so y 31 and y −0.5 miss.
    Node text{
        .type = NodeType::Text, .x = 0, .y = 0, .width = 50, .fontSize = 20, .lineHeight = 1.5};
    Node narrowText = text;
    // With width 0, the box is one unit wide, so x 0..1 hits.
    narrowText.width = 0;
    expectCases({
        {"right edge", box(NodeType::Rectangle, 10, 10, 100, 50), {110, 30}, true},
        {"just past the right edge",
         box(NodeType::Rectangle, 10, 10, 100, 50),
         {110.001, 30},
         false},
        {"top-left corner", box(NodeType::Frame, 10, 10, 100, 50), {10, 10}, true},
        {"bottom-right corner", box(NodeType::Image, 10, 10, 100, 50), {110, 60}, true},
        {"group", box(NodeType::Group, 0, 0, 10, 10), {5, 5}, true},
        {"instance", box(NodeType::Instance, 0, 0, 10, 10), {5, 11}, false},
        // Rotation is not applied: the unrotated box is what counts.
        {"rotated, inside its unrotated box", rotated, {95, 10}, true},
        {"rotated, outside its unrotated box", rotated, {50, 50}, false},
        // A text is one line tall: fontSize × lineHeight.
        {"text inside its line", text, {25, 30}, true},
        {"text below its line", text, {25, 31}, false},
        {"text above its top", text, {25, -0.5}, false},
        {"text past its right edge", text, {50.5, 10}, false},
        // A text narrower than a unit is one unit wide.
        {"text of no width, within its unit", narrowText, {0.9, 10}, true},
        {"text of no width, past its unit", narrowText, {1.1, 10}, false},
    });
}

TEST(HitTest, EllipsePolygonAndStarFollowTheirOutlines) {
    // The polygon and star boxes are 100 × 100, so their centre is (50, 50).
    Node triangle = box(NodeType::Polygon, 0, 0, 100, 100);
    triangle.sides = 3;
    Node star = box(NodeType::Star, 0, 0, 100, 100);
    star.starPoints = 5;
    star.innerRadiusRatio = 0.38;
    // Negative width and height from (100, 100) span the same 0..100 box as the triangle above.
    Node mirroredTriangle = box(NodeType::Polygon, 100, 100, -100, -100);
    mirroredTriangle.sides = 3;
    Node wideStar = star;
    wideStar.innerRadiusRatio = 1.5;
    // (95, 3) is inside the 100 × 50 box but outside its ellipse: (45/50)² + (22/25)² ≈ 1.58 > 1.
    // An ellipse of height 0 misses even on its own line.
    expectCases({
        {"ellipse centre", box(NodeType::Ellipse, 0, 0, 100, 50), {50, 25}, true},
        {"ellipse rightmost point", box(NodeType::Ellipse, 0, 0, 100, 50), {100, 25}, true},
        {"ellipse box corner", box(NodeType::Ellipse, 0, 0, 100, 50), {95, 3}, false},
        {"flat ellipse", box(NodeType::Ellipse, 0, 0, 100, 0), {50, 0}, false},
        {"triangle centre", triangle, {50, 50}, true},
        // The base lies at y 75: no stroke tolerance below it.
        {"below the triangle's base", triangle, {50, 76}, false},
        {"triangle box corner", triangle, {3, 3}, false},
        {"star centre", star, {50, 50}, true},
        {"star tip", star, {50, 2}, true},
        {"between two star tips", star, {80, 15}, false},
        // Sizes below zero span the box the other way; the outline still counts there.
        {"ellipse of negative width", box(NodeType::Ellipse, 100, 0, -100, 50), {50, 25}, true},
        {"polygon of negative size", mirroredTriangle, {50, 50}, true},
        {"past a polygon of negative size", mirroredTriangle, {101, 50}, false},
        // With an inner ratio above 1 the inner points reach past the box.
        {"star point beyond its box", wideStar, {50, 102}, true},
    });
}

TEST(HitTest, VectorsAreHitNearTheStrokeAndInsideWhenClosed) {
    // Path points are offset by the node's x and y, so this path runs from (100, 200) to (400,
    // 200) with stroke width 2.
    Node pen{.type = NodeType::Vector,
             .x = 100,
             .y = 200,
             .width = 300,
             .height = 2,
             .strokeWidth = 2,
             .pathPoints = std::vector{pt(0, 0), pt(300, 0)},
             .closed = false};
    // Drawn, the points are (100, 100), (300, 100), (300, 300), (100, 300). Fill "none" does not
    // stop the inside from hitting while the path is closed.
    Node unfilled{.type = NodeType::Vector,
                  .x = 100,
                  .y = 100,
                  .width = 200,
                  .height = 200,
                  .fill = "none",
                  .strokeWidth = 2,
                  .pathPoints = std::vector{pt(0, 0), pt(200, 0), pt(200, 200), pt(0, 200)},
                  .closed = true};
    Node open = unfilled;
    // Opened, the same points keep only their stroke as a target. (200, 200) misses, while (300,
    // 250) lies on the segment from (300, 100) to (300, 300).
    open.closed = false;
    expectCases({
        {"6 from an open path", pen, {250, 206}, true},
        {"7 from an open path", pen, {250, 193}, false},
        {"inside an unfilled closed path", unfilled, {200, 200}, true},
        {"inside an open path's outline", open, {200, 200}, false},
        {"on an open path's stroke", open, {300, 250}, true},
    });
}

TEST(HitTest, LinesUseTheirStrokeTolerance) {
    // The line runs from (0, 0) to (300, 0). Its hit distance is 6 at stroke width 2 and grows to
    // 16 at width 12.
    Node line{.type = NodeType::Line,
              .x = 0,
              .y = 0,
              .x2 = 300,
              .y2 = 0,
              .strokeWidth = 2,
              .lineStyle = "straight"};
    Node thick = line;
    thick.strokeWidth = 12;
    // (305, 0) is 5 past the end point, within the 6 allowed, so distance is measured to the
    // segment's end and it hits.
    expectCases({
        {"6 from the line", line, {150, 6}, true},
        {"7 from the line", line, {150, -7}, false},
        {"beyond the end", line, {305, 0}, true},
        {"a thick line reaches 16", thick, {150, 16}, true},
        {"a thick line not 17", thick, {150, 17}, false},
    });
}

TEST(HitTest, HiddenLockedPagesAndBadNumbersAreNeverHit) {
    // Each node below would contain its probe point by its box alone, so only the listed flaw can
    // make it miss.
    Node hidden = box(NodeType::Rectangle, 0, 0, 10, 10);
    hidden.visible = false;
    Node locked = box(NodeType::Rectangle, 0, 0, 10, 10);
    locked.locked = true;
    Node badStar = box(NodeType::Star, 0, 0, 100, 100);
    badStar.innerRadiusRatio = kNaN;
    // An infinite curve offset gives a miss, even at the line's own start point (0, 0).
    Node bentLine{.type = NodeType::Line,
                  .x = 0,
                  .y = 0,
                  .x2 = 100,
                  .y2 = 0,
                  .lineStyle = "curved",
                  .curveOffsetY = kInfinity};
    // One NaN coordinate among the path points is enough for a miss, even inside the box.
    Node badVector{.type = NodeType::Vector,
                   .x = 0,
                   .y = 0,
                   .width = 10,
                   .height = 10,
                   .pathPoints = std::vector{pt(0, 0), pt(kNaN, 10), pt(10, 10)},
                   .closed = true};
    // A closed vector with no points misses even inside its 10 × 10 box.
    Node emptyVector{.type = NodeType::Vector,
                     .x = 0,
                     .y = 0,
                     .width = 10,
                     .height = 10,
                     .pathPoints = std::vector<VectorPoint>{},
                     .closed = true};
    Node badLine{.type = NodeType::Line, .x = 0, .y = 0, .x2 = kNaN, .y2 = 0};
    expectCases({
        {"hidden", hidden, {5, 5}, false},
        {"locked", locked, {5, 5}, false},
        {"page", Node{.type = NodeType::Page}, {0, 0}, false},
        {"point not a number", box(NodeType::Rectangle, 0, 0, 10, 10), {kNaN, 5}, false},
        {"infinite point", box(NodeType::Frame, 0, 0, 10, 10), {kInfinity, 5}, false},
        {"width not a number", box(NodeType::Rectangle, 0, 0, kNaN, 10), {5, 5}, false},
        {"infinite width", box(NodeType::Rectangle, 0, 0, kInfinity, 10), {5, 5}, false},
        {"star ratio not a number", badStar, {50, 50}, false},
        {"vector point not a number", badVector, {5, 5}, false},
        {"vector without points", emptyVector, {5, 5}, false},
        {"line end not a number", badLine, {0, 0}, false},
        {"line bend not finite", bentLine, {0, 0}, false},
    });
}

TEST(HitTest, EverythingDrawnCanBeHit) {
    // Counts are clamped when drawn: a count that is not a number draws the fewest vertices, an
    // infinite or huge one the most (a near-ellipse).
    auto polygon = [](double sides) {
        // Each polygon here fills the 100 × 100 box, so its centre (50, 50) must hit whatever side
        // count is stored. An infinite count leaves a near-ellipse that misses the corner point
        // (2, 2).
        Node node = box(NodeType::Polygon, 0, 0, 100, 100);
        node.sides = sides;
        return node;
    };
    Node nanStar = box(NodeType::Star, 0, 0, 100, 100);
    // A NaN star point count still draws a star, so its centre must hit.
    nanStar.starPoints = kNaN;
    // Segments so long that their squared length overflows.
    Node longLine{.type = NodeType::Line,
                  .x = 0,
                  .y = 0,
                  .x2 = 1e155,
                  .y2 = 1e155,
                  .strokeWidth = 2,
                  .lineStyle = "straight"};
    // This segment runs along y 10 from x 10 to about 2e155; squaring that length overflows as
    // well.
    Node longVector{.type = NodeType::Vector,
                    .x = 10,
                    .y = 10,
                    .width = 2e155,
                    .height = 2,
                    .strokeWidth = 2,
                    .pathPoints = std::vector{pt(0, 0), pt(2e155, 0)},
                    .closed = false};
    // The long line runs along y = x. (1000, 1003) is 3/√2 ≈ 2.1 from it and hits; (1000, 1010) is
    // 10/√2 ≈ 7.1 away and misses. On the vector, (1e6, 15) is 5 off and hits, while (1e6, 17) is
    // 7 off and misses.
    expectCases({
        {"side count not a number", polygon(kNaN), {50, 50}, true},
        {"infinite side count", polygon(kInfinity), {50, 50}, true},
        {"side count minus infinity", polygon(-kInfinity), {50, 50}, true},
        {"huge side count", polygon(1e300), {50, 50}, true},
        {"infinite side count, outside its ellipse", polygon(kInfinity), {2, 2}, false},
        {"star point count not a number", nanStar, {50, 50}, true},
        {"on a very long line", longLine, {1000, 1003}, true},
        {"off a very long line", longLine, {1000, 1010}, false},
        {"on a very long vector segment", longVector, {1e6, 15}, true},
        {"off a very long vector segment", longVector, {1e6, 17}, false},
    });
}

} // namespace
} // namespace quorvia
