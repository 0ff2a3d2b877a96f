// SPDX-License-Identifier: MIT
// The pen tool: corner and smooth points, closing, finishing and dropping a path.
#include "tests/editor/canvas/canvas_harness.h"

#include <QKeyEvent>

namespace quorvia::test {
namespace {

using ::testing::ElementsAre;

// Selects the pen and puts world (0, 0) at screen (100, 100), which is what screen(x, y) assumes.
class PenTool : public CanvasHarness {
protected:
    void SetUp() override {
        CanvasHarness::SetUp();
        use(CanvasTool::Pen);
        store.setCamera({100, 100, 1});
    }
    static QPointF screen(double x, double y) { return {x + 100, y + 100}; }
    std::vector<VectorPoint> penPoints() const {
        // Returns an empty list when no path is being drawn.
        const auto& pen = canvas->gestures().penPath();
        return pen ? pen->points : std::vector<VectorPoint>{};
    }
    // Whether the canvas took the key.
    bool key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
        return event.isAccepted();
    }
    static VectorPoint corner(double x, double y) { return {x, y, std::nullopt, std::nullopt}; }
};

// Points gather in the pen path without any undo step or dirty flag until the path is finished.
TEST_F(PenTool, FourClicksAndAClickOnTheFirstPointMakeAClosedVector) {
    click(screen(0, 0));
    click(screen(100, 0));
    click(screen(100, 100));
    click(screen(0, 100));
    EXPECT_EQ(store.steps(), 0u);
    EXPECT_FALSE(dirty());
    // (3, 4) is 5 pixels from the first point, so it closes the path instead of adding a fifth
    // point.
    click(screen(3, 4)); // within 10 pixels of the first point
    EXPECT_EQ(canvas->gestures().penPath(), std::nullopt);
    const auto vectors = nodesOfType(NodeType::Vector);
    ASSERT_EQ(vectors.size(), 1u);
    const Node& made = *vectors[0];
    EXPECT_EQ(made.name, "Vector 1");
    EXPECT_EQ(made.closed, true);
    // Four corners without handles, relative to the box grown by half the stroke.
    EXPECT_EQ(*made.pathPoints, (std::vector<VectorPoint>{corner(1, 1), corner(101, 1),
                                                          corner(101, 101), corner(1, 101)}));
    EXPECT_EQ((Bounds{made.x, made.y, *made.width, *made.height}), (Bounds{-1, -1, 102, 102}));
    EXPECT_THAT(selection(), ElementsAre(made.id));
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_TRUE(dirty());
}

// Pressing and dragging puts handleOut at the pointer, (130.4, 19.6) rounded to (130, 20), and
// handleIn mirrored about the point at (70, −20).
TEST_F(PenTool, DraggingMakesASmoothPointAndAClickACorner) {
    click(screen(0, 0));
    press(screen(100, 0));
    moveTo(screen(101, 1)); // handles follow from the first movement on
    moveTo(screen(130.4, 19.6));
    EXPECT_EQ(penPoints()[1], (VectorPoint{100, 0, Point{70, -20}, Point{130, 20}}));
    release(screen(130.4, 19.6));
    EXPECT_EQ(penPoints()[1], (VectorPoint{100, 0, Point{70, -20}, Point{130, 20}}));

    press(screen(200, 0));
    moveTo(screen(202, 1));
    // The pointer moved only about 2.2 pixels, below 4, so the point stays a corner with no
    // handles.
    release(screen(202, 1)); // less than 4 pixels: a corner after all
    EXPECT_EQ(penPoints()[2], corner(200, 0));

    // Return finishes the open path with all three points.
    EXPECT_TRUE(key(Qt::Key_Return));
    const auto vectors = nodesOfType(NodeType::Vector);
    ASSERT_EQ(vectors.size(), 1u);
    EXPECT_EQ(vectors[0]->closed, false);
    EXPECT_EQ(vectors[0]->pathPoints->size(), 3u);
    EXPECT_TRUE((*vectors[0]->pathPoints)[1].handleOut.has_value());
}

TEST_F(PenTool, ThePreviewFollowsTheSnappedPointer) {
    store.setCamera({0, 0, 4});
    // At zoom 4, screen (40, 40) is world (10, 10). The later (41, 43) is (10.25, 10.75), which
    // the preview snaps to (10, 11).
    click({40, 40}); // (10, 10)
    moveTo({41, 43}, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(canvas->gestures().penPath()->pointer, (Point{10, 11}));
}

// At zoom 2 the first click is world (50, 50). Closing is measured in pixels on screen, not in
// world units.
TEST_F(PenTool, TheClosingRadiusIsTenScreenPixels) {
    store.setCamera({0, 0, 2});
    click({100, 100});
    click({300, 100});
    click({300, 300});
    click({112, 100}); // 6 world units but 12 pixels away: one more point
    EXPECT_EQ(penPoints().size(), 4u);
    // The closing click adds no point: the vector keeps the four clicked points.
    click({108, 100}); // 8 pixels: closes
    EXPECT_EQ(canvas->gestures().penPath(), std::nullopt);
    ASSERT_EQ(nodesOfType(NodeType::Vector).size(), 1u);
    EXPECT_EQ(nodesOfType(NodeType::Vector)[0]->pathPoints->size(), 4u);
}

// A single point cannot make a path. Enter drops it without creating a node or an undo step.
TEST_F(PenTool, EnterAfterOnePointMakesNothing) {
    click(screen(0, 0));
    EXPECT_TRUE(key(Qt::Key_Enter));
    EXPECT_EQ(canvas->gestures().penPath(), std::nullopt);
    EXPECT_TRUE(nodesOfType(NodeType::Vector).empty());
    EXPECT_EQ(store.steps(), 0u);
    EXPECT_FALSE(dirty());
}

TEST_F(PenTool, EscapeOrAnotherToolDropsThePath) {
    click(screen(0, 0));
    click(screen(50, 0));
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(canvas->gestures().penPath(), std::nullopt);

    click(screen(0, 0));
    click(screen(50, 0));
    // Switching to another tool drops the unfinished path, just as Escape does.
    use(CanvasTool::Move);
    EXPECT_EQ(canvas->gestures().penPath(), std::nullopt);
    // Without the pen, Enter and Escape are left to others.
    EXPECT_FALSE(key(Qt::Key_Return));
    EXPECT_FALSE(key(Qt::Key_Escape));
    EXPECT_TRUE(nodesOfType(NodeType::Vector).empty());
    EXPECT_EQ(store.steps(), 0u);
}

} // namespace
} // namespace quorvia::test
