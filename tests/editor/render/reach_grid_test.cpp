// SPDX-License-Identifier: MIT
#include "editor/render/occlusion.h"
#include "editor/render/reach_grid.h"
#include "editor/render/render_scene.h"
#include "tests/editor/render/render_test_support.h"
#include "tests/support/numbers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::kInfinity;

// The aggregate sets the box, zero shadow pixels and valid, in that order.
NodeReach at(Bounds box) {
    return NodeReach{box, 0, true};
}

// Both edges count, and the box is grown by grow on every side: a box spanning x 0..10 grown by 2
// meets an area that starts at x 12.
bool meets(const Bounds& box, double grow, const Bounds& area) {
    return box.x - grow <= area.x + area.width && box.x + box.width + grow >= area.x &&
           box.y - grow <= area.y + area.height && box.y + box.height + grow >= area.y;
}

// Many nodes of many sizes, a few spanning most of the area, some that draw nothing.
std::vector<NodeReach> scatteredReach() {
    // A fixed seed makes the scattered boxes the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-200, 4000);
    std::uniform_real_distribution<double> size(0, 300);
    std::vector<NodeReach> reach;
    for (int i = 0; i < 3000; ++i)
        reach.push_back(at({place(random), place(random), size(random), size(random)}));
    // Twenty boxes of 2500 × 1800 each span most of the placed area, so they meet many queries.
    for (int i = 0; i < 20; ++i)
        reach.push_back(at({place(random), place(random), 2500, 1800}));
    // An invalid reach, a box at infinite x and a zero-size box at the origin cover the edge
    // cases.
    reach.push_back(NodeReach{}); // draws nothing
    reach.push_back(at({kInfinity, 0, 10, 10}));
    reach.push_back(at({0, 0, 0, 0}));
    // Shuffling spreads the special entries to arbitrary indexes in the list.
    std::shuffle(reach.begin(), reach.end(), random);
    return reach;
}

TEST(ReachGrid, OffersEveryNodeNearAnAreaOnceInOrderAndFewOthers) {
    const std::vector<NodeReach> reach = scatteredReach();
    const ReachGrid grid(reach);
    // indexes is true only for the node count the grid was built from: one fewer is refused.
    ASSERT_TRUE(grid.indexes(reach.size()));
    EXPECT_FALSE(grid.indexes(reach.size() - 1));

    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-500, 4200);
    std::uniform_real_distribution<double> size(0, 700);
    std::uniform_real_distribution<double> grow(0, 25);
    int narrowed = 0;
    for (int q = 0; q < 300; ++q) {
        const Bounds area{place(random), place(random), size(random), size(random)};
        const double by = grow(random);
        // near gives no list when the grid cannot narrow the search; such queries are skipped here
        // and only the narrowed ones are counted.
        const auto near = grid.near(area, by);
        if (!near)
            continue;
        ++narrowed;
        // The offered indexes must be ascending with no repeats, so they keep drawing order.
        EXPECT_TRUE(std::is_sorted(near->begin(), near->end()));
        EXPECT_EQ(std::adjacent_find(near->begin(), near->end()), near->end());
        std::size_t meeting = 0;
        // A brute-force pass over every node finds each valid one that meets the grown area, and
        // each of those must be offered.
        for (std::size_t i = 0; i < reach.size(); ++i) {
            if (!reach[i].valid || !meets(reach[i].box, by, area))
                continue;
            ++meeting;
            EXPECT_TRUE(std::binary_search(near->begin(), near->end(), i))
                << "node " << i << " meets area " << q << " but is not offered";
        }
        // The search narrows things down: far fewer offered than listed.
        EXPECT_LE(near->size(), meeting + reach.size() / 5) << "area " << q;
    }
    EXPECT_GT(narrowed, 200) << "small areas are searched by place";
}

TEST(ReachGrid, LooksAtEverythingWhenItCannotNarrowTheSearch) {
    const std::vector<NodeReach> reach = scatteredReach();
    const ReachGrid grid(reach);
    // An area over most cells, an infinite width, an infinite growth and a NaN position each give
    // no list, which tells the caller to look at every node.
    EXPECT_FALSE(grid.near({-1000, -1000, 6000, 6000}, 0)) << "an area over most cells";
    EXPECT_FALSE(grid.near({0, 0, kInfinity, 10}, 0));
    EXPECT_FALSE(grid.near({0, 0, 10, 10}, kInfinity));
    EXPECT_FALSE(grid.near({std::numeric_limits<double>::quiet_NaN(), 0, 10, 10}, 0));

    struct Case {
        const char* name;
        std::vector<NodeReach> reach;
    };
    // Grids built from lists with nothing finite to place index nothing, so they never narrow a
    // search.
    const Case unindexed[] = {
        {"no nodes", {}},
        {"only nodes that draw nothing", {NodeReach{}, NodeReach{}}},
        {"only boxes that are not finite", {at({kInfinity, 0, 1, 1}), at({0, 0, -kInfinity, 1})}},
    };
    for (const Case& c : unindexed) {
        SCOPED_TRACE(c.name);
        const ReachGrid empty(c.reach);
        EXPECT_FALSE(empty.indexes(c.reach.size()));
        EXPECT_FALSE(empty.near({0, 0, 10, 10}, 0));
    }
    // A default-built grid indexes no list at all, not even an empty one.
    EXPECT_FALSE(ReachGrid().indexes(0)) << "a grid never built";
}

TEST(ReachGrid, FarAwayAreasOfferOnlyTheSpanningNodes) {
    const std::vector<NodeReach> reach{at({0, 0, 10, 10}), at({40, 0, 10, 10}), at({0, 40, 10, 10}),
                                       at({-1000, -1000, 5000, 5000})};
    const ReachGrid grid(reach);
    // The area (42, 2, 2, 2) lies inside node 1's box, x 40..50 and y 0..10, and far from node
    // 2's, x 0..10 and y 40..50.
    const auto near = grid.near({42, 2, 2, 2}, 0);
    ASSERT_TRUE(near);
    EXPECT_TRUE(std::binary_search(near->begin(), near->end(), 1u));
    EXPECT_TRUE(std::binary_search(near->begin(), near->end(), 3u));
    EXPECT_FALSE(std::binary_search(near->begin(), near->end(), 2u));
    // An area outside every box is still offered node 3, the one spanning most of the grid. The
    // offered list may hold nodes that do not meet the area, as long as it includes every one that
    // does.
    const auto outside = grid.near({90000, 90000, 5, 5}, 0);
    ASSERT_TRUE(outside);
    EXPECT_EQ(*outside, std::vector<std::uint32_t>{3});
}

// A frame of a list with its grid and of the same list without one cull alike.
TEST(ReachGrid, VisibleNodesAreTheSameWithOrWithoutTheGrid) {
    // 2000 nodes: every third one an ellipse, every fourth one fully opaque, and every fiftieth
    // one with a blurred shadow that reaches past its box.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> place(0, 2000);
    std::uniform_real_distribution<double> size(5, 400);
    std::vector<Node> nodes;
    for (int i = 0; i < 2000; ++i) {
        Node node{.type = i % 3 ? NodeType::Rectangle : NodeType::Ellipse,
                  .x = place(random),
                  .y = place(random),
                  .width = size(random),
                  .height = size(random),
                  .fill = i % 4 ? "#336699" : "rgba(255,0,0,0.5)"};
        if (i % 50 == 0)
            node.effects = Effects{DropShadow{.enabled = true, .blur = 30}};
        nodes.push_back(node);
    }
    const DrawList indexed = makeDrawList(testing::pointers(nodes));
    // The copy gets a grid that was never built, so visibleNodes has to check every node of the
    // same list.
    DrawList plain = indexed;
    plain.grid = ReachGrid();
    // The centre (2100, -50) lies partly beyond the placed nodes, so that view also tests the
    // grid's edge.
    for (const double zoom : {0.5, 1.0, 4.0}) {
        for (const Point centre : {Point{1000, 1000}, Point{100, 1900}, Point{2100, -50}}) {
            SCOPED_TRACE(::testing::Message()
                         << "zoom " << zoom << " at " << centre.x << ", " << centre.y);
            FrameView view;
            // The world area is the 800 × 600 surface divided by zoom: at zoom 0.5 it is 1600 ×
            // 1200 around the centre.
            view.world =
                QRectF(centre.x - 400 / zoom, centre.y - 300 / zoom, 800 / zoom, 600 / zoom);
            // In Qt's row-vector order the translation applies first, so world.x() and world.y()
            // land on device 0, and then the zoom scales the result.
            view.toDevice = QTransform::fromTranslate(-view.world.x(), -view.world.y()) *
                            QTransform::fromScale(zoom, zoom);
            view.surface = QRectF(0, 0, 800, 600);
            view.surfacePerWorld = zoom;
            // The spill is given in surface pixels, so dividing by zoom turns it into world units.
            view.edge = kEdgeSpillPixels / zoom;
            const auto withGrid = visibleNodes(indexed, view);
            const auto without = visibleNodes(plain, view);
            ASSERT_EQ(withGrid.size(), without.size());
            // Both lists must agree entry by entry, on the node index and on its clip.
            for (std::size_t k = 0; k < withGrid.size(); ++k) {
                EXPECT_EQ(withGrid[k].index, without[k].index);
                EXPECT_EQ(withGrid[k].clip, without[k].clip);
            }
        }
    }
}

} // namespace
} // namespace quorvia
