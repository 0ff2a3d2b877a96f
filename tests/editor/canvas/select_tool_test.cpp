// SPDX-License-Identifier: MIT
// The move and scale tools: picking, shift toggling, dragging with its dead zone, the marquee;
// panning with any tool; cursors.
#include "tests/editor/canvas/canvas_harness.h"

#include <QKeyEvent>

namespace quorvia::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds no members to the harness; it only groups the move- and scale-tool tests under one name.
class SelectTool : public CanvasHarness {};

// Worked cases: (60, 60) lies in both the frame and "small", and the 40 × 40 box wins. At (250,
// 250) "back" (sortOrder 1) and "front" (sortOrder 2) have the same box, and the lower sort order
// wins. At (320, 40) the locked rectangle is passed over for the frame. (600, 600) is outside the
// 400-unit frame, so nothing is selected.
TEST_F(SelectTool, PressPicksTheSmallestBoxAndOfEqualOnesTheFurtherBack) {
    Node frame = makeNode("frame", NodeType::Frame, "page-1", {0, 0, 400, 400}, 0);
    put(frame);
    put(rect("small", {50, 50, 40, 40}, "frame", 0));
    put(rect("back", {200, 200, 100, 100}, "frame", 1));
    put(rect("front", {200, 200, 100, 100}, "frame", 2));
    Node locked = rect("locked", {300, 20, 40, 40}, "frame", 3);
    locked.locked = true;
    put(locked);
    struct Case {
        const char* where;
        QPointF at;
        std::vector<std::string> selected;
    } cases[] = {
        {"small rectangle inside the frame", {60, 60}, {"small"}},
        {"empty part of the frame", {20, 350}, {"frame"}},
        {"two equal boxes", {250, 250}, {"back"}},
        {"a locked node gives way to its parent", {320, 40}, {"frame"}},
        {"nothing", {600, 600}, {}},
    };
    // Every case is a plain click, so each expected list is the whole selection and is not added
    // to the previous case's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        click(c.at);
        EXPECT_EQ(selection(), c.selected);
    }
}

// The drag from (25, 25) to (35, 45) is a move of (10, 20) at zoom 1. That takes "a".x from 0 to
// 10 and "b".y from 0 to 20. Both change because the press landed on a selected member, so the
// selection was kept.
TEST_F(SelectTool, ShiftTogglesAndAPressOnAMemberKeepsTheSelection) {
    put(rect("a", {0, 0, 50, 50}));
    put(rect("b", {100, 0, 50, 50}));
    click({25, 25});
    click({125, 25}, Qt::ShiftModifier);
    EXPECT_THAT(selection(), ElementsAre("a", "b"));
    // Dragging either member moves both.
    drag({25, 25}, {35, 45});
    EXPECT_THAT(selection(), ElementsAre("a", "b"));
    EXPECT_EQ(store.at("a").x, 10);
    EXPECT_EQ(store.at("b").y, 20);
    // Shift on a node that is already selected removes it from the selection.
    click({125, 25}, Qt::ShiftModifier);
    EXPECT_THAT(selection(), ElementsAre("a"));
    // Shift on empty canvas keeps the selection.
    click({600, 600}, Qt::ShiftModifier);
    EXPECT_THAT(selection(), ElementsAre("a"));
    // A plain click on empty canvas clears the selection, unlike the Shift click just before it.
    click({600, 600});
    EXPECT_THAT(selection(), IsEmpty());
}

// A 3-pixel move stays inside the dead zone, so the press only selects. The document becomes dirty
// but no undo step is pushed and the node does not move.
TEST_F(SelectTool, APressThatOnlySelectsDirtiesButRecordsNothing) {
    put(rect("r", {0, 0, 100, 100}));
    press({50, 50});
    moveTo({53, 50}); // within the dead zone
    release({53, 50});
    EXPECT_THAT(selection(), ElementsAre("r"));
    EXPECT_EQ(store.at("r").x, 0);
    EXPECT_TRUE(dirty());
    EXPECT_EQ(store.steps(), 0u);
}

// Snapping is off and the zoom is 2, so world deltas are screen deltas halved. The move to (105,
// 101) is measured from the press, not from the edge of the dead zone: (5, 1) / 2 = (2.5, 0.5). At
// (111, 103) it is (11, 3) / 2 = (5.5, 1.5). The whole drag is a single undo step, and undo
// returns the node to (0, 0).
TEST_F(SelectTool, ADragIsOneUndoStepAndIsNotRoundedToPixels) {
    use(CanvasTool::Move, /*snap=*/false);
    put(rect("r", {0, 0, 100, 100}));
    store.setCamera({0, 0, 2});
    press({100, 100});
    moveTo({102, 101}); // inside the dead zone: nothing moves yet
    EXPECT_EQ(store.at("r").x, 0);
    EXPECT_EQ(store.steps(), 0u);
    moveTo({105, 101});
    EXPECT_EQ(store.at("r").x, 2.5);
    EXPECT_EQ(store.at("r").y, 0.5);
    moveTo({111, 103});
    release({111, 103});
    EXPECT_EQ(store.at("r").x, 5.5);
    EXPECT_EQ(store.at("r").y, 1.5);
    EXPECT_EQ(store.steps(), 1u);
    // The release resets the gesture mode, so the next press starts from no gesture.
    EXPECT_EQ(canvas->gestures().mode(), GestureMode::None);
    store.undo();
    EXPECT_EQ(store.at("r").x, 0);
    EXPECT_EQ(store.at("r").y, 0);
}

// Bounds are x, y, width, height. The box from (50, 50) to (200, 200) is {50, 50, 150, 150}. It
// overlaps "a" (100 to 150) but not "b" (300 to 350).
TEST_F(SelectTool, MarqueeSelectsWhatItOverlapsOnceItIsLargeEnough) {
    put(rect("a", {100, 100, 50, 50}));
    put(rect("b", {300, 100, 50, 50}));
    click({125, 125});
    // Marks the file saved after the first selection, so dirty() at the end reflects only the
    // marquee gestures that follow.
    file.markSaved("/tmp/x.quorvia", "x.quorvia");

    press({50, 50});
    moveTo({52, 52});
    EXPECT_EQ(store.state().marquee, std::nullopt); // still in the dead zone
    moveTo({200, 200});
    EXPECT_EQ(store.state().marquee, (Bounds{50, 50, 150, 150}));
    release({200, 200});
    EXPECT_THAT(selection(), ElementsAre("a"));
    EXPECT_EQ(store.state().marquee, std::nullopt);

    // Dragged up and left, with Shift: adds.
    drag({400, 200}, {280, 80}, Qt::ShiftModifier);
    EXPECT_THAT(selection(), ElementsAre("a", "b"));

    // Three world units at zoom 2 select nothing, and the plain press cleared the selection.
    store.setCamera({0, 0, 2});
    // Six screen pixels at zoom 2 are three world units, below the marquee threshold. The plain
    // press still cleared the selection, yet the test expects the file to stay clean with no undo
    // step.
    drag({400, 400}, {406, 406});
    EXPECT_THAT(selection(), IsEmpty());
    EXPECT_FALSE(dirty());
    EXPECT_EQ(store.steps(), 0u);
}

// For each tool, the camera is reset to the origin and the pointer is panned with the middle
// button. The offset is always taken from the press: (130, 90) − (100, 100) gives (30, −10), and
// the release at (140, 95) gives (40, −5).
TEST_F(SelectTool, MiddleButtonPansWithEveryTool) {
    for (CanvasTool tool :
         {CanvasTool::Move, CanvasTool::Scale, CanvasTool::Rectangle, CanvasTool::Frame,
          CanvasTool::Pen, CanvasTool::Text, CanvasTool::Line}) {
        SCOPED_TRACE(static_cast<int>(tool));
        use(tool);
        store.setCamera({0, 0, 1});
        press({100, 100}, Qt::NoModifier, Qt::MiddleButton);
        moveTo({102, 100}, Qt::NoModifier, Qt::MiddleButton);
        // A 2-pixel move keeps the camera still, but the closed-hand cursor already shows from the
        // press.
        EXPECT_EQ(camera(), (Camera{0, 0, 1}));
        EXPECT_EQ(cursor(), Qt::ClosedHandCursor);
        moveTo({130, 90}, Qt::NoModifier, Qt::MiddleButton); // the whole way from the press
        EXPECT_EQ(camera(), (Camera{30, -10, 1}));
        moveTo({140, 95}, Qt::NoModifier, Qt::MiddleButton);
        release({140, 95}, Qt::NoModifier, Qt::MiddleButton);
        EXPECT_EQ(camera(), (Camera{40, -5, 1}));
        EXPECT_NE(cursor(), Qt::ClosedHandCursor);
    }
    EXPECT_EQ(store.count(), 1u); // nothing was made
    EXPECT_EQ(store.steps(), 0u);
    EXPECT_FALSE(dirty());
    // A middle press with the Text tool must not open the text field.
    EXPECT_FALSE(canvas->textEditor()->isVisibleTo(window.get()));
}

// The Hand tool pans by the whole drag: (50, 20). Held Space then pans the Rectangle tool by a
// further (−10, 30) from there, giving (40, 50), and draws no rectangle. Releasing Space brings
// back that tool's cross cursor.
TEST_F(SelectTool, HandToolAndHeldSpacePanWithThePrimaryButton) {
    use(CanvasTool::Hand);
    EXPECT_EQ(cursor(), Qt::OpenHandCursor);
    drag({100, 100}, {150, 120});
    EXPECT_EQ(camera(), (Camera{50, 20, 1}));
    EXPECT_EQ(cursor(), Qt::OpenHandCursor);

    use(CanvasTool::Rectangle);
    QTest::keyPress(canvas, Qt::Key_Space);
    EXPECT_EQ(cursor(), Qt::ClosedHandCursor); // at once, before any press
    drag({100, 100}, {90, 130});
    EXPECT_EQ(camera(), (Camera{40, 50, 1}));
    EXPECT_EQ(cursor(), Qt::ClosedHandCursor); // Space is still down
    EXPECT_TRUE(nodesOfType(NodeType::Rectangle).empty());
    QTest::keyRelease(canvas, Qt::Key_Space);
    EXPECT_EQ(cursor(), Qt::CrossCursor);
    EXPECT_EQ(store.steps(), 0u);
}

// Once a Space pan has started, letting go of Space does not end it. The drag keeps panning to the
// release, (40 − 10, 0) = (30, 0), and only then does the Move tool's arrow cursor return.
TEST_F(SelectTool, ReleasingSpaceMidPanKeepsTheClosedHandUntilTheRelease) {
    use(CanvasTool::Move);
    QTest::keyPress(canvas, Qt::Key_Space);
    press({10, 10});
    moveTo({30, 10});
    QTest::keyRelease(canvas, Qt::Key_Space);
    EXPECT_EQ(cursor(), Qt::ClosedHandCursor);
    moveTo({40, 10});
    release({40, 10});
    EXPECT_EQ(camera(), (Camera{30, 0, 1}));
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

// Every drawing tool shares the cross cursor; Move, Scale, Text and Hand each have their own.
TEST_F(SelectTool, EachToolShowsItsCursor) {
    struct Case {
        CanvasTool tool;
        Qt::CursorShape shape;
    } cases[] = {
        {CanvasTool::Move, Qt::ArrowCursor},    {CanvasTool::Scale, Qt::SizeFDiagCursor},
        {CanvasTool::Frame, Qt::CrossCursor},   {CanvasTool::Rectangle, Qt::CrossCursor},
        {CanvasTool::Ellipse, Qt::CrossCursor}, {CanvasTool::Triangle, Qt::CrossCursor},
        {CanvasTool::Polygon, Qt::CrossCursor}, {CanvasTool::Star, Qt::CrossCursor},
        {CanvasTool::Line, Qt::CrossCursor},    {CanvasTool::Pen, Qt::CrossCursor},
        {CanvasTool::Text, Qt::IBeamCursor},    {CanvasTool::Hand, Qt::OpenHandCursor},
    };
    for (const Case& c : cases) {
        use(c.tool);
        EXPECT_EQ(cursor(), c.shape) << static_cast<int>(c.tool);
    }
}

// A Leave event during a marquee from (50, 50) to (200, 200) finishes it as a release would. "a"
// ends up selected, the marquee is cleared and the gesture mode is None.
TEST_F(SelectTool, LeavingTheCanvasEndsTheGestureAsARelease) {
    put(rect("a", {100, 100, 50, 50}));
    press({50, 50});
    moveTo({200, 200});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    EXPECT_THAT(selection(), ElementsAre("a"));
    EXPECT_EQ(store.state().marquee, std::nullopt);
    EXPECT_EQ(canvas->gestures().mode(), GestureMode::None);
}

// A right press selects the node under the pointer. The context-menu event is then re-sent as one
// contextMenuRequested signal carrying the widget-local point.
TEST_F(SelectTool, SecondaryClickSelectsAndAsksForTheContextMenu) {
    put(rect("a", {100, 100, 50, 50}));
    std::vector<QPoint> asked;
    QObject::connect(canvas, &CanvasView::contextMenuRequested,
                     [&](QPoint at) { asked.push_back(at); });
    press({120, 130}, Qt::NoModifier, Qt::RightButton);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(120, 130),
                           canvas->mapToGlobal(QPoint(120, 130)));
    QApplication::sendEvent(canvas, &menu);
    release({120, 130}, Qt::NoModifier, Qt::RightButton);
    EXPECT_THAT(selection(), ElementsAre("a"));
    EXPECT_THAT(asked, ElementsAre(QPoint(120, 130)));
}

} // namespace
} // namespace quorvia::test
