// SPDX-License-Identifier: MIT
// The gesture state machine without a widget: pointer events straight into CanvasGestures over
// a real document store, file store and page scene, with the camera at the origin so that
// screen pixels are world units.
#include "editor/document/file_store.h"
#include "editor/document/page_scene_cache.h"
#include "editor/geometry/point_math.h"
#include "editor/model/bounds.h"
#include "editor/tools/canvas_gestures.h"
#include "tests/support/test_document_store.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using test::makeLine;
using test::makeNode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A rectangle node placed on "page-1" unless another parent is named.
Node rect(std::string id, Bounds box, double order = 0, std::string parent = "page-1") {
    return makeNode(std::move(id), NodeType::Rectangle, std::move(parent), box, order);
}

// The page cache and the gestures both work on the one store. The gestures write to the store and
// to the file state, which selection(), dirty() and boxOf() read back.
class Gestures : public ::testing::Test {
protected:
    void SetUp() override { loadEmptyPage(); }

    // An empty "page-1", no history, the camera at the origin.
    void loadEmptyPage(Assets assets = {}) {
        OrderedMap<NodePtr> nodes;
        nodes.insertOrAssign("page-1", std::make_shared<const Node>(
                                           makeNode("page-1", NodeType::Page, std::nullopt)));
        // Loading replaces the whole document, so each case of a test starts again from a lone
        // page. The page node itself has no parent.
        store.loadDocument(std::move(nodes), Camera{}, std::move(assets));
    }

    void use(CanvasTool tool, bool snap = true) {
        // Snapping is on unless asked off, and the frame preset is always Desktop here.
        gestures.setSettings({tool, FramePresetId::Desktop, snap});
    }
    void press(Point at, bool shift = false) {
        gestures.press({at, PointerButton::Primary, shift});
    }
    void moveTo(Point at, bool shift = false) {
        gestures.move({at, PointerButton::Primary, shift});
    }
    void release(Point at, bool shift = false) {
        gestures.release({at, PointerButton::Primary, shift});
    }
    void click(Point at) {
        press(at);
        release(at);
    }
    // Press, four moves on the straight way, release.
    void drag(Point from, Point to, bool shift = false) {
        press(from, shift);
        for (int i = 1; i <= 4; ++i)
            moveTo(from + (to - from) * (i / 4.0), shift);
        release(to, shift);
    }

    const std::vector<std::string>& selection() const { return store.state().selectedIds; }
    bool dirty() const { return file.state().dirty; }
    std::optional<Bounds> boxOf(const std::string& id) const { return getNodeBounds(store.at(id)); }

    test::TestDocumentStore store;
    FileStore file;
    PageSceneCache page{store};
    CanvasGestures gestures{store, file, page};
};

// The first case shows the rounding: the corner rounds each coordinate (10.25 → 10, 10.75 → 11),
// and the size rounds the dragged extent (20.5 → 21 both ways). With shift the ellipse takes the
// larger extent, 50, as its side and grows upward with the drag. The triangle's backward drag
// still gives the normalised box {0, 10, 40, 30}.
TEST_F(Gestures, ADrawingToolMakesItsShapeFromTheDraggedBox) {
    struct Case {
        const char* name;
        CanvasTool tool;
        Point from;
        Point to;
        bool shift;
        NodeType type;
        std::optional<Bounds> box; // none: nothing is made
    } cases[] = {
        {"snapped to whole units",
         CanvasTool::Rectangle,
         {10.25, 10.75},
         {30.75, 31.25},
         false,
         NodeType::Rectangle,
         Bounds{10, 11, 21, 21}},
        {"shift makes it square",
         CanvasTool::Ellipse,
         {0, 0},
         {50, -20},
         true,
         NodeType::Ellipse,
         Bounds{0, -50, 50, 50}},
        {"a triangle is a polygon",
         CanvasTool::Triangle,
         {40, 40},
         {0, 10},
         false,
         NodeType::Polygon,
         Bounds{0, 10, 40, 30}},
        {"a click makes nothing",
         CanvasTool::Star,
         {5, 5},
         {5, 5},
         false,
         NodeType::Star,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadEmptyPage();
        use(c.tool);
        press(c.from, c.shift);
        // Only the cases that make a shape move midway, and by that move a draft already shows in
        // the store.
        if (c.box) {
            moveTo((c.from + c.to) * 0.5, c.shift);
            EXPECT_TRUE(store.state().draft);
        }
        release(c.to, c.shift);
        EXPECT_EQ(store.state().draft, std::nullopt);
        EXPECT_EQ(gestures.mode(), GestureMode::None);
        // The press records the step and dirties the file, whether or not a shape comes of it.
        EXPECT_EQ(store.steps(), 1u);
        EXPECT_TRUE(dirty());
        if (!c.box) {
            // Only the page node is left.
            EXPECT_EQ(store.count(), 1u);
            continue;
        }
        ASSERT_EQ(selection().size(), 1u);
        // The shape that was made becomes the only selection.
        EXPECT_EQ(store.at(selection()[0]).type, c.type);
        EXPECT_EQ(boxOf(selection()[0]), c.box);
    }
}

// The press at (-10, -10) hits nothing, so the Move tool starts a marquee. A drag to (60, 60)
// covers only a, and one to (300, 60) covers both. With shift, the earlier selection b stays first
// and a is appended. A 4 × 4 box is too small: nothing is selected, and b is dropped. Selecting
// records no step.
TEST_F(Gestures, AMarqueeSelectsWhatItOverlapsOnceItIsLargeEnough) {
    struct Case {
        const char* name;
        Point to;
        bool shift;
        std::vector<std::string> selected;
    } cases[] = {
        {"over the first", {60, 60}, false, {"a"}},
        {"over both", {300, 60}, false, {"a", "b"}},
        {"shift adds", {300, 60}, true, {"b", "a"}},
        {"too small to count", {-6, -6}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadEmptyPage();
        store.put(rect("a", {0, 0, 50, 50}, 0));
        store.put(rect("b", {200, 0, 50, 50}, 1));
        // b is selected beforehand, so that replacing the selection and adding to it can be told
        // apart.
        store.select({"b"});
        use(CanvasTool::Move);
        press({-10, -10}, c.shift);
        moveTo(c.to, c.shift);
        EXPECT_EQ(gestures.mode(), GestureMode::Marquee);
        release(c.to, c.shift);
        EXPECT_EQ(store.state().marquee, std::nullopt);
        EXPECT_EQ(selection(), c.selected);
        EXPECT_EQ(store.steps(), 0u);
    }
}

// What moves with the selection is never a candidate: a frame's child touching its left edge
// and an instance's own contents would otherwise hold the move at its start.
TEST_F(Gestures, AMoveAlignsWithTheFirstCandidateButNotWithWhatMovesAlong) {
    // A component whose root is a 100 × 100 frame at the origin, used by the instance below.
    Assets assets;
    assets.components.insertOrAssign(
        "card", test::makeComponent("card", makeNode("card-root", NodeType::Frame, std::nullopt,
                                                     {0, 0, 100, 100})));

    struct Case {
        const char* name;
        Point grab;
        double dx;
        std::string moved;
        double x; // where it ends up
        std::vector<SnapGuide> guides;
    } cases[] = {
        {"right edge onto a left edge", {50, 50}, 100, "box", 105, {{SnapAxis::X, 205, -40, 140}}},
        {"too far for any", {50, 50}, 170, "box", 170, {}},
        {"a frame is not held by its child", {650, 650}, 5, "frame", 505, {}},
        {"an instance is not held by its contents", {1050, 1050}, 5, "inst", 1005, {}},
    };
    // In the first case the box's right edge would land at 200, five units from other's left edge
    // at 205, so the box is pulled to x 105 with a guide on 205. At 170 its edges are too far from
    // any candidate. The frame at 505 would sit five units right of its child's left edge at 500,
    // yet it moves freely, as does the instance.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadEmptyPage(assets);
        store.put(rect("box", {0, 0, 100, 100}, 0));
        store.put(rect("other", {205, 300, 50, 50}, 1));
        store.put(makeNode("frame", NodeType::Frame, "page-1", {500, 500, 200, 200}, 2));
        store.put(rect("child", {500, 550, 50, 50}, 0, "frame"));
        Node instance = makeNode("inst", NodeType::Instance, "page-1", {1000, 1000, 100, 100}, 3);
        instance.componentId = "card";
        store.put(instance);
        use(CanvasTool::Move);
        // Kept so that one undo can be checked to restore it.
        const double startX = store.at(c.moved).x;

        press(c.grab);
        moveTo({c.grab.x + c.dx / 2, c.grab.y});
        moveTo({c.grab.x + c.dx, c.grab.y});
        EXPECT_EQ(store.at(c.moved).x, c.x);
        EXPECT_THAT(gestures.snapGuides(), testing::ElementsAreArray(c.guides));
        release({c.grab.x + c.dx, c.grab.y});
        // Guides last only as long as the move does.
        EXPECT_THAT(gestures.snapGuides(), IsEmpty());
        EXPECT_THAT(selection(), ElementsAre(c.moved));
        EXPECT_EQ(store.steps(), 1u);
        store.undo();
        EXPECT_EQ(store.at(c.moved).x, startX);
    }
}

// The box spans 0…100 × 0…50, and the line's end starts at (200, 25). A drop twenty units right of
// the box stays free where it falls. Ten units out, or inside the box, attaches, and the end is
// then stored at (100, 25), the middle of the right side, not at the drop point. The start never
// moves.
TEST_F(Gestures, ALineEndAttachesToTheShapeItIsDroppedNear) {
    struct Case {
        const char* name;
        Point drop;
        std::optional<std::string> anchor;
        Point end; // as stored after the release
    } cases[] = {
        {"twenty units out stays free", {120, 25}, std::nullopt, {120, 25}},
        {"ten units out attaches on the outline", {110, 30}, "box", {100, 25}},
        {"inside attaches on the outline", {60, 10}, "box", {100, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadEmptyPage();
        store.put(rect("box", {0, 0, 100, 50}, 0));
        store.put(makeLine("link", "page-1", {300, 25}, {200, 25}, 1));
        store.select({"link"});
        use(CanvasTool::Move);
        press({201, 24}); // within the grab radius of its end
        // The press on the end grabs that end instead of moving the whole line.
        EXPECT_EQ(gestures.mode(), GestureMode::LineEndpoint);
        moveTo(c.drop);
        release(c.drop);
        const Node& after = store.at("link");
        EXPECT_EQ(after.endAnchor, c.anchor);
        EXPECT_EQ((Point{*after.x2, *after.y2}), c.end);
        EXPECT_EQ((Point{after.x, after.y}), (Point{300, 25}));
        EXPECT_EQ(store.steps(), 1u);
        EXPECT_TRUE(dirty());
    }
}

TEST_F(Gestures, ALineIsPressedWhereItIsDrawn) {
    // Stored far off, its anchored end is drawn on the box's outline; a press there grabs it.
    store.put(rect("box", {0, 0, 100, 50}, 0));
    // The end is stored at (900, 900) but anchored to box. The press at (101, 25) reaches the end
    // drawn on the outline, far from the stored point.
    Node link = makeLine("link", "page-1", {300, 25}, {900, 900}, 1);
    link.endAnchor = "box";
    store.put(link);
    use(CanvasTool::Move);
    press({101, 25});
    EXPECT_THAT(selection(), ElementsAre("link"));
    EXPECT_EQ(gestures.mode(), GestureMode::LineEndpoint);
    moveTo({150, 100});
    release({150, 100});
    // Dropped fifty units from the box, the end lets go of its anchor and is stored at the drop
    // point.
    EXPECT_EQ(store.at("link").endAnchor, std::nullopt);
    EXPECT_EQ((Point{*store.at("link").x2, *store.at("link").y2}), (Point{150, 100}));

    // Drawn between two shapes, a new line is anchored to both.
    use(CanvasTool::Line);
    store.put(rect("far", {400, 0, 100, 50}, 2));
    // The start at x 110 is ten units from box's right edge, and the end at 395 is five from far's
    // left edge at 400. Both attach, and they are stored at (100, 25) and (400, 25).
    drag({110, 20}, {395, 30});
    const NodePtr drawn = store.getSelectedNode();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->startAnchor, "box");
    EXPECT_EQ(drawn->endAnchor, "far");
    EXPECT_EQ((std::vector{drawn->x, drawn->y, *drawn->x2, *drawn->y2}),
              (std::vector<double>{100, 25, 400, 25}));
}

// The clicks at (0, 0) and (100, 100) make corners. The press at (100, 0) dragged to (120, 10)
// makes a smooth point: its out handle follows the drag (+20, +10) and its in handle mirrors it
// (-20, -10). No step is recorded while the path is open.
TEST_F(Gestures, ThePenMakesCornersByClicksAndSmoothPointsByDrags) {
    use(CanvasTool::Pen);
    click({0, 0});
    press({100, 0});
    moveTo({120, 10});
    release({120, 10});
    click({100, 100});
    ASSERT_TRUE(gestures.penPath());
    EXPECT_EQ(gestures.penPath()->points.size(), 3u);
    EXPECT_EQ(store.steps(), 0u);
    click({3, 4}); // within ten pixels of the first point: closes the path
    EXPECT_EQ(gestures.penPath(), std::nullopt);

    ASSERT_EQ(selection().size(), 1u);
    const Node& made = store.at(selection()[0]);
    EXPECT_EQ(made.type, NodeType::Vector);
    EXPECT_EQ(made.closed, true);
    ASSERT_TRUE(made.pathPoints);
    ASSERT_EQ(made.pathPoints->size(), 3u);
    const VectorPoint& smooth = (*made.pathPoints)[1];
    ASSERT_TRUE(smooth.handleOut && smooth.handleIn);
    // Mirrored through the point, relative to the vector's origin like the point itself.
    EXPECT_EQ(smooth.handleOut->x - smooth.x, 20);
    EXPECT_EQ(smooth.handleIn->x - smooth.x, -20);
    EXPECT_EQ(smooth.handleIn->y - smooth.y, -10);
    // The first point came from a click, so it has no handle.
    EXPECT_FALSE((*made.pathPoints)[0].handleOut);
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_TRUE(dirty());

    // Enter after a single point makes nothing.
    click({500, 500});
    EXPECT_TRUE(gestures.finishPenPathOpen());
    EXPECT_EQ(gestures.penPath(), std::nullopt);
    EXPECT_EQ(store.steps(), 1u);
}

// The canvas shows the pen path, the guides, the cursor and the text field again exactly when
// the revision moved.
TEST_F(Gestures, TheRevisionMovesWhenWhatTheGesturesKeepChanges) {
    store.put(rect("box", {0, 0, 100, 100}, 0));
    store.put(rect("other", {205, 300, 50, 50}, 1));
    use(CanvasTool::Move);
    // Tells whether the call moved the gestures' revision.
    const auto changed = [&](auto&& call) {
        const auto before = gestures.revision();
        call();
        return gestures.revision() != before;
    };
    EXPECT_FALSE(changed([&] { moveTo({10, 10}); })) << "hovering";
    // Selecting changes the store, not what the gestures keep, so the revision stays.
    EXPECT_FALSE(changed([&] { press({50, 50}); })) << "a press that selects";
    // The box, dragged by 100, would bring its right edge to 200, near other's left edge at 205,
    // so guides appear.
    EXPECT_TRUE(changed([&] { moveTo({150, 50}); })) << "guides";
    EXPECT_TRUE(changed([&] { release({150, 50}); })) << "guides cleared";
    EXPECT_TRUE(changed([&] { gestures.setSpaceHeld(true); })) << "the cursor";
    EXPECT_FALSE(changed([&] { gestures.setSpaceHeld(true); })) << "held already";
    EXPECT_TRUE(changed([&] { gestures.windowDeactivated(); })) << "the cursor back";
    EXPECT_TRUE(changed([&] { use(CanvasTool::Pen); })) << "another tool";
    EXPECT_TRUE(changed([&] { click({400, 400}); })) << "a pen point";
    EXPECT_TRUE(changed([&] { moveTo({420, 400}); })) << "the pen preview";
    EXPECT_TRUE(changed([&] { gestures.createTextAt({0, 500}); })) << "a text opened";
    EXPECT_TRUE(changed([&] { gestures.commitTextEdit("Hi"); })) << "the text closed";
}

// Listeners (the canvas, the panels, the title) hear one notification per pointer event or
// text edit, however many store operations it takes: record a step, create, select.
TEST_F(Gestures, EachUserActionNotifiesEachStoreOnce) {
    store.put(rect("box", {0, 0, 100, 100}, 0));
    store.put(makeLine("wire", "page-1", {300, 300}, {400, 300}, 1));
    // Counts of notifications; the handles that subscribe returns are kept for the whole test.
    int documentCalls = 0;
    int fileCalls = 0;
    auto documentHeard = store.subscribe([&](const DocumentState&) { ++documentCalls; });
    auto fileHeard = file.subscribe([&](const FileState&) { ++fileCalls; });
    struct Step {
        const char* name;
        std::function<void()> act;
        // Expected document notifications for the step. File notifications are only held to at
        // most one.
        int document;
    };
    const std::vector<Step> steps{
        {"a frame preset placed, recorded and selected",
         [&] {
             use(CanvasTool::Frame);
             // With the Frame tool a press alone places the preset, so the release that follows
             // notifies nobody.
             press({500, 500});
         },
         1},
        {"the release after it",
         [&] {
             release({500, 500});
         },
         0},
        {"a line end grabbed: selected and recorded",
         [&] {
             use(CanvasTool::Move);
             // The press lands on wire's end at (400, 300), which selects the line and grabs that
             // end.
             press({400, 300});
         },
         1},
        {"the end dragged",
         [&] {
             moveTo({420, 320});
         },
         1},
        {"the end dropped where the move left it",
         [&] {
             // Dropping the end where the last move already left it changes nothing more.
             release({420, 320});
         },
         0},
        {"a pen path finished: recorded, created and selected",
         [&] {
             use(CanvasTool::Pen);
             click({0, 400});
             click({50, 450});
             // The two clicks are not counted; only finishing the path is.
             documentCalls = 0;
             gestures.finishPenPathOpen();
         },
         1},
        {"a text created, recorded and opened",
         [&] {
             gestures.createTextAt({0, 600});
         },
         1},
        {"the text kept and named", [&] { gestures.commitTextEdit("Hi"); }, 1},
    };
    for (const Step& step : steps) {
        // Both counters restart before each step; the pen step also resets its own counter inside.
        documentCalls = 0;
        fileCalls = 0;
        step.act();
        EXPECT_EQ(documentCalls, step.document) << step.name;
        EXPECT_LE(fileCalls, 1) << step.name;
    }
}

} // namespace
} // namespace quorvia
