// SPDX-License-Identifier: MIT
#include "editor/geometry/lines.h"
#include "editor/geometry/point_math.h"
#include "tests/support/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace quorvia {
namespace {
using test::expectPointNear;
using test::kNaN;

constexpr double kPi = std::numbers::pi;

// Builds a shared node with an id, a type (rectangle unless given), a box and a rotation in
// degrees.
NodePtr shape(std::string id, double x, double y, double width, double height,
              NodeType type = NodeType::Rectangle, double rotation = 0) {
    auto node = std::make_shared<Node>();
    node->id = std::move(id);
    node->type = type;
    node->x = x;
    node->y = y;
    node->width = width;
    node->height = height;
    node->rotation = rotation;
    return node;
}

// Copies the node into a new shared node before changing it, so the original pointer and anything
// holding it keep the old values.
NodePtr modified(const NodePtr& node, auto change) {
    auto copy = std::make_shared<Node>(*node);
    change(*copy);
    return copy;
}

// A line node with id "line-1" whose stored ends are the given points. An anchor, when given,
// names the node that end is attached to.
Node line(Point start, Point end, std::optional<std::string> startAnchor = {},
          std::optional<std::string> endAnchor = {}) {
    Node node;
    node.id = "line-1";
    node.type = NodeType::Line;
    node.x = start.x;
    node.y = start.y;
    node.x2 = end.x;
    node.y2 = end.y;
    node.startAnchor = std::move(startAnchor);
    node.endAnchor = std::move(endAnchor);
    return node;
}

// Keys each node by its id; a later node with the same id replaces the earlier one.
OrderedMap<NodePtr> nodeMap(const std::vector<NodePtr>& nodes) {
    OrderedMap<NodePtr> map;
    for (const NodePtr& node : nodes)
        map.insertOrAssign(node->id, node);
    return map;
}

TEST(Lines, CurveControlPoint) {
    const struct {
        const char* name;
        Point start, end;
        double offsetX, offsetY;
        Point expected;
    } cases[] = {
        {"short line bows 22% of its length", {0, 0}, {100, 0}, 0, 0, {50, 22}},
        {"long line bows at most 120", {0, 0}, {1000, 0}, 0, 0, {500, 120}},
        {"right to left bows upwards", {100, 0}, {0, 0}, 0, 0, {50, -22}},
        {"vertical line bows sideways", {0, 0}, {0, 100}, 0, 0, {-22, 50}},
        {"an offset replaces the bow", {0, 0}, {100, 0}, 0, 40, {50, 40}},
        {"either offset counts", {0, 0}, {100, 0}, -10, 0, {40, 0}},
        {"zero length stays at the point", {10, 10}, {10, 10}, 0, 0, {10, 10}},
        {"a non-finite offset counts as 0", {0, 0}, {100, 0}, kNaN, 0, {50, 22}},
    };
    // Without an offset, the control point is the midpoint moved along (−dy, dx) by 22% of the
    // length, capped at 120. So (0,0)→(100,0) bows to +y, the reverse to −y, and (0,0)→(0,100) to
    // −x, and 1000 × 0.22 = 220 is cut to 120. If either offset is non-zero, the midpoint plus the
    // offsets is used: (−10, 0) gives (40, 0).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPointNear(curveControlPoint(c.start, c.end, c.offsetX, c.offsetY), c.expected);
    }

    Node curved = line({0, 0}, {100, 0});
    curved.curveOffsetY = 40;
    // The node overload takes its offsets from the node: curveOffsetY 40 gives (50, 40).
    expectPointNear(curveControlPoint(curved), {50, 40});
}

TEST(Lines, LineDistanceFollowsTheDrawnShape) {
    Node straight = line({0, 0}, {100, 0});
    Node curved = straight;
    // Only lineStyle "curved" bends the line; with the style unset, the line is measured as a
    // straight segment.
    curved.lineStyle = "curved";
    const struct {
        const char* name;
        const Node& line;
        Point p;
        double expected;
    } cases[] = {
        {"beside a straight line", straight, {50, 5}, 5},
        {"past its end", straight, {103, 4}, 5},
        {"on the curve's middle", curved, {50, 11}, 0},
        {"on the side the curve bows to", curved, {50, 20}, 9},
        {"a straight line there is further", straight, {50, 20}, 20},
    };
    // (103, 4) is √(3² + 4²) = 5 from the end (100, 0). With control point (50, 22), the curve's
    // middle is at y 0.25·0 + 0.5·22 + 0.25·0 = 11, so (50, 11) is on it and (50, 20) is 9 away.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(lineDistance(c.line, c.p), c.expected, 1e-9);
    }

    Node point = line({5, 5}, {5, 5});
    // A zero-length line is a point: (8, 9) is 5 from (5, 5). A NaN point is infinitely far.
    EXPECT_DOUBLE_EQ(lineDistance(point, {8, 9}), 5);
    EXPECT_EQ(lineDistance(straight, {kNaN, 0}), std::numeric_limits<double>::infinity());
}

TEST(Lines, MarkerSizeGrowsWithTheStrokeAboveAMinimum) {
    const struct {
        double strokeWidth;
        MarkerSize expected;
    } cases[] = {
        {2, {10, 7, 4}},
        {5, {20, 15, 6.75}},
        {0, {10, 7, 4}},
        {kNaN, {10, 7, 4}},
    };
    // Stroke 2 and the unusable widths 0 and NaN all give the minimum marker: length 10, width 7,
    // radius 4. Stroke 5 grows it to 20, 15 and 6.75.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strokeWidth);
        const MarkerSize size = markerSize(c.strokeWidth);
        EXPECT_DOUBLE_EQ(size.length, c.expected.length);
        EXPECT_DOUBLE_EQ(size.width, c.expected.width);
        EXPECT_DOUBLE_EQ(size.radius, c.expected.radius);
    }
}

TEST(Lines, MarkerAnglesPointOutwardAlongTheLine) {
    const Node straight = line({0, 0}, {100, 0});
    // Markers point away from the line: the start of (0,0)→(100,0) faces π (towards −x), the end
    // faces 0 (towards +x).
    EXPECT_DOUBLE_EQ(markerAngles(straight).start, kPi);
    EXPECT_DOUBLE_EQ(markerAngles(straight).end, 0);

    // A curve leaves its ends along the tangent, towards the control point (50, 22).
    Node curved = straight;
    curved.lineStyle = "curved";
    // Each curved end faces away from the control point (50, 22). That gives (0, 0) − (50, 22) =
    // (−50, −22) at the start and (100, 0) − (50, 22) = (50, −22) at the end.
    EXPECT_DOUBLE_EQ(markerAngles(curved).start, std::atan2(-22, -50));
    EXPECT_DOUBLE_EQ(markerAngles(curved).end, std::atan2(-22, 50));
}

TEST(Lines, MarkerShapeFollowsTheAngle) {
    // An arrow at the end of a line running down the screen: tip at the bottom.
    const auto arrow = markerShape({0, 100}, kPi / 2, MarkerKind::Arrow, 2);
    // At angle π/2 the marker points along +y. The tip sits on the given point, and the base lies
    // 10 back at y 90, 3.5 to each side: stroke 2's length 10 and width 7.
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->filled);
    ASSERT_EQ(arrow->points.size(), 3u);
    expectPointNear(arrow->points[0], {0, 100});
    expectPointNear(arrow->points[1], {-3.5, 90});
    expectPointNear(arrow->points[2], {3.5, 90});

    const auto triangle = markerShape({0, 100}, kPi / 2, MarkerKind::Triangle, 5);
    ASSERT_TRUE(triangle);
    // The triangle has the arrow's shape but is drawn as an unfilled outline.
    EXPECT_FALSE(triangle->filled);
    // Width 5 gives a marker 20 long and 15 wide.
    EXPECT_NEAR(distance(triangle->points[1], triangle->points[2]), 15, 1e-9);
    EXPECT_NEAR(segmentDistance(triangle->points[0], triangle->points[1], triangle->points[2]), 20,
                1e-9);

    const auto round = markerShape({7, 8}, 1.0, MarkerKind::Circle, 2);
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->filled);
    EXPECT_EQ(round->centre, (Point{7, 8}));
    // A circle is filled and centred on the end point with the marker radius; the angle plays no
    // part.
    EXPECT_DOUBLE_EQ(round->radius, 4);

    const auto bar = markerShape({0, 0}, 0, MarkerKind::Bar, 2);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->filled);
    EXPECT_EQ(bar->points.size(), 2u);

    // None gives no shape, and so does a NaN point or angle.
    EXPECT_FALSE(markerShape({0, 0}, 0, MarkerKind::None, 2));
    EXPECT_FALSE(markerShape({kNaN, 0}, 0, MarkerKind::Arrow, 2));
    EXPECT_FALSE(markerShape({0, 0}, kNaN, MarkerKind::Arrow, 2));
}

TEST(Lines, MarkerSvgText) {
    const struct {
        MarkerKind kind;
        double strokeWidth;
        const char* expected;
    } cases[] = {
        {MarkerKind::None, 2, ""},
        {MarkerKind::Arrow, 2, R"(<polygon points="100,50 90,53.5 90,46.5" fill="#FF0000"/>)"},
        {MarkerKind::Triangle, 2,
         R"(<polygon points="100,50 90,53.5 90,46.5" fill="none" stroke="#FF0000" )"
         R"(stroke-width="2" stroke-linejoin="round"/>)"},
        {MarkerKind::Circle, 5, R"(<circle cx="100" cy="50" r="6.75" fill="#FF0000"/>)"},
        {MarkerKind::Diamond, 2,
         R"(<polygon points="100,50 95,53.5 90,50 95,46.5" fill="#FF0000"/>)"},
        {MarkerKind::Square, 2,
         R"(<polygon points="100,53.5 90,53.5 90,46.5 100,46.5" fill="#FF0000"/>)"},
        {MarkerKind::Bar, 2.5,
         R"(<line x1="100" y1="53.75" x2="100" y2="46.25" stroke="#FF0000" stroke-width="2.5" )"
         R"(stroke-linecap="round"/>)"},
    };
    // At (100, 50) and angle 0, the arrow's base is at x 90, y 50 ± 3.5. The diamond's side points
    // sit halfway, at x 95, and the square spans x 90..100, y 46.5..53.5. The bar crosses the end
    // at x 100, 7.5 long at stroke 2.5. Only the triangle and bar carry the line's stroke width.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(markerSvg({100, 50}, 0, c.kind, "#FF0000", c.strokeWidth), c.expected);
    }
    // A damaged colour cannot break out of its attribute.
    EXPECT_EQ(markerSvg({0, 0}, 0, MarkerKind::Circle, R"(red"/><x a=")", 2),
              R"(<circle cx="0" cy="0" r="4" fill="red&quot;/&gt;&lt;x a=&quot;"/>)");
}

TEST(Lines, MarkerKindsAndDashPatternsFromStoredValues) {
    // Only known stored values map to a kind. An unknown text such as "Round", or no value, gives
    // None.
    EXPECT_EQ(parseMarkerKind("circle"), MarkerKind::Circle);
    EXPECT_EQ(parseMarkerKind("bar"), MarkerKind::Bar);
    EXPECT_EQ(parseMarkerKind("Round"), MarkerKind::None); // a label, not a value
    EXPECT_EQ(parseMarkerKind(std::nullopt), MarkerKind::None);

    const struct {
        std::optional<std::string_view> lineDash;
        std::vector<double> pattern;
        const char* svg;
    } cases[] = {
        {"dashed", {10, 6}, "10 6"}, {"dotted", {2, 6}, "2 6"}, {"solid", {}, ""}, {"wavy", {}, ""},
        {std::nullopt, {}, ""},
    };
    // Only "dashed" and "dotted" have patterns: 10 drawn and 6 skipped, or 2 and 6. The SVG form
    // joins the numbers with spaces, and every other value gives an empty pattern and an empty
    // string.
    for (const auto& c : cases) {
        EXPECT_EQ(dashPattern(c.lineDash), c.pattern);
        EXPECT_EQ(svgDashArray(c.lineDash), c.svg);
    }
}

TEST(Lines, ProjectToOutline) {
    // Both boxes are 100 × 50 centred on the origin.
    const NodePtr ellipse = shape("e", -50, -25, 100, 50, NodeType::Ellipse);
    const NodePtr rect = shape("r", -50, -25, 100, 50);
    const NodePtr turned = shape("t", -50, -25, 100, 50, NodeType::Rectangle, 90);
    const NodePtr star = shape("s", -50, -25, 100, 50, NodeType::Star);
    const NodePtr flat = shape("f", -50, 0, 100, 0);
    const struct {
        const char* name;
        NodePtr node;
        Point target;
        Point expected;
    } cases[] = {
        {"ellipse towards its side", ellipse, {100, 0}, {50, 0}},
        {"ellipse on the diagonal", ellipse, {100, 50}, {50 / std::sqrt(2.0), 25 / std::sqrt(2.0)}},
        {"rectangle on the diagonal", rect, {100, 100}, {25, 25}},
        {"a target inside is pushed out", rect, {10, 0}, {50, 0}},
        {"the centre goes to the top centre", rect, {0, 0}, {0, -25}},
        {"a star uses its box", star, {0, 80}, {0, 25}},
        {"rotated box: the short side now faces right", turned, {100, 0}, {25, 0}},
        {"rotated box: the top centre turns too", turned, {0, 0}, {25, 0}},
        {"a flat box along its length", flat, {80, 0}, {50, 0}},
        {"a flat box across it", flat, {0, 80}, {0, 0}},
    };
    // The outline point lies on the ray from the box centre towards the target. Along (2t, t), the
    // ellipse is met where 8t²/2500 = 1, at (50/√2, 25/√2). Along (1, 1), the rectangle's edge y =
    // 25 comes first, at (25, 25). A target at the centre has no direction and goes to the top
    // centre, which turns with the box to (25, 0). A box of height 0 projects across it to its
    // centre.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPointNear(projectToOutline(*c.node, c.target), c.expected);
    }

    Node page;
    page.type = NodeType::Page;
    // A page has no outline: projection returns the target unchanged, and its anchor distance is
    // infinite.
    EXPECT_EQ(projectToOutline(page, {3, 4}), (Point{3, 4}));
    EXPECT_EQ(anchorDistance(page, {3, 4}), std::numeric_limits<double>::infinity());
    // Anchor distance runs from the target to its projected point: (60, 0) projects to (50, 0), 10
    // away.
    EXPECT_DOUBLE_EQ(anchorDistance(*rect, {60, 0}), 10);
    EXPECT_DOUBLE_EQ(anchorDistance(*rect, {0, 0}), 25); // from the centre to the top centre
}

TEST(Lines, FindAnchorTarget) {
    const NodePtr box = shape("box", 0, 0, 100, 100);
    const NodePtr wide = shape("wide", 0, 0, 200, 100);
    const NodePtr narrow = shape("narrow", 222, 0, 100, 100);
    // Turned 90°, this 100 × 50 box centred on the origin covers x −25..25, y −50..50. So (30, 0)
    // is 5 outside, (0, 45) is 5 inside and (60, 0) is 35 away.
    const NodePtr turned = shape("turned", -50, -25, 100, 50, NodeType::Rectangle, 90);
    const NodePtr hidden = modified(box, [](Node& n) { n.visible = false; });
    const NodePtr locked = modified(box, [](Node& n) { n.locked = true; });
    const NodePtr text = shape("text", 0, 0, 100, 100, NodeType::Text);
    const NodePtr image = shape("image", 0, 0, 100, 100, NodeType::Image);
    const NodePtr frame = shape("frame", 0, 0, 100, 100, NodeType::Frame);
    const NodePtr unnamed = shape("", 0, 0, 100, 100);

    using Candidates = std::vector<NodePtr>;
    const struct {
        const char* name;
        Candidates candidates;
        Point p;
        // Id of a node to skip. Empty skips no node, not even one whose id is empty.
        std::string_view excluded;
        const char* expected; // id, or null for none
    } cases[] = {
        {"10 outside attaches", {box}, {110, 50}, {}, "box"},
        {"16 outside still attaches", {box}, {116, 50}, {}, "box"},
        {"20 outside is free", {box}, {120, 50}, {}, nullptr},
        {"10 inside attaches", {box}, {90, 50}, {}, "box"},
        {"the centre of a big shape is free", {box}, {50, 50}, {}, nullptr},
        {"hidden, locked, text and image are skipped",
         {hidden, locked, text, image},
         {110, 50},
         {},
         nullptr},
        {"frames take anchors", {frame}, {110, 50}, {}, "frame"},
        {"the excluded id is skipped", {box}, {110, 50}, "box", nullptr},
        {"no exclusion skips no one", {unnamed}, {110, 50}, {}, ""},
        {"equal distances: the smaller box wins", {wide, box}, {-10, 50}, {}, "box"},
        {"equal distances and boxes: the first stays", {frame, box}, {-10, 50}, {}, "frame"},
        {"the nearer wins over the smaller", {wide, narrow}, {210, 50}, {}, "wide"},
        {"rotated: 5 outside the turned box", {turned}, {30, 0}, {}, "turned"},
        {"rotated: 5 inside the turned box", {turned}, {0, 45}, {}, "turned"},
        {"rotated: far from the turned box", {turned}, {60, 0}, {}, nullptr},
        {"null candidates are skipped", {nullptr, box}, {110, 50}, {}, "box"},
        {"a non-finite point finds nothing", {box}, {kNaN, 50}, {}, nullptr},
    };
    // Points up to 16 outside or 10 inside an edge attach. 20 outside does not, and neither does
    // the centre, 50 from every edge. (−10, 50) is 10 from the left edges of both wide and box, so
    // the smaller box wins, then the earlier candidate. (210, 50) is 10 past wide but 12 short of
    // narrow, so the nearer wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NodePtr found = findAnchorTarget(c.p, c.candidates, c.excluded);
        if (c.expected) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->id, c.expected);
        } else {
            // The message is built only when the expectation fails, which is when found is
            // non-null, so found->id is not read through a null pointer.
            EXPECT_FALSE(found) << found->id;
        }
    }
    // A fourth argument widens the reach: (130, 50) is 30 outside the box and attaches with 40.
    EXPECT_EQ(findAnchorTarget({130, 50}, Candidates{box}, {}, 40), box);
}

// Two 100 × 100 rectangles side by side, 200 apart: A spans x 0..100, E spans x 300..400.
class AnchoredLines : public ::testing::Test {
protected:
    // Centres are (50, 50) and (350, 50). The fixture is rebuilt for each test, so a test may
    // replace or erase entries in nodes.
    NodePtr a = shape("A", 0, 0, 100, 100);
    NodePtr e = shape("E", 300, 0, 100, 100);
    OrderedMap<NodePtr> nodes = nodeMap({a, e});
    // Anchor ids are looked up in nodes; only nodes in candidates can take a new anchor.
    std::vector<NodePtr> candidates{a, e};
};

TEST_F(AnchoredLines, ResolveLineEnds) {
    const struct {
        const char* name;
        Node line;
        LineEnds expected;
    } cases[] = {
        {"both anchored: along the line between the centres",
         line({-500, -500}, {900, 900}, "A", "E"),
         {{100, 50}, {300, 50}}},
        {"start anchored: faces the stored end",
         line({0, 0}, {300, 200}, "A"),
         {{100, 80}, {300, 200}}},
        {"end anchored: faces the stored start",
         line({200, 50}, {0, 0}, {}, "E"),
         {{200, 50}, {300, 50}}},
        {"free", line({1, 2}, {3, 4}), {{1, 2}, {3, 4}}},
        {"missing anchor nodes count as free",
         line({1, 2}, {3, 4}, "gone", "E-deleted"),
         {{1, 2}, {3, 4}}},
    };
    // An anchored end lies where the ray from its shape's centre towards the other end leaves the
    // outline. With both ends anchored, the centres face each other, giving (100, 50) and (300,
    // 50) whatever is stored. With only the start on A, the ray from (50, 50) towards (300, 200)
    // meets x = 100 a fifth of the way along, at y 50 + 30 = 80. Ids with no node keep the stored
    // points.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LineEnds ends = resolveLineEnds(c.line, nodes);
        expectPointNear(ends.start, c.expected.start);
        expectPointNear(ends.end, c.expected.end);
    }
}

TEST_F(AnchoredLines, MovingTheShapeMovesOnlyTheDrawnEnd) {
    const NodePtr stored = std::make_shared<Node>(line({-100, 50}, {50, 50}, {}, "A"));
    // The end faces the stored start (−100, 50) from A's centre and leaves through the left edge
    // at (0, 50).
    expectPointNear(resolveLineEnds(*stored, nodes).end, {0, 50});

    nodes.insertOrAssign("A", shape("A", 0, 200, 100, 100));
    const NodePtr drawn = withResolvedEnds(stored, nodes);
    // With A moved, a new node carrying the resolved end is returned, and the anchor id is kept.
    ASSERT_NE(drawn, stored);
    // The ray from the new centre (50, 250) towards the start leaves through the top edge.
    expectPointNear({drawn->x2.value(), drawn->y2.value()}, {12.5, 200});
    EXPECT_EQ(drawn->endAnchor, "A");
    EXPECT_EQ(stored->x2, 50); // the stored end is untouched

    // Without the shape the stored end comes back.
    nodes.erase("A");
    // With nothing to resolve, the same pointer comes back, not a copy.
    EXPECT_EQ(withResolvedEnds(stored, nodes), stored);
}

TEST_F(AnchoredLines, AnchorNewLine) {
    const struct {
        const char* name;
        Point s, e;
        std::optional<std::string> startAnchor, endAnchor;
        LineEnds expected;
    } cases[] = {
        {"near two shapes, inside and outside: both attach",
         {90, 40},
         {290, 60},
         "A",
         "E",
         {{100, 50}, {300, 50}}},
        {"both ends on one shape: neither attaches",
         {95, 50},
         {50, 95},
         {},
         {},
         {{95, 50}, {50, 95}}},
        {"10 outside attaches, facing the other end",
         {-200, 50},
         {110, 50},
         {},
         "A",
         {{-200, 50}, {0, 50}}},
        {"20 outside stays free", {-200, 50}, {120, 50}, {}, {}, {{-200, 50}, {120, 50}}},
        {"started at a big shape's centre: free",
         {50, 50},
         {200, 50},
         {},
         {},
         {{50, 50}, {200, 50}}},
        {"a non-finite end collapses onto the other",
         {kNaN, 0},
         {200, 50},
         {},
         {},
         {{200, 50}, {200, 50}}},
    };
    // An end attaches within reach of a shape, here 10 inside at (90, 40) and 10 outside at (290,
    // 60), and then sits on that outline facing the other end. Ends both near one shape attach
    // neither, and a start at a big shape's centre stays free. A NaN end takes the other end's
    // place, giving a zero-length line at (200, 50).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnchoredLine drawn = anchorNewLine(c.s, c.e, nodes, candidates);
        EXPECT_EQ(drawn.startAnchor, c.startAnchor);
        EXPECT_EQ(drawn.endAnchor, c.endAnchor);
        expectPointNear(drawn.ends.start, c.expected.start);
        expectPointNear(drawn.ends.end, c.expected.end);
    }
}

TEST_F(AnchoredLines, DraggedAnchoredEndStaysUntilPast32Units) {
    const Node anchored = line({-200, 50}, {0, 50}, {}, "A");
    const struct {
        const char* name;
        Point q;
        std::optional<std::string> endAnchor;
        Point end;
    } cases[] = {
        {"25 out: still attached", {125, 50}, "A", {0, 50}},
        {"32 out: still attached", {132, 50}, "A", {0, 50}},
        {"33 out: free at the pointer", {133, 50}, {}, {133, 50}},
        {"onto another shape", {290, 50}, "E", {300, 50}},
    };
    // An anchored end holds while the pointer is within 32 of its shape: 32 keeps A, while 33 lets
    // go and leaves the end at the pointer. Dropped near E, the end anchors there, facing the
    // start on E's left edge at (300, 50).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnchoredLine moved = dragLineEnd(anchored, LineEndpoint::End, c.q, nodes, candidates);
        EXPECT_EQ(moved.startAnchor, std::nullopt);
        EXPECT_EQ(moved.endAnchor, c.endAnchor);
        expectPointNear(moved.ends.start, {-200, 50});
        expectPointNear(moved.ends.end, c.end);
    }

    // A free end needs the 16-unit distance to attach.
    const Node free = line({-200, 50}, {-100, 50});
    EXPECT_EQ(dragLineEnd(free, LineEndpoint::End, {125, 50}, nodes, candidates).endAnchor,
              std::nullopt);
    // A free end 25 out stays free but attaches at 10, inside the 16-unit reach for new anchors.
    EXPECT_EQ(dragLineEnd(free, LineEndpoint::End, {110, 50}, nodes, candidates).endAnchor, "A");
}

TEST_F(AnchoredLines, DraggedEndLetsGoOfHiddenOrLockedShapes) {
    const Node anchored = line({-200, 50}, {0, 50}, {}, "A");
    // The plus signs turn each captureless lambda into a function pointer, so both fit one
    // initializer list.
    for (const auto change :
         {+[](Node& n) { n.visible = false; }, +[](Node& n) { n.locked = true; }}) {
        nodes.insertOrAssign("A", modified(a, change));
        // The candidate list is empty, so only the stored anchor is judged. A hidden or locked A
        // no longer holds the end, even 25 out.
        const AnchoredLine moved = dragLineEnd(anchored, LineEndpoint::End, {125, 50}, nodes, {});
        EXPECT_EQ(moved.endAnchor, std::nullopt);
        expectPointNear(moved.ends.end, {125, 50});
    }
}

TEST_F(AnchoredLines, DraggingOntoTheOtherEndsShapeFreesTheOtherEnd) {
    // Both ends attached, the line runs from A's right side to E's left side.
    const Node joined = line({0, 0}, {0, 0}, "A", "E");
    // (50, 110) is 10 below A, so the end moves onto A. The start was on A too, so it is freed
    // rather than leaving both ends on one shape.
    const AnchoredLine moved = dragLineEnd(joined, LineEndpoint::End, {50, 110}, nodes, candidates);
    EXPECT_EQ(moved.startAnchor, std::nullopt);
    EXPECT_EQ(moved.endAnchor, "A");
    // The freed start keeps the place it was drawn at; the end faces it on A's outline.
    expectPointNear(moved.ends.start, {100, 50});
    expectPointNear(moved.ends.end, {100, 50});

    // The patch removes the start anchor, sets the end anchor to "A" and writes the start x of
    // 100.
    const NodePatch patch = linePatch(moved);
    EXPECT_TRUE(patch.startAnchor.isRemove());
    EXPECT_TRUE(patch.endAnchor.isSet());
    EXPECT_EQ(patch.endAnchor.value, "A");
    EXPECT_EQ(patch.x.value, 100);
}

TEST_F(AnchoredLines, DraggingTheStartOfALineWithAMissingAnchor) {
    // The end's shape was deleted: its id stays and the stored end is used.
    const Node orphan = line({-200, 50}, {500, 500}, {}, "deleted");
    // The end's id "deleted" names no node, so the stored end (500, 500) stands. The start, 10
    // left of A, anchors there and faces it.
    const AnchoredLine moved =
        dragLineEnd(orphan, LineEndpoint::Start, {-10, 50}, nodes, candidates);
    EXPECT_EQ(moved.startAnchor, "A");
    EXPECT_EQ(moved.endAnchor, "deleted");
    expectPointNear(moved.ends.end, {500, 500});
    expectPointNear(moved.ends.start, projectToOutline(*a, {500, 500}));

    // A NaN drag point changes nothing: the stored ends and the kept anchor id come back.
    const AnchoredLine unchanged =
        dragLineEnd(orphan, LineEndpoint::Start, {kNaN, 50}, nodes, candidates);
    EXPECT_EQ(unchanged.ends, storedLineEnds(orphan));
    EXPECT_EQ(unchanged.endAnchor, "deleted");
}

} // namespace
} // namespace quorvia
