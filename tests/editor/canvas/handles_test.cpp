// SPDX-License-Identifier: MIT
// Pressing the selection's handles: resizing, rotating, dragging line ends.
#include "tests/editor/canvas/canvas_harness.h"

#include <cmath>
#include <numbers>

namespace quorvia::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The view shows world (0, 0) at (100, 100), so handles above and left of the origin are on
// screen.
class Handles : public CanvasHarness {
protected:
    // World (0, 0) is shown at screen (100, 100) at zoom 1.
    void SetUp() override {
        CanvasHarness::SetUp();
        store.setCamera({100, 100, 1});
    }
    // Maps world to screen as world × zoom + camera offset. For example, the east handle at world
    // (100, 25) is at screen (200, 125).
    QPointF screen(Point world) const {
        const Camera& c = camera();
        return {world.x * c.zoom + c.x, world.y * c.zoom + c.y};
    }
    // A missing width or height is read as 0.
    Bounds box(const std::string& id) const {
        const Node& node = store.at(id);
        return {node.x, node.y, node.width.value_or(0), node.height.value_or(0)};
    }
    // A closed 100 × 50 rectangle path with no stroke, so a box fitted to it does not grow by any
    // stroke width.
    static Node pathNode(Bounds b) {
        Node vector = makeNode("vector", NodeType::Vector, "page-1", b);
        vector.pathPoints = std::vector<VectorPoint>{{0, 0, std::nullopt, std::nullopt},
                                                     {100, 0, std::nullopt, std::nullopt},
                                                     {100, 50, std::nullopt, std::nullopt},
                                                     {0, 50, std::nullopt, std::nullopt}};
        vector.closed = true;
        vector.strokeWidth = 0;
        return vector;
    }
};

// The east handle sits mid-way down the right edge. Pressing it alone records the undo step, so a
// drag of any length stays one step.
TEST_F(Handles, TheEastHandleFlipsAndKeepsTheLastSizeBelowFourUnits) {
    put(rect("r", {0, 0, 100, 50}));
    store.select({"r"});
    press(screen({100, 25}));
    EXPECT_EQ(canvas->gestures().mode(), GestureMode::Resize);
    EXPECT_EQ(store.steps(), 1u);
    moveTo(screen({50, 25}));
    EXPECT_EQ(box("r"), (Bounds{0, 0, 50, 50}));
    // A width of 2 would be below 4 units, so the last width of 50 is kept.
    moveTo(screen({2, 25}));
    EXPECT_EQ(box("r"), (Bounds{0, 0, 50, 50}));
    // Past the left edge the box flips: it now spans from −30 to 0.
    moveTo(screen({-30, 25}));
    release(screen({-30, 25}));
    EXPECT_EQ(box("r"), (Bounds{-30, 0, 30, 50}));
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_TRUE(dirty());
    store.undo();
    EXPECT_EQ(box("r"), (Bounds{0, 0, 100, 50}));
}

// Both corners are dragged by (+50, +10). The rectangle becomes a square of the larger side, 150.
// The vector keeps its 2 : 1 ratio, so 150 × 75.
TEST_F(Handles, ShiftCornerDragsSquareARectangleButKeepAVectorInProportion) {
    put(rect("r", {0, 0, 100, 50}));
    put(pathNode({0, 200, 100, 50}));
    struct Case {
        const char* id;
        Bounds after;
    } cases[] = {{"r", {0, 0, 150, 150}}, {"vector", {0, 200, 150, 75}}};
    for (const Case& c : cases) {
        const Bounds before = box(c.id);
        store.select({c.id});
        const Point corner{before.x + before.width, before.y + before.height};
        drag(screen(corner), screen({corner.x + 50, corner.y + 10}), Qt::ShiftModifier);
        EXPECT_EQ(box(c.id), c.after) << c.id;
    }
    // The path scales with the box: its corner (100, 50) moves to (150, 75).
    const auto& points = *store.at("vector").pathPoints;
    EXPECT_EQ(points[2].x, 150);
    EXPECT_EQ(points[2].y, 75);
}

TEST_F(Handles, AVectorIsRefittedToItsPathBeforeTheResizeStep) {
    // The stored box is wider than the path: the handles sit on the stale box.
    put(pathNode({0, 0, 120, 50}));
    store.select({"vector"});
    // The press refits the box to the 100 × 50 path before any move, and the later resize scales
    // from that fitted box.
    press(screen({120, 50}));
    EXPECT_EQ(box("vector"), (Bounds{0, 0, 100, 50}));
    moveTo(screen({130, 60}));
    release(screen({130, 60}));
    EXPECT_EQ(box("vector"), (Bounds{0, 0, 130, 60}));
    EXPECT_EQ((*store.at("vector").pathPoints)[2], (VectorPoint{130, 60}));
    store.undo(); // back to the fitted box: the step was taken after the fit
    EXPECT_EQ(box("vector"), (Bounds{0, 0, 100, 50}));
}

// A press 5 pixels from the handle grabs it and 7 pixels does not, at every zoom. The radius is in
// screen pixels, not in world units.
TEST_F(Handles, GrabRadiiAreScreenPixels) {
    struct Case {
        double zoom;
        double offsetPixels; // right of the "e" handle
        bool resizes;
    } cases[] = {{1, 5, true}, {1, 7, false}, {2, 5, true}, {0.5, 7, false}};
    for (const Case& c : cases) {
        loadEmptyPage();
        store.setCamera({100, 100, c.zoom});
        put(rect("r", {0, 0, 100, 50}));
        store.select({"r"});
        const QPointF handle = screen({100, 25});
        press({handle.x() + c.offsetPixels, handle.y()});
        EXPECT_EQ(canvas->gestures().mode() == GestureMode::Resize, c.resizes)
            << c.zoom << " " << c.offsetPixels;
        release({handle.x() + c.offsetPixels, handle.y()});
    }
}

// The rotation handle sits 78 units above the centre (50, 50), at (50, −28). Each case swings the
// pointer along that circle from straight up by c.turn degrees. With Shift, 37 rounds to 30, 38 to
// 45 and −50 to −45. −100 rounds to −105 and wraps to 255.
TEST_F(Handles, TheRotationHandleTurnsAboutTheCentreInFifteenDegreeStepsWithShift) {
    constexpr double degree = std::numbers::pi / 180;
    struct Case {
        double turn;
        bool shift;
        double rotation;
    } cases[] = {{37, false, 37},
                 {37, true, 30},
                 {38, true, 45},
                 {-50, true, -45},
                 // Past the left of the centre the angle wraps: a whole turn is added.
                 {-100, true, 255}};
    for (const Case& c : cases) {
        loadEmptyPage();
        store.setCamera({100, 100, 1});
        put(rect("r", {0, 0, 100, 100}));
        store.select({"r"});
        const Qt::KeyboardModifiers mods = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        press(screen({50, -28}), mods);
        const double angle = (-90 + c.turn) * degree;
        const QPointF to = screen({50 + 78 * std::cos(angle), 50 + 78 * std::sin(angle)});
        moveTo(to, mods);
        release(to, mods);
        EXPECT_NEAR(store.at("r").rotation, c.rotation, 1e-6) << c.turn;
        // Rotating changes only the rotation; the stored box stays the same.
        EXPECT_EQ(box("r"), (Bounds{0, 0, 100, 100}));
        EXPECT_EQ(store.steps(), 1u);
        EXPECT_TRUE(dirty());
    }
}

TEST_F(Handles, ARotatedNodesHandlesTurnWithIt) {
    Node turned = rect("r", {0, 0, 100, 100});
    turned.rotation = 90;
    put(turned);
    store.select({"r"});
    // Turned a quarter clockwise about (50, 50), the rotation handle sits right of the box.
    press(screen({128, 50}));
    EXPECT_EQ(canvas->gestures().mode(), GestureMode::Rotate);
}

TEST_F(Handles, ALockedSelectionIsPressedThroughItsHandles) {
    Node locked = rect("r", {0, 0, 100, 50});
    locked.locked = true;
    put(locked);
    store.select({"r"});
    // The press on the locked node's handle falls through to a marquee. The marquee has zero
    // height, so it selects nothing and the selection is cleared.
    drag(screen({100, 25}), screen({150, 25}));
    EXPECT_EQ(box("r"), (Bounds{0, 0, 100, 50}));
    EXPECT_THAT(selection(), IsEmpty()); // it started a marquee
    EXPECT_EQ(store.steps(), 0u);
}

TEST_F(Handles, TheScaleToolResizesToo) {
    use(CanvasTool::Scale);
    put(rect("r", {0, 0, 100, 50}));
    store.select({"r"});
    // Under the Scale tool, dragging the bottom-right corner by (20, 30) resizes the box just as
    // the handles do.
    drag(screen({100, 50}), screen({120, 80}));
    EXPECT_EQ(box("r"), (Bounds{0, 0, 120, 80}));
}

TEST_F(Handles, ALineEndDraggedNearAShapeAttachesToIt) {
    Node line = makeNode("line", NodeType::Line, "page-1");
    line.x2 = 100;
    line.y2 = 0;
    line.strokeWidth = 2;
    put(line);
    put(rect("target", {200, -50, 100, 100}));
    store.select({"line"});
    // Pressing the line's end enters endpoint mode rather than a move or resize.
    press(screen({100, 0}));
    EXPECT_EQ(canvas->gestures().mode(), GestureMode::LineEndpoint);
    // With snapping on, the free end rounds to whole units: (150.4, 30.6) becomes (150, 31).
    moveTo(screen({150.4, 30.6}));
    EXPECT_EQ(*store.at("line").x2, 150); // free, at the snapped pointer
    EXPECT_EQ(*store.at("line").y2, 31);
    EXPECT_EQ(store.at("line").endAnchor, std::nullopt);
    // At (195, 10) the end is near the target's left edge. On release it attaches and is placed at
    // (200, 0) on the outline.
    moveTo(screen({195, 10}));
    release(screen({195, 10}));
    const Node& after = store.at("line");
    EXPECT_EQ(after.endAnchor, "target");
    // On the outline, facing the start.
    EXPECT_EQ(after.x2, 200);
    EXPECT_EQ(after.y2, 0);
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_TRUE(dirty());
}

TEST_F(Handles, ALineEndCanBeGrabbedWithoutSelectingTheLineFirst) {
    Node line = makeNode("line", NodeType::Line, "page-1");
    line.x = 0;
    line.y = 0;
    line.x2 = 100;
    line.y2 = 0;
    put(line);
    put(rect("other", {300, 300, 10, 10}));
    store.select({"other"});
    // The unselected line's start is grabbed at (3, 2), near its start. The line becomes selected
    // and its start moves to (−40, 60) while its end stays put.
    drag(screen({3, 2}), screen({-40, 60}));
    EXPECT_THAT(selection(), ElementsAre("line"));
    EXPECT_EQ(store.at("line").x, -40);
    EXPECT_EQ(store.at("line").y, 60);
    EXPECT_EQ(store.at("line").x2, 100);
    // Its middle moves the whole line instead.
    drag(screen({30, 30}), screen({40, 40}));
    EXPECT_EQ(store.at("line").x, -30);
    EXPECT_EQ(store.at("line").x2, 110);
}

} // namespace
} // namespace quorvia::test
