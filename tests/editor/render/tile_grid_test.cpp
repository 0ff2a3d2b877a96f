// SPDX-License-Identifier: MIT
#include "editor/render/scene_change.h"
#include "editor/render/tile_grid.h"
#include "tests/editor/render/render_test_support.h"
#include "tests/support/numbers.h"

#include <gtest/gtest.h>
#include <limits>

namespace quorvia {
namespace {
using test::kInfinity;
using test::kNaN;

// Each case gives the camera in logical pixels, the zoom, the device ratio and the surface size.
// The origin is the camera times the ratio in whole device pixels, and the phase is the remainder
// in 1/1024 of a pixel: 10.25 × 2 = 20.5 gives origin 20 and phase 512. Tiles are 256 device
// pixels, so a 1440 × 900 surface at origin 0 spans columns 0…5 and rows 0…3.
TEST(TiledView, SplitsThePanIntoWholePixelsAndAPhaseAndListsTheTilesOnTheSurface) {
    struct Case {
        double x, y, zoom, ratio;
        int width, height;
        std::int64_t originX, originY;
        int phaseX, phaseY;
        TileRange visible;
    };
    // In the second case an origin of 10 pushes the content down, so row -1 covers the top ten
    // pixels. The zoom plays no part in the origin or the phase.
    const Case cases[] = {
        {0, 0, 1, 1, 1440, 900, 0, 0, 0, 0, {0, 0, 5, 3}},
        {-40, 10, 0.25, 1, 1440, 900, -40, 10, 0, 0, {0, -1, 5, 3}},
        {10.25, -0.5, 1, 2, 512, 512, 20, -1, 512, 0, {-1, 0, 1, 2}},
        // A fraction that rounds up to a whole pixel moves the origin.
        {0.99999999, 0, 1, 1, 256, 256, 1, 0, 0, 0, {-1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto view = tiledView(c.x, c.y, c.zoom, c.ratio, c.width, c.height);
        // Asserted, so that a refused view ends the case before it is dereferenced.
        ASSERT_TRUE(view);
        EXPECT_EQ(view->originX, c.originX);
        EXPECT_EQ(view->originY, c.originY);
        EXPECT_EQ(view->setting.phaseX, c.phaseX);
        EXPECT_EQ(view->setting.phaseY, c.phaseY);
        EXPECT_EQ(view->visible.firstColumn, c.visible.firstColumn);
        EXPECT_EQ(view->visible.firstRow, c.visible.firstRow);
        EXPECT_EQ(view->visible.lastColumn, c.visible.lastColumn);
        EXPECT_EQ(view->visible.lastRow, c.visible.lastRow);
    }
}

// At ratio 1.5 the pans of 40 and -120 logical pixels are 60 and -180 whole device pixels, so the
// phase and the whole setting stay the same.
TEST(TiledView, PansByWholePixelsKeepTheSetting) {
    const auto before = tiledView(13.375, 2.5, 0.37, 1.5, 800, 600);
    const auto after = tiledView(13.375 + 40, 2.5 - 120, 0.37, 1.5, 800, 600);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->setting, after->setting);
}

TEST(TiledView, RefusesNumbersThatCannotBeTiled) {
    // Refused in turn: a pan that is not a number, an infinite pan, a zero zoom, a negative ratio,
    // a pan too large to address, a zoom × ratio too large to address, and an empty surface.
    EXPECT_FALSE(tiledView(kNaN, 0, 1, 1, 100, 100));
    EXPECT_FALSE(tiledView(0, kInfinity, 1, 1, 100, 100));
    EXPECT_FALSE(tiledView(0, 0, 0, 1, 100, 100));
    EXPECT_FALSE(tiledView(0, 0, 1, -1, 100, 100));
    EXPECT_FALSE(tiledView(1e300, 0, 1, 1, 100, 100));
    EXPECT_FALSE(tiledView(0, 0, 1e308, 1e10, 100, 100));
    EXPECT_FALSE(tiledView(0, 0, 1, 1, 0, 100));
}

TEST(TileLayout, ATilesWorldAreaLiesUnderItsSquareOnTheSurface) {
    // Zoom 0.5 at ratio 2 with the camera at (10.25, -0.5) logical pixels.
    const auto view = tiledView(10.25, -0.5, 0.5, 2, 800, 600);
    ASSERT_TRUE(view);
    // Zoom 0.5 at ratio 2 gives one device pixel per world unit, so a 256-pixel tile covers 256
    // world units.
    const TileLayout layout(view->setting);
    const TileIndex tile{1, 0};
    const QRectF world = layout.tileWorld(tile);
    const QRect square = view->tileOnSurface(tile);
    // Surface pixel of a world point: (world × zoom + camera) × ratio.
    EXPECT_NEAR((world.x() * 0.5 + 10.25) * 2, square.x(), 1e-9);
    EXPECT_NEAR((world.y() * 0.5 - 0.5) * 2, square.y(), 1e-9);
    EXPECT_DOUBLE_EQ(world.width(), 256.0);
}

TEST(TileLayout, TilesMeetingAnAreaStayWithinTheRangeAskedFor) {
    // With this setting a tile spans 256 world units from the world origin. An area from 250 to
    // 270 crosses the seam at 256 into column 1. Growing 250…252 by 8 gives 242…260, which crosses
    // it as well. An area wider than the range is cut to the range, and one wholly outside it
    // meets nothing.
    const TileLayout layout({1, 1, 0, 0});
    const TileRange within{0, 0, 5, 3};
    struct Case {
        Bounds area;
        double grow;
        TileRange expected; // empty when nothing
    };
    const Case cases[] = {
        {{10, 10, 20, 20}, 0, {0, 0, 0, 0}},
        {{250, 10, 20, 20}, 0, {0, 0, 1, 0}},
        {{250, 10, 2, 2}, 8, {0, 0, 1, 0}},
        {{-1e300, -1e300, 2e300, 2e300}, 0, {0, 0, 5, 3}},
        {{-kInfinity, 0, kInfinity, 10}, 0, {}}, // its right edge is not a number
        {{kNaN, 0, 10, 10}, 0, {}},
        {{5000, 5000, 10, 10}, 0, {}},
    };
    for (const Case& c : cases) {
        const TileRange got = layout.tilesMeeting(c.area, c.grow, within);
        EXPECT_EQ(got.empty(), c.expected.empty());
        // The empty check above already judged these cases, so edges are compared only when both
        // ranges have tiles.
        if (got.empty() || c.expected.empty())
            continue;
        EXPECT_EQ(got.firstColumn, c.expected.firstColumn);
        EXPECT_EQ(got.firstRow, c.expected.firstRow);
        EXPECT_EQ(got.lastColumn, c.expected.lastColumn);
        EXPECT_EQ(got.lastRow, c.expected.lastRow);
    }
}

// A 10 × 10 red rectangle whose left edge is x, so each node's area can be told apart by its left
// edge alone.
Node box(std::string id, double x) {
    Node node;
    node.id = std::move(id);
    node.type = NodeType::Rectangle;
    node.x = x;
    node.width = 10;
    node.height = 10;
    node.fill = "#FF0000";
    return node;
}

std::vector<double> changedLefts(const SceneChange& change) {
    std::vector<double> lefts;
    for (const NodeReach& reach : change.areas)
        lefts.push_back(std::round(reach.box.x));
    std::sort(lefts.begin(), lefts.end());
    return lefts;
}

// A node that moved is named where it was and where it is (100 and 150), and one added or removed
// is named once. Equal records in fresh pointers count as no change. Swapping b and c gives two
// areas at 100 and two at 200: each node's area before and after.
TEST(SceneChange, NamesTheAreasOfWhatChangedCameWentOrMoved) {
    const std::vector<NodePtr> base =
        testing::pointers({box("a", 0), box("b", 100), box("c", 200), box("d", 300)});
    const DrawList before = makeDrawList(base);

    struct Case {
        const char* name;
        std::vector<NodePtr> after;
        std::vector<double> lefts;
    };
    std::vector<NodePtr> moved = base;
    moved[1] = std::make_shared<const Node>(box("b", 150));
    std::vector<NodePtr> copies =
        testing::pointers({box("a", 0), box("b", 100), box("c", 200), box("d", 300)});
    std::vector<NodePtr> added = base;
    added.insert(added.begin() + 2, std::make_shared<const Node>(box("e", 500)));
    std::vector<NodePtr> removed = base;
    removed.erase(removed.begin() + 1);
    std::vector<NodePtr> reordered = {base[0], base[2], base[1], base[3]};
    const Case cases[] = {
        {"same records", base, {}},       {"fresh but equal records", copies, {}},
        {"one moved", moved, {100, 150}}, {"one added", added, {500}},
        {"one removed", removed, {100}},  {"two swapped", reordered, {100, 100, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneChange change = sceneChange(before, makeDrawList(c.after));
        EXPECT_FALSE(change.everything);
        EXPECT_EQ(changedLefts(change), c.lefts);
    }
}

// All 3000 nodes moving by one unit sets everything.
TEST(SceneChange, ManyChangesCountAsEverything) {
    std::vector<Node> nodes;
    for (int i = 0; i < 3000; ++i)
        nodes.push_back(box("n" + std::to_string(i), i));
    const DrawList before = makeDrawList(testing::pointers(nodes));
    for (Node& node : nodes)
        node.x += 1;
    EXPECT_TRUE(sceneChange(before, makeDrawList(testing::pointers(nodes))).everything);
}

} // namespace
} // namespace quorvia
