// SPDX-License-Identifier: MIT
// Alignment snapping while the selection is dragged, and its guides.
#include "tests/editor/canvas/canvas_harness.h"

namespace quorvia::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The camera stays at the origin, so screen positions are world × zoom.
class MoveSnapping : public CanvasHarness {
protected:
    // Drags the 100 × 100 box at the origin by `dx` world units to the right and stops before
    // the release.
    void dragBoxBy(double dx) {
        // The press is on the box centre (50, 50) and the pointer stays down, so the tests can
        // read the guides mid-drag.
        const double zoom = camera().zoom;
        press({50 * zoom, 50 * zoom});
        moveTo({50 * zoom + dx * zoom / 2, 50 * zoom});
        moveTo({50 * zoom + dx * zoom, 50 * zoom});
    }
};

// The box edge is 100 + dx. In the first case it lands at 200, 5 units from 205, and snaps,
// leaving x = 105. At dx 197 the left edge lands at 197, 8 away, and snaps to 205. At 190 it is 15
// away and does not snap. At zoom 2 the 8 pixels are 4 units: 5 units away stays put and 3 units
// away snaps. A 207 listed first wins over a nearer 201.
TEST_F(MoveSnapping, TheFirstCandidateWithinEightPixelsPullsAnEdgeOntoIt) {
    struct Case {
        const char* what;
        std::vector<Bounds> others; // in paint order
        double zoom;
        double dx;
        double x; // where the box ends up
        std::optional<SnapGuide> guide;
    } cases[] = {
        {"right edge onto a left edge",
         {{205, 300, 50, 50}},
         1,
         100,
         105,
         SnapGuide{SnapAxis::X, 205, -40, 140}},
        {"left edge onto the same left edge",
         {{205, 300, 50, 50}},
         1,
         197,
         205,
         SnapGuide{SnapAxis::X, 205, -40, 140}},
        {"too far", {{205, 300, 50, 50}}, 1, 190, 190, std::nullopt},
        {"at zoom 2 only within 4 units", {{205, 300, 50, 50}}, 2, 100, 100, std::nullopt},
        {"at zoom 2 within 4 units",
         {{205, 300, 50, 50}},
         2,
         102,
         105,
         SnapGuide{SnapAxis::X, 205, -40, 140}},
        {"the first in paint order wins over the nearest",
         {{207, 300, 50, 50}, {201, 400, 50, 50}},
         1,
         100,
         107,
         SnapGuide{SnapAxis::X, 207, -40, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadEmptyPage();
        put(rect("box", {0, 0, 100, 100}, "page-1", 0));
        int n = 1;
        for (const Bounds& other : c.others)
            put(rect("other" + std::to_string(n), other, "page-1", n)), ++n;
        store.setCamera({0, 0, c.zoom});
        dragBoxBy(c.dx);
        EXPECT_EQ(store.at("box").x, c.x);
        EXPECT_EQ(store.at("box").y, 0);
        const auto guides = canvas->gestures().snapGuides();
        if (c.guide)
            EXPECT_THAT(guides, ElementsAre(*c.guide));
        else
            EXPECT_THAT(guides, IsEmpty());
        // Each case releases before the next one loads a fresh page.
        release({0, 0});
    }
}

TEST_F(MoveSnapping, TheSelectionLeavesTheGuideOnceThePointerIsBeyondIt) {
    put(rect("box", {0, 0, 100, 100}));
    put(rect("other", {205, 300, 50, 50}, "page-1", 1));
    dragBoxBy(100);
    EXPECT_EQ(store.at("box").x, 105);
    // With the pointer at 140, the right edge would be at 190, 15 from 205, so the box follows the
    // pointer to 90 and the guide goes.
    moveTo({50 + 90, 50});
    EXPECT_EQ(store.at("box").x, 90);
    EXPECT_THAT(canvas->gestures().snapGuides(), IsEmpty());
    // At 99 the right edge is 199, 6 from 205, so the box snaps back to 105.
    moveTo({50 + 99, 50});
    release({50 + 99, 50});
    EXPECT_EQ(store.at("box").x, 105);
    // The guides go with the release; the whole drag is one step.
    EXPECT_THAT(canvas->gestures().snapGuides(), IsEmpty());
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_TRUE(dirty());
}

// With snapping off, the 5-unit gap to 205 does not pull the box: it stays at 100.
TEST_F(MoveSnapping, WithSnappingOffMovesFollowThePointerWithoutGuides) {
    use(CanvasTool::Move, /*snap=*/false);
    put(rect("box", {0, 0, 100, 100}));
    put(rect("other", {205, 0, 50, 50}, "page-1", 1));
    dragBoxBy(100);
    EXPECT_EQ(store.at("box").x, 100);
    EXPECT_THAT(canvas->gestures().snapGuides(), IsEmpty());
}

TEST_F(MoveSnapping, WhatMovesWithTheSelectionIsNoCandidate) {
    // A frame whose child touches its left edge, and an instance over its own contents: each
    // would stick to itself if what moves with it counted.
    Component component;
    component.id = "component";
    component.name = "Card";
    component.rootNodeId = "source";
    component.width = 100;
    component.height = 100;
    component.nodes.insertOrAssign(
        "source", std::make_shared<const Node>(
                      makeNode("source", NodeType::Frame, "page-1", {0, 0, 100, 100})));
    Assets assets;
    assets.components.insertOrAssign("component", component);
    loadEmptyPage(std::move(assets));

    // The child's left edge and the instance's content move together with what is dragged.
    // Counting them would pin each drag of 5 back to 0, but here the frame and child reach 5 and
    // the instance reaches (1005, 403).
    put(makeNode("frame", NodeType::Frame, "page-1", {0, 0, 200, 200}, 0));
    put(rect("child", {0, 50, 50, 50}, "frame"));
    Node instance = makeNode("instance", NodeType::Instance, "page-1", {1000, 400, 100, 100}, 1);
    instance.componentId = "component";
    put(instance);

    press({150, 150});
    moveTo({155, 150});
    EXPECT_EQ(store.at("frame").x, 5);
    EXPECT_EQ(store.at("child").x, 5);
    release({155, 150});

    press({1050, 450});
    moveTo({1055, 453});
    EXPECT_EQ(store.at("instance").x, 1005);
    EXPECT_EQ(store.at("instance").y, 403);
    release({1055, 453});
}

TEST_F(MoveSnapping, ALineAttachedToTheMovedShapeDoesNotHoldItBack) {
    // The line leaves the box's right edge towards (250, 50) and its start follows the box.
    put(rect("box", {0, 0, 100, 100}));
    // The line starts at the box's right edge, anchored there, so its start moves with the box.
    Node line = makeNode("line", NodeType::Line, "page-1", {}, 1);
    line.x = 100;
    line.y = 50;
    line.x2 = 250;
    line.y2 = 50;
    line.startAnchor = "box";
    put(line);
    press({50, 20});
    // At every step from 4 to 20 the box is exactly at dx with no guide: the anchored line end
    // never attracts the box.
    for (int dx = 4; dx <= 20; dx += 2) {
        moveTo({50.0 + dx, 20});
        EXPECT_EQ(store.at("box").x, dx);
        EXPECT_EQ(store.at("box").y, 0);
        EXPECT_THAT(canvas->gestures().snapGuides(), IsEmpty());
    }
    release({70, 20});
}

} // namespace
} // namespace quorvia::test
