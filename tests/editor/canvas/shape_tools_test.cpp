// SPDX-License-Identifier: MIT
// Drawing shapes, lines and preset frames with the shape tools.
#include "tests/editor/canvas/canvas_harness.h"

namespace quorvia::test {
namespace {

using ::testing::ElementsAre;

// at() maps world units to screen pixels at zoom 4 with the camera at the origin. It is only
// correct after zoom4() has been called.
class ShapeTools : public CanvasHarness {
protected:
    // Zoom 4, so whole screen pixels reach quarter world units.
    static QPointF at(double worldX, double worldY) { return {worldX * 4, worldY * 4}; }
    void zoom4() { store.setCamera({0, 0, 4}); }
};

// A press and release with no move makes no rectangle. It still leaves one undo step, dirties the
// file and clears the draft.
TEST_F(ShapeTools, AClickCreatesNothingButLeavesItsUndoStep) {
    use(CanvasTool::Rectangle);
    click({100, 100});
    EXPECT_TRUE(nodesOfType(NodeType::Rectangle).empty());
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_TRUE(dirty());
    EXPECT_EQ(store.state().draft, std::nullopt);
}

// With two rectangles already present, one of them named "Rectangle 7", the new one is "Rectangle
// 3". The number does not follow the highest existing name. A 4-pixel drag is enough to make a
// shape.
TEST_F(ShapeTools, ADragCreatesTheNextNumberedShapeAndSelectsIt) {
    put(rect("existing", {500, 500, 10, 10}));
    Node named = rect("older", {600, 500, 10, 10});
    named.name = "Rectangle 7";
    put(named);
    use(CanvasTool::Rectangle);
    drag({100, 100}, {104, 104});
    const auto made = nodesOfType(NodeType::Rectangle).back();
    EXPECT_EQ(made->name, "Rectangle 3");
    EXPECT_EQ((Bounds{made->x, made->y, *made->width, *made->height}), (Bounds{100, 100, 4, 4}));
    EXPECT_THAT(selection(), ElementsAre(made->id));
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_EQ(canvas->settings().activeTool, CanvasTool::Rectangle); // the tool stays
}

// The draft starts at the press with zero size and keeps signed extents while dragging: (60, 130)
// − (100, 100) = (−40, 30). The made node is normalised to x 60, y 100, 40 × 30.
TEST_F(ShapeTools, TheDraftFollowsThePointerAndGoesAtTheRelease) {
    use(CanvasTool::Ellipse);
    press({100, 100});
    EXPECT_EQ(store.state().draft, (DraftShape{ShapeKind::Ellipse, 100, 100, 0, 0}));
    moveTo({60, 130});
    EXPECT_EQ(store.state().draft, (DraftShape{ShapeKind::Ellipse, 100, 100, -40, 30}));
    release({60, 130});
    EXPECT_EQ(store.state().draft, std::nullopt);
    const auto made = nodesOfType(NodeType::Ellipse);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ((Bounds{made[0]->x, made[0]->y, *made[0]->width, *made[0]->height}),
              (Bounds{60, 100, 40, 30}));
}

// The side of the square is the larger of the two extents, and the square grows in the drag's
// direction on each axis. (50, −20) gives side 50 reaching up to y −50. (−12, 8) gives side 12
// starting at x −12. With a zero x extent, as in (0, −30), the square grows rightward from x 0.
TEST_F(ShapeTools, ShiftDragsSquares) {
    use(CanvasTool::Rectangle);
    zoom4();
    struct Case {
        Point to;
        Bounds made;
    } cases[] = {
        {{50, -20}, {0, -50, 50, 50}},
        {{0, -30}, {0, -30, 30, 30}},
        {{-12, 8}, {-12, 0, 12, 12}},
    };
    for (const Case& c : cases) {
        // Every drag starts at the world origin; the new shape is selected, so getSelectedNode()
        // returns it.
        drag(at(0, 0), at(c.to.x, c.to.y), Qt::ShiftModifier);
        const NodePtr made = store.getSelectedNode();
        ASSERT_TRUE(made);
        EXPECT_EQ((Bounds{made->x, made->y, *made->width, *made->height}), c.made)
            << c.to.x << ", " << c.to.y;
    }
}

TEST_F(ShapeTools, PositionAndSizeSnapToWholeUnitsWhenSnappingIsOn) {
    zoom4();
    struct Case {
        bool snap;
        Bounds made;
    } cases[] = {
        {true, {10, 11, 21, 21}}, // halves round up
        {false, {10.25, 10.75, 20.5, 20.5}},
    };
    for (const Case& c : cases) {
        use(CanvasTool::Rectangle, c.snap);
        drag(at(10.25, 10.75), at(30.75, 31.25));
        const NodePtr made = store.getSelectedNode();
        ASSERT_TRUE(made);
        EXPECT_EQ((Bounds{made->x, made->y, *made->width, *made->height}), c.made);
    }
}

// The Triangle and Polygon tools both make NodeType::Polygon nodes. The Polygon tool's first shape
// therefore comes after "Triangle 1" and is numbered 2.
TEST_F(ShapeTools, EachToolDrawsItsKind) {
    struct Case {
        CanvasTool tool;
        NodeType type;
        const char* name;
    } cases[] = {
        {CanvasTool::Rectangle, NodeType::Rectangle, "Rectangle 1"},
        {CanvasTool::Ellipse, NodeType::Ellipse, "Ellipse 1"},
        {CanvasTool::Triangle, NodeType::Polygon, "Triangle 1"},
        {CanvasTool::Polygon, NodeType::Polygon, "Polygon 2"},
        {CanvasTool::Star, NodeType::Star, "Star 1"},
        {CanvasTool::Line, NodeType::Line, "Line 1"},
    };
    // Each drag starts 100 units lower than the last, so no press lands on a shape made earlier.
    double y = 0;
    for (const Case& c : cases) {
        use(c.tool);
        drag({0, y}, {40, y + 30});
        y += 100;
        const NodePtr made = store.getSelectedNode();
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->type, c.type);
        EXPECT_EQ(made->name, c.name);
        // New shapes land on the page: the selection is a shape, not a frame.
        EXPECT_EQ(made->parentId, "page-1");
    }
    // A line stores its two end points rather than a size. The last case's drag, (0, 500) to (40,
    // 530), is kept as drawn.
    const NodePtr line = store.getSelectedNode();
    EXPECT_EQ((std::array{line->x, line->y, *line->x2, *line->y2}),
              (std::array{0.0, 500.0, 40.0, 530.0}));
}

// The first shape goes into the selected frame. The new shape then becomes the selection, so the
// next one has no frame selected and lands on the page.
TEST_F(ShapeTools, AShapeGoesIntoTheSelectedFrameAndTheNextOneOntoThePage) {
    put(makeNode("frame", NodeType::Frame, "page-1", {0, 0, 500, 500}));
    store.select({"frame"});
    use(CanvasTool::Rectangle);
    drag({10, 10}, {60, 60});
    EXPECT_EQ(store.getSelectedNode()->parentId, "frame");
    drag({100, 100}, {160, 160});
    EXPECT_EQ(store.getSelectedNode()->parentId, "page-1");
}

// The press at (110, 50) is 10 units outside the left box's right edge at 100. The line's start
// already snaps to (100, 50) while its end follows the pointer. On release near "right", both ends
// move onto the outlines along the line through the centres (50, 50) and (350, 50).
TEST_F(ShapeTools, ALineDrawnBetweenTwoShapesIsAnchoredToBoth) {
    put(rect("left", {0, 0, 100, 100}));
    put(rect("right", {300, 0, 100, 100}));
    use(CanvasTool::Line);
    press({110, 50});
    moveTo({200, 50});
    // Free at the pointer while in between, the start already on the left outline.
    EXPECT_EQ(store.state().draft, (DraftShape{ShapeKind::Line, 100, 50, 0, 0, 200, 50}));
    moveTo({290, 60});
    release({290, 60});
    const NodePtr line = store.getSelectedNode();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->startAnchor, "left");
    EXPECT_EQ(line->endAnchor, "right");
    // Both ends on the outlines, along the line through the centres.
    EXPECT_EQ((std::array{line->x, line->y, *line->x2, *line->y2}),
              (std::array{100.0, 50.0, 300.0, 50.0}));
}

// The iPhone preset is 393 × 852, centred on the press: 100 − 196.5 = −96.5 and 100 − 426 = −326.
// It goes onto the page even though a frame is selected, and a single click is one undo step.
TEST_F(ShapeTools, APresetFrameIsPlacedCentredOnThePressOnThePage) {
    put(makeNode("frame", NodeType::Frame, "page-1", {0, 0, 50, 50}));
    store.select({"frame"});
    use(CanvasTool::Frame, true, FramePresetId::IPhone);
    click({100, 100});
    const NodePtr made = store.getSelectedNode();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "iPhone 15");
    EXPECT_EQ(made->parentId, "page-1");
    EXPECT_EQ((Bounds{made->x, made->y, *made->width, *made->height}),
              (Bounds{-96.5, -326, 393, 852}));
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_TRUE(dirty());
    EXPECT_EQ(canvas->gestures().mode(), GestureMode::None);
}

// The Custom preset works like a shape tool. The drag from (10, 20) to (210, 170) becomes a 200 ×
// 150 frame named "Frame 1".
TEST_F(ShapeTools, TheCustomPresetDragsAFrameOut) {
    use(CanvasTool::Frame, true, FramePresetId::Custom);
    drag({10, 20}, {210, 170});
    const NodePtr made = store.getSelectedNode();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->type, NodeType::Frame);
    EXPECT_EQ(made->name, "Frame 1");
    EXPECT_EQ((Bounds{made->x, made->y, *made->width, *made->height}), (Bounds{10, 20, 200, 150}));
}

} // namespace
} // namespace quorvia::test
