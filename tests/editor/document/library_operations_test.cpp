// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/geometry/shape_geometry.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/bounds.h"
#include "tests/support/test_document_store.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using Store = test::TestDocumentStore;

// The box of a vector's path points in world units (its stroke left out).
Bounds pointBox(const Node& vector) {
    // Takes the box of the path points in the node's own units and moves it by the node's x and y
    // to get world units.
    const Bounds local = pathBounds(vector.pathPoints.value(), false, 0).value();
    return {vector.x + local.x, vector.y + local.y, local.width, local.height};
}

// Collects only the direct children, by scanning every node in the document map's iteration order.
std::vector<const Node*> childrenOf(const Store& store, const std::string& parentId) {
    std::vector<const Node*> children;
    for (const auto& [id, node] : store.state().document.nodes)
        if (node->parentId == parentId)
            children.push_back(node.get());
    return children;
}

// Each size makes exactly one node. The stroke width follows the size, 4 at 48 and 2 at 24, which
// is size / 12.
TEST(InsertLibrarySymbol, AStarIsOneStrokedVectorCentredOnThePoint) {
    struct Case {
        double size;
        double strokeWidth;
    };
    for (const Case c : {Case{48, 4}, Case{24, 2}}) {
        Store store;
        const std::size_t before = store.count();
        const auto id = store.insertLibrarySymbol("star", {300, 200}, c.size);
        ASSERT_TRUE(id);
        ASSERT_EQ(store.count(), before + 1);
        const Node& star = store.at(*id);
        EXPECT_EQ(star.type, NodeType::Vector);
        EXPECT_EQ(star.name, "Star");
        EXPECT_EQ(star.closed, true);
        EXPECT_EQ(star.fill, "none");
        EXPECT_EQ(star.stroke, "#000000");
        EXPECT_EQ(star.strokeWidth, c.strokeWidth);
        EXPECT_EQ(star.parentId, store.state().document.activePageId);
        EXPECT_EQ(store.state().selectedIds, std::vector<std::string>{*id});
        // The whole insertion, including its selection, is a single history step.
        EXPECT_EQ(store.steps(), 1u);

        // The drawing fills most of its 24-unit square: at 48 about 40 units across.
        const Bounds box = pointBox(star);
        // The width tolerance scales with the size: 3 units at 48 and 1.5 at 24. The centre of the
        // point box must match the given point almost exactly.
        EXPECT_NEAR(box.width, 40 * c.size / 48, 3 * c.size / 48);
        EXPECT_NEAR(box.x + box.width / 2, 300, 1e-9);
        EXPECT_NEAR(box.y + box.height / 2, 200, 1e-9);
    }
}

// A straight stroke of 14 units gets max(8, ceil(14 / 1.25)) = 12 steps: 13 points, evenly
// spaced, scaled by 2 at the default size.
TEST(InsertLibrarySymbol, StrokesBecomePointsAtEqualSteps) {
    // No size is given, so the default size applies. The comment above says that size scales by 2,
    // so 14 units become 28. Centred on 0, that spans −14 to 14, with point k at −14 + 28·k / 12.
    Store store;
    const auto id = store.insertLibrarySymbol("minus", {0, 0});
    ASSERT_TRUE(id);
    const Node& minus = store.at(*id);
    EXPECT_EQ(minus.closed, false);
    const auto& points = minus.pathPoints.value();
    ASSERT_EQ(points.size(), 13u);
    for (std::size_t k = 0; k < 13; ++k) {
        EXPECT_NEAR(minus.x + points[k].x, -14 + 28.0 * double(k) / 12, 1e-9);
        // A flat drawing still counts as 1 unit tall: its line sits half a unit above the point.
        EXPECT_NEAR(minus.y + points[k].y, -0.5, 1e-9);
    }
}

// One group plus 7 vector members adds 8 nodes. Each member takes the item's name and stroke width
// 4. The group's bounds must equal the union of its members' bounds.
TEST(InsertLibrarySymbol, SeveralStrokesAreGroupedUnderTheItemsName) {
    Store store;
    const std::size_t before = store.count();
    const auto id = store.insertLibrarySymbol("building-2", {500, 400});
    ASSERT_TRUE(id);
    const Node& group = store.at(*id);
    EXPECT_EQ(group.type, NodeType::Group);
    EXPECT_EQ(group.name, "Office building");
    EXPECT_EQ(group.parentId, store.state().document.activePageId);
    EXPECT_EQ(store.state().selectedIds, std::vector<std::string>{*id});

    const auto members = childrenOf(store, *id);
    ASSERT_EQ(members.size(), 7u);
    std::optional<Bounds> united;
    for (const Node* member : members) {
        EXPECT_EQ(member->type, NodeType::Vector);
        EXPECT_EQ(member->name, "Office building");
        EXPECT_EQ(member->strokeWidth, 4);
        uniteBounds(united, *getNodeBounds(*member));
    }
    EXPECT_EQ(getNodeBounds(group), united);
    EXPECT_EQ(store.count(), before + 8);

    // All 8 nodes come from one step, so a single undo removes them together and empties the
    // selection.
    EXPECT_EQ(store.steps(), 1u);
    store.undo();
    EXPECT_EQ(store.count(), before);
    EXPECT_FALSE(store.has(*id));
    EXPECT_TRUE(store.state().selectedIds.empty());
}

// Both a grouped item ("house") and a single vector ("heart") land in the frame. Each gets a
// sortOrder above the frame's existing child, which has 9.
TEST(InsertLibrarySymbol, GoesIntoTheFirstSelectedFrameAsItsLastChild) {
    struct Case {
        const char* symbol;
        NodeType type;
    };
    for (const Case c : {Case{"house", NodeType::Group}, Case{"heart", NodeType::Vector}}) {
        Store store;
        store.put(test::makeNode("rect", NodeType::Rectangle, "page-1", {0, 0, 10, 10}, 5));
        store.put(test::makeNode("frame", NodeType::Frame, "page-1", {0, 0, 400, 400}, 6));
        store.put(test::makeNode("inside", NodeType::Rectangle, "frame", {10, 10, 10, 10}, 9));
        // A rectangle first in the selection does not take new nodes; the frame does.
        store.select({"rect", "frame"});
        const auto id = store.insertLibrarySymbol(c.symbol, {200, 200});
        ASSERT_TRUE(id) << c.symbol;
        const Node& inserted = store.at(*id);
        EXPECT_EQ(inserted.type, c.type) << c.symbol;
        EXPECT_EQ(inserted.parentId, "frame") << c.symbol;
        EXPECT_GT(inserted.sortOrder.value_or(0), 9) << c.symbol;
        EXPECT_EQ(store.state().selectedIds, std::vector<std::string>{*id}) << c.symbol;
    }
}

// The lookup is exact: "Star" does not match "star". A known item that has no strokes still leaves
// one recorded step, and undoing that step leaves the node map as it was.
TEST(InsertLibrarySymbol, InsertsNothingWithoutSomethingToDraw) {
    struct Case {
        const char* name;
        const char* symbol;
        bool withPage;
        double size;
        std::size_t steps; // an item that exists records its step before finding no stroke
    };
    for (const Case c :
         {Case{"unknown id", "pentagon", true, 48, 0},
          Case{"id of another kind of thing", "Star", true, 48, 0},
          Case{"item without strokes", "parking-circle", true, 48, 1},
          Case{"other item without strokes", "navigation", true, 48, 1},
          Case{"no page", "star", false, 48, 0}, Case{"no size", "star", true, 0, 0},
          Case{"size not a number", "star", true, std::numeric_limits<double>::quiet_NaN(), 0}}) {
        Store store;
        if (!c.withPage)
            store.loadDocument({}, Camera{}, Assets{});
        store.select({});
        // A copy of the map taken before the call. sharesStorageWith then checks that the failed
        // call left the node map in place.
        const auto nodesBefore = store.state().document.nodes;
        EXPECT_FALSE(store.insertLibrarySymbol(c.symbol, {100, 100}, c.size)) << c.name;
        EXPECT_TRUE(store.state().document.nodes.sharesStorageWith(nodesBefore)) << c.name;
        EXPECT_EQ(store.steps(), c.steps) << c.name;
        if (c.steps > 0) {
            store.undo();
            EXPECT_TRUE(store.state().document.nodes.sharesStorageWith(nodesBefore)) << c.name;
        }
    }
}

} // namespace
} // namespace quorvia
