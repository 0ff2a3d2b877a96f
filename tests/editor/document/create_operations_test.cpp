// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using Rect = DocumentStore::ShapeRect;

using Store = test::TestDocumentStore;

// Builds an unnamed 10×10 node for seeding the store.
Node childNode(std::string id, NodeType type, std::string parent) {
    Node n;
    n.id = std::move(id);
    n.type = type;
    n.parentId = std::move(parent);
    n.width = 10;
    n.height = 10;
    return n;
}

// A dragged rectangle; lines add their end with `to`.
Rect drag(double x, double y, double width, double height) {
    // Width and height may be negative, meaning a drag up or to the left of its start.
    Rect rect;
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
    return rect;
}

// Sets the line's end point. Without one, a line has no length.
Rect to(Rect rect, double x2, double y2) {
    rect.x2 = x2;
    rect.y2 = y2;
    return rect;
}

// A pen path of corner points.
std::vector<VectorPoint> path(std::initializer_list<Point> corners) {
    // Each corner becomes a point with no curve handles.
    std::vector<VectorPoint> points;
    for (const Point corner : corners) {
        VectorPoint point;
        point.x = corner.x;
        point.y = corner.y;
        points.push_back(point);
    }
    return points;
}

DocumentStore::VectorOptions strokedWith(double width) {
    DocumentStore::VectorOptions options;
    options.strokeWidth = width;
    return options;
}

// Every kind that is sized by a dragged box, that is, each shape kind except Line.
const std::vector<ShapeKind> kBoxKinds{ShapeKind::Frame,   ShapeKind::Rectangle,
                                       ShapeKind::Ellipse, ShapeKind::Triangle,
                                       ShapeKind::Polygon, ShapeKind::Star};

// The store starts with two nodes, page-1 and frame-1, so a count of 3 means one node was made.
// Both sides must be at least 4 units by absolute value: 3 and -3.9 fail, 4×4 and -4×-4 pass, and
// 0×0 fails.
TEST(CreateShape, ShapesNeedFourUnitsOnEachSide) {
    struct Case {
        Rect rect;
        bool created;
    };
    const std::vector<Case> cases{
        {drag(0, 0, 3, 50), false},   {drag(0, 0, 50, -3.9), false}, {drag(0, 0, 4, 4), true},
        {drag(10, 10, -4, -4), true}, {drag(0, 0, 0, 0), false},
    };
    for (const ShapeKind kind : kBoxKinds) {
        for (const Case& c : cases) {
            Store store;
            const auto id = store.createShape(kind, c.rect);
            const auto what = std::string(shapeKindName(kind)) + " " +
                              std::to_string(c.rect.width) + "x" + std::to_string(c.rect.height);
            EXPECT_EQ(id.has_value(), c.created) << what;
            EXPECT_EQ(store.count(), c.created ? 3u : 2u) << what;
            EXPECT_TRUE(store.state().past.empty()) << what; // the caller records the step
        }
    }
}

// A drag from (100,100) by (-60,-30) is normalised to a box at (40,70) that is 60×30.
TEST(CreateShape, ADragUpAndLeftStartsAtThePointer) {
    Store store;
    const auto id = store.createShape(ShapeKind::Rectangle, drag(100, 100, -60, -30));
    ASSERT_TRUE(id);
    EXPECT_EQ(getNodeBounds(store.at(*id)), (Bounds{40, 70, 60, 30}));
}

// A name's number is one past the existing nodes of the same type. Three seeded polygons make a
// triangle or polygon "4", and frame-1 makes the new frame "Frame 2". A triangle is a Polygon with
// 3 sides. Ids start with the kind's name followed by "-".
TEST(CreateShape, EachKindGetsItsTypeNameAndLook) {
    struct Case {
        ShapeKind kind;
        NodeType type;
        std::string name; // with three polygons and "frame-1" already there
        std::optional<double> sides, starPoints, cornerRadius;
    };
    const std::vector<Case> cases{
        {ShapeKind::Triangle, NodeType::Polygon, "Triangle 4", 3, {}, {}},
        {ShapeKind::Polygon, NodeType::Polygon, "Polygon 4", 6, {}, {}},
        {ShapeKind::Star, NodeType::Star, "Star 1", {}, 5, {}},
        {ShapeKind::Rectangle, NodeType::Rectangle, "Rectangle 1", {}, {}, 8},
        {ShapeKind::Ellipse, NodeType::Ellipse, "Ellipse 1", {}, {}, {}},
        {ShapeKind::Frame, NodeType::Frame, "Frame 2", {}, {}, {}},
    };
    for (const Case& c : cases) {
        Store store;
        for (const char* id : {"p1", "p2", "p3"})
            store.put(childNode(id, NodeType::Polygon, "page-1"));
        const auto id = store.createShape(c.kind, drag(10, 20, 30, 40));
        ASSERT_TRUE(id) << c.name;
        const Node& made = store.at(*id);
        EXPECT_TRUE(id->starts_with(std::string(shapeKindName(c.kind)) + "-")) << *id;
        EXPECT_EQ(made.type, c.type) << c.name;
        EXPECT_EQ(made.name, c.name);
        EXPECT_EQ(made.sides, c.sides) << c.name;
        EXPECT_EQ(made.starPoints, c.starPoints) << c.name;
        EXPECT_EQ(made.cornerRadius, c.cornerRadius) << c.name;
        EXPECT_EQ(made.innerRadiusRatio,
                  c.kind == ShapeKind::Star ? std::optional<double>(0.38) : std::nullopt);
        EXPECT_EQ(made.rotation, 0);
        EXPECT_EQ(made.opacity, 1);
        if (c.kind == ShapeKind::Frame) {
            EXPECT_EQ(made.fill, "#FFFFFF");
            EXPECT_FALSE(made.stroke);
        } else {
            EXPECT_EQ(made.fill, "#0D99FF") << c.name;
            EXPECT_EQ(made.stroke, "#FFFFFF") << c.name;
            EXPECT_EQ(made.strokeWidth, 1) << c.name;
        }
    }
}

// `g` comes first in the selection but is a group, so the shape goes into `frame-1`. Its sortOrder
// is one past the highest child there, 6+1=7.
TEST(CreateShape, GoesIntoTheFirstSelectedFrameInFrontOfItsChildren) {
    Store store;
    store.put(childNode("g", NodeType::Group, "page-1"));
    Node inside = childNode("inside", NodeType::Rectangle, "frame-1");
    inside.sortOrder = 6;
    store.put(inside);

    store.select({"g", "frame-1"}); // a group does not take new nodes
    const auto inFrame = store.createShape(ShapeKind::Ellipse, drag(0, 0, 10, 10));
    EXPECT_EQ(store.at(*inFrame).parentId, "frame-1");
    EXPECT_EQ(store.at(*inFrame).sortOrder, 7);

    store.select({"g"});
    // With only the group selected, the shape goes on the page. It is "Ellipse 2" because the
    // ellipse made above already exists.
    const auto onPage = store.createShape(ShapeKind::Ellipse, drag(0, 0, 10, 10));
    EXPECT_EQ(store.at(*onPage).parentId, "page-1");
    EXPECT_EQ(store.at(*onPage).sortOrder, 2);
    EXPECT_EQ(store.at(*onPage).name, "Ellipse 2");
}

// From (5,5) to (5.5,5.5) is about 0.71 long, so it is refused. A line with no end is refused
// however large its box. From (5,5) to (5,6) is exactly 1 long, which is accepted.
TEST(CreateShape, LinesNeedALengthOfOne) {
    Store store;
    EXPECT_FALSE(store.createShape(ShapeKind::Line, to(drag(5, 5, 0, 0), 5.5, 5.5)));
    EXPECT_FALSE(store.createShape(ShapeKind::Line, drag(5, 5, 100, 100))); // no end: no length
    EXPECT_EQ(store.count(), 2u);

    // The end anchor is carried into the new line, and no start anchor is set.
    Rect flat = to(drag(5, 5, 0, 0), 5, 6);
    flat.endAnchor = "frame-1";
    const auto id = store.createShape(ShapeKind::Line, flat);
    ASSERT_TRUE(id);
    const Node& made = store.at(*id);
    EXPECT_TRUE(id->starts_with("line-"));
    EXPECT_EQ(made.type, NodeType::Line);
    EXPECT_EQ(made.name, "Line 1");
    EXPECT_EQ((std::vector<double>{made.x, made.y, *made.x2, *made.y2}),
              (std::vector<double>{5, 5, 5, 6}));
    EXPECT_EQ(made.stroke, "#000000");
    EXPECT_EQ(made.strokeWidth, 2);
    EXPECT_EQ(made.lineStyle, "straight");
    EXPECT_EQ(made.lineDash, "solid");
    EXPECT_FALSE(made.startAnchor);
    EXPECT_EQ(made.endAnchor, "frame-1");
    EXPECT_FALSE(made.width);
    EXPECT_FALSE(made.fill);
}

// With no page at all, each of the three creation calls returns nothing and adds no node.
TEST(CreateWithoutPage, NothingWithoutAPage) {
    Store store;
    store.loadDocument({}, {}, {});
    EXPECT_FALSE(store.createShape(ShapeKind::Rectangle, drag(0, 0, 50, 50)));
    EXPECT_FALSE(store.createVectorFromPath(path({{0, 0}, {10, 10}}), false));
    EXPECT_FALSE(store.createFramePreset({0, 0}, {"Phone", 390, 844}));
    EXPECT_EQ(store.count(), 0u);
}

// Half the stroke (4/2=2) pads the box. The points (10,20)–(110,70) give a box at (8,18) that is
// 100+4 by 50+4, and the points become relative to it: (2,2) and (102,52).
TEST(CreateVector, BoxHoldsTheStrokeAndPointsBecomeRelative) {
    Store store;
    auto options = strokedWith(4);
    options.name = "Pen";
    options.fill = "none";
    const auto id = store.createVectorFromPath(path({{10, 20}, {110, 70}}), false, options);
    ASSERT_TRUE(id);
    const Node& made = store.at(*id);
    EXPECT_TRUE(id->starts_with("vector-"));
    EXPECT_EQ(made.name, "Pen");
    EXPECT_EQ(getNodeBounds(made), (Bounds{8, 18, 104, 54}));
    EXPECT_EQ(made.pathPoints, path({{2, 2}, {102, 52}}));
    EXPECT_EQ(made.fill, "none");
    EXPECT_EQ(made.stroke, "#000000");
    EXPECT_EQ(made.strokeWidth, 4);
    EXPECT_EQ(made.closed, false);
    EXPECT_EQ(made.parentId, "page-1");
}

// Handles 40 units up make the curve peak at 30 units, three quarters of the handle height, and
// the box follows that peak, not the handles. The default stroke of 2 pads by 1, giving y −31 and
// height 32, x −1 and width 102. Points and handles shift by (1,31). Unset options take the fill,
// stroke width and a disabled drop shadow.
TEST(CreateVector, CurvesCountBySamplesAndDefaultsFillTheRest) {
    Store store;
    // The curve bulges 30 units above its ends; the handles reach 40.
    const VectorPoint start{0, 0, std::nullopt, Point{0, -40}};
    const VectorPoint end{100, 0, Point{100, -40}, std::nullopt};
    const auto id = store.createVectorFromPath({start, end}, true);
    ASSERT_TRUE(id);
    const Node& made = store.at(*id);
    EXPECT_EQ(getNodeBounds(made), (Bounds{-1, -31, 102, 32}));
    ASSERT_EQ(made.pathPoints->size(), 2u);
    EXPECT_EQ((*made.pathPoints)[0], (VectorPoint{1, 31, std::nullopt, Point{1, -9}}));
    EXPECT_EQ((*made.pathPoints)[1], (VectorPoint{101, 31, Point{101, -9}, std::nullopt}));
    EXPECT_EQ(made.name, "Vector 1");
    EXPECT_EQ(made.fill, "#0D99FF");
    EXPECT_EQ(made.strokeWidth, 2);
    EXPECT_EQ(made.closed, true);
    EXPECT_EQ(made.effects, (Effects{DropShadow{false, 4, 4, 8, "rgba(0,0,0,0.25)"}}));
}

// A horizontal path with no stroke would have a height of 0, so it gets a height of 1. A single
// point or an empty path makes nothing.
TEST(CreateVector, ThinPathsGetAUnitBoxAndLonePointsNothing) {
    Store store;
    const auto flat = store.createVectorFromPath(path({{0, 5}, {10, 5}}), false, strokedWith(0));
    ASSERT_TRUE(flat);
    EXPECT_EQ(getNodeBounds(store.at(*flat)), (Bounds{0, 5, 10, 1}));
    EXPECT_FALSE(store.createVectorFromPath(path({{3, 3}}), false));
    EXPECT_FALSE(store.createVectorFromPath({}, true));
}

// The 1440×900 preset is centred on (500,400): 500−720=−220 and 400−450=−50. It goes on the page
// even though frame-1 is selected, and the selection stays as it was. An empty preset name falls
// back to "Frame 3" because two frames now exist, and no undo step is recorded.
TEST(CreateFramePreset, CentresOnThePointOnThePageWhateverIsSelected) {
    Store store;
    store.select({"frame-1"});
    const auto id = store.createFramePreset({500, 400}, {"Desktop HD", 1440, 900});
    ASSERT_TRUE(id);
    const Node& made = store.at(*id);
    EXPECT_TRUE(id->starts_with("frame-"));
    EXPECT_EQ(made.name, "Desktop HD");
    EXPECT_EQ(made.parentId, "page-1");
    EXPECT_EQ(made.sortOrder, 2);
    EXPECT_EQ(getNodeBounds(made), (Bounds{-220, -50, 1440, 900}));
    EXPECT_EQ(made.fill, "#FFFFFF");
    EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{"frame-1"}));

    const auto unnamed = store.createFramePreset({0, 0}, {"", 100, 100});
    EXPECT_EQ(store.at(*unnamed).name, "Frame 3");
    EXPECT_TRUE(store.state().past.empty());
}

} // namespace
} // namespace quorvia
