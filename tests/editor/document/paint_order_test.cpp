// SPDX-License-Identifier: MIT
#include "editor/document/paint_order.h"
#include "tests/support/node_rows.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::idsOf;

using test::NodeRow;
using test::nodesOf;

// Only the node map is filled from the rows; every other field of the Document keeps its default
// value.
Document documentOf(const std::vector<NodeRow>& rows) {
    Document document;
    document.nodes = nodesOf(rows);
    return document;
}

// Pins the walk: a parent comes before its children, siblings go by ascending sortOrder, and a
// hidden node is skipped along with everything below it.
TEST(PaintOrder, WalksVisibleChildrenBySortOrderDepthFirst) {
    const auto document = documentOf({
        {"page-1", NodeType::Page, {}, 0},
        {"frame-a", NodeType::Frame, "page-1", 2},
        {"z-tie", NodeType::Rectangle, "frame-a", 1}, // equal sortOrder: document order
        {"a-tie", NodeType::Rectangle, "frame-a", 1},
        {"unsorted", NodeType::Rectangle, "frame-a", {}}, // counts 0
        {"hidden", NodeType::Frame, "page-1", 1, false},
        {"under-hidden", NodeType::Rectangle, "hidden", 0},
        {"deep-under-hidden", NodeType::Group, "under-hidden", 0},
        {"hidden-rect", NodeType::Rectangle, "page-1", 5, false},
        {"group", NodeType::Group, "page-1", 0},
        {"label", NodeType::Text, "group", 0},
        {"under-text", NodeType::Rectangle, "label", 0}, // only frames and groups hold children
        {"page-2", NodeType::Page, {}, 1},
        {"elsewhere", NodeType::Rectangle, "page-2", 0},
    });
    // Trace for page-1: "group" (0) comes before "frame-a" (2), and "hidden" (1) and "hidden-rect"
    // (5) are dropped with their subtrees. "group" yields "label" but not "under-text", because a
    // Text node's children are not walked. "frame-a" yields "unsorted" (no order, so 0), then
    // "z-tie" and "a-tie" (both 1) in the order the rows list them.
    const std::vector<std::string> expected{"group",    "label", "frame-a",
                                            "unsorted", "z-tie", "a-tie"};
    // The page itself is never part of the result, only what hangs below it.
    EXPECT_EQ(idsOf(paintOrder(document, "page-1")), expected);
    // Each page yields only its own subtree; nothing from page-1 leaks into page-2.
    EXPECT_EQ(idsOf(paintOrder(document, "page-2")), (std::vector<std::string>{"elsewhere"}));
    // An id that is not a page falls back to the first page in document order.
    EXPECT_EQ(idsOf(paintOrder(document, "frame-a")), expected);
    // An id that names no node at all takes the same fallback as an id that names a non-page node.
    EXPECT_EQ(idsOf(paintOrder(document, "nope")), expected);
    // With no page in the document there is nothing to fall back to, so even an existing frame id
    // gives an empty list.
    EXPECT_TRUE(paintOrder(documentOf({{"frame", NodeType::Frame, {}, 0}}), "frame").empty());
}

TEST(PaintOrder, SurvivesCyclesAndMissingParents) {
    const auto document = documentOf({
        {"page-1", NodeType::Page, "loop-frame", 0}, // the page itself sits in a cycle
        {"loop-frame", NodeType::Frame, "page-1", 0},
        {"cycle-a", NodeType::Group, "cycle-b", 0},
        {"cycle-b", NodeType::Group, "cycle-a", 0},
        {"in-cycle", NodeType::Rectangle, "cycle-a", 0},
        {"self", NodeType::Group, "self", 0},
        {"orphan", NodeType::Rectangle, "ghost", 0},
        {"rect", NodeType::Rectangle, "loop-frame", 0},
    });
    // The walk starts at page-1, finds "loop-frame" and then "rect", and does not re-enter page-1
    // through the cycle. The other cycle, the self-parented group and the node with a missing
    // parent are not reachable from the page, so they are absent.
    EXPECT_EQ(idsOf(paintOrder(document, "page-1")),
              (std::vector<std::string>{"loop-frame", "rect"}));
}

// Builds a chain of 100000 nested groups, each the only child of the one before it, so the walk
// must go that deep in a single branch.
TEST(PaintOrder, HandlesAVeryDeepTreeWithoutRecursion) {
    Document document;
    document.nodes = nodesOf({{"page-1", NodeType::Page, {}, 0}});
    std::string parent = "page-1";
    constexpr int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        Node group;
        group.id = std::to_string(i);
        group.id.insert(group.id.begin(), 'g'); // not "g" + …: a false -Wrestrict in g++ 12 -O3
        group.type = NodeType::Group;
        // Each new group hangs below the previous one; g0 sits directly on the page and g99999 is
        // the deepest.
        group.parentId = parent;
        parent = group.id;
        // `parent` already holds the new id, so the key stays valid after `group` has been moved
        // from.
        document.nodes.insertOrAssign(parent, std::make_shared<const Node>(std::move(group)));
    }
    const auto order = paintOrder(document, "page-1");
    // The page is not counted, so exactly one entry per group is expected, and parent-first order
    // puts g0 first and the deepest group last.
    ASSERT_EQ(order.size(), static_cast<std::size_t>(depth));
    EXPECT_EQ(order.front()->id, "g0");
    EXPECT_EQ(order.back()->id, "g99999");
}

} // namespace
} // namespace quorvia

namespace quorvia {
namespace {

TEST(PaintOrder, DrawsAnchoredLineEndsOnTheirShapes) {
    Document document = documentOf({
        {"page-1", NodeType::Page, {}, 0},
        {"box", NodeType::Rectangle, "page-1", 0},
        {"link", NodeType::Line, "page-1", 1},
    });
    // Nodes are held as shared pointers to const, so a node is changed by copying it, editing the
    // copy and putting it back under the same id.
    Node box = *document.nodes.at("box");
    box.width = 100;
    box.height = 50;
    document.nodes.insertOrAssign("box", std::make_shared<const Node>(box));
    Node link = *document.nodes.at("link");
    link.x = 300;
    link.y = 25;
    link.x2 = 40; // stored inside the box; anchored, it is drawn on the outline
    link.y2 = 25;
    // Only the end is anchored; the start at (300, 25) keeps its stored position.
    link.endAnchor = "box";
    document.nodes.insertOrAssign("link", std::make_shared<const Node>(link));

    // "box" has sortOrder 0 and "link" has 1, so the line is drawn second.
    const auto drawn = paintOrder(document, "page-1");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1]->x, 300);
    // The box spans x 0..100 and y 0..50, so the anchored end is drawn at its right edge, x = 100,
    // at the shared height y = 25 of both ends.
    EXPECT_EQ(drawn[1]->x2, 100);
    EXPECT_EQ(drawn[1]->y2, 25);
    // The stored line keeps its own ends.
    EXPECT_EQ(document.nodes.at("link")->x2, 40);
}

} // namespace
} // namespace quorvia
