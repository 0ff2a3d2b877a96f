// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// Sets up nodes and a selection the way the editing operations would.
struct ClipboardStore : test::TestDocumentStore {
    // Looks up the i-th selected id; at() on selectedIds throws if the index is out of range.
    const Node& selectedNode(std::size_t i) const { return at(state().selectedIds.at(i)); }
};

// Line fixture on page-1 with sortOrder 4, so a duplicate's sort order can be checked against it.
Node line(std::string id, double x, double y, double x2, double y2) {
    Node node;
    node.id = std::move(id);
    node.type = NodeType::Line;
    node.name = "Line 1";
    node.parentId = "page-1";
    node.sortOrder = 4;
    node.x = x;
    node.y = y;
    node.x2 = x2;
    node.y2 = y2;
    return node;
}

// A 50 × 50 rectangle at (200, 100) under the given parent id; the parent itself is not put into
// the store.
Node child(std::string id, std::string parent) {
    Node node;
    node.id = std::move(id);
    node.type = NodeType::Rectangle;
    node.name = "Rectangle 1";
    node.parentId = std::move(parent);
    node.x = 200;
    node.y = 100;
    node.width = 50;
    node.height = 50;
    return node;
}

// The duplicate moves both end points by 16: (0, 0)–(10, 0) becomes (16, 16)–(26, 16). It takes
// the same sort order as its source and is one undo step. The clipboard is left empty.
TEST(Clipboard, DuplicatingALineMovesBothEndsAndNamesTheCopy) {
    setIdSeed(11);
    ClipboardStore store;
    store.put(line("line-a", 0, 0, 10, 0));
    store.select({"line-a"});
    store.duplicateSelected();

    ASSERT_EQ(store.state().selectedIds.size(), 1u);
    const Node& copy = store.selectedNode(0);
    EXPECT_TRUE(copy.id.starts_with("line-"));
    EXPECT_NE(copy.id, "line-a");
    EXPECT_EQ(copy.name, "Line 1 copy");
    EXPECT_EQ(copy.x, 16);
    EXPECT_EQ(copy.y, 16);
    EXPECT_EQ(copy.x2, 26);
    EXPECT_EQ(copy.y2, 16);
    EXPECT_EQ(copy.sortOrder, 4); // it sorts just in front of its source
    EXPECT_EQ(copy.parentId, "page-1");
    EXPECT_EQ(store.state().past.size(), 1u);
    EXPECT_TRUE(store.state().clipboard.empty());
}

// Only frame-1 is copied, not its child, so each paste is an empty frame. The copied frame is at
// (120, 80), since both pastes land 16 from it at (136, 96) and not 16 from the previous paste.
// The copied text starts with the "quorvia:" prefix and JSON with version 1.
TEST(Clipboard, CopyAndPasteGiveAnEmptyFrameAndEachPasteStartsFromTheCopiedNodes) {
    ClipboardStore store;
    store.put(child("rect-in", "frame-1"));
    store.select({"frame-1", "page-1"}); // pages are never copied
    const auto text = store.copySelected();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("quorvia:{\"version\":1,\"nodes\":[{\"id\":\"frame-1\""));
    EXPECT_EQ(store.state().past.size(), 0u); // copying is no change

    store.pasteClipboard();
    store.pasteClipboard();
    const Node& second = store.selectedNode(0);
    EXPECT_EQ(second.name, "Desktop copy");
    EXPECT_EQ(second.x, 136); // 120 + 16 both times: from the copied frame, not the last paste
    EXPECT_EQ(second.y, 96);
    std::size_t children = 0;
    for (const auto& [id, node] : store.state().document.nodes)
        if (node->parentId == second.id)
            ++children;
    EXPECT_EQ(children, 0u);
    EXPECT_EQ(store.state().past.size(), 2u);

    // Copying with nothing selected empties the clipboard, so paste then does nothing.
    store.select({});
    EXPECT_FALSE(store.copySelected().has_value());
    const auto nodesBefore = store.state().document.nodes.size();
    store.pasteClipboard();
    EXPECT_EQ(store.state().document.nodes.size(), nodesBefore);
    EXPECT_EQ(store.state().past.size(), 2u);
}

// Its parent is missing from this store, so the node lands on page-1 at the end of its sort order.
// The 50 × 50 box is centred on (500, 400): 500 − 25 = 475 and 400 − 25 = 375. An empty list
// pastes nothing and returns false.
TEST(Clipboard, ExternalNodesWithoutTheirParentLandOnTheActivePageCentredOnThePoint) {
    ClipboardStore other;
    other.put(child("rect-far", "frame-elsewhere"));
    other.select({"rect-far"});
    const auto text = other.copySelected();
    ASSERT_TRUE(text.has_value());
    const auto nodes = parseClipboardText(*text);
    ASSERT_EQ(nodes.size(), 1u);

    ClipboardStore store;
    EXPECT_TRUE(store.pasteExternalNodes(nodes, Point{500, 400}));
    const Node& pasted = store.selectedNode(0);
    EXPECT_EQ(pasted.parentId, "page-1");
    EXPECT_EQ(pasted.sortOrder, nextSortOrder(store.state().document.nodes, "page-1") - 1);
    EXPECT_EQ(pasted.x, 475); // its 50 × 50 box centred on (500, 400)
    EXPECT_EQ(pasted.y, 375);

    EXPECT_FALSE(store.pasteExternalNodes({}));
}

// A clipboard holding only a page pastes nothing and records no step. In the mixed case the page
// is dropped, and the rectangle whose parent was that page falls back to page-1.
TEST(Clipboard, PagesAreNeverPasted) {
    ClipboardStore store;
    const auto nodesBefore = store.count();
    const auto onlyPage = parseClipboardText(
        R"(quorvia:{"nodes":[{"id":"page-9","type":"page","parentId":"page-1"}]})");
    ASSERT_EQ(onlyPage.size(), 1u);
    EXPECT_FALSE(store.pasteExternalNodes(onlyPage));
    EXPECT_EQ(store.count(), nodesBefore);
    EXPECT_EQ(store.steps(), 0u);

    const auto mixed = parseClipboardText(R"(quorvia:{"nodes":[{"id":"page-9","type":"page"},)"
                                          R"({"id":"r","type":"rectangle","parentId":"page-9"}]})");
    EXPECT_TRUE(store.pasteExternalNodes(mixed));
    ASSERT_EQ(store.state().selectedIds.size(), 1u);
    EXPECT_EQ(store.selectedNode(0).type, NodeType::Rectangle);
    EXPECT_EQ(store.selectedNode(0).parentId, "page-1");
    EXPECT_EQ(countNodesOfType(store.state().document.nodes, NodeType::Page), 1u);
}

// A line cannot hold children and "nowhere" does not exist, so both fall back to page-1; the frame
// is kept.
TEST(Clipboard, APastedNodeKeepsItsParentOnlyWhenThatCanHoldChildren) {
    struct Case {
        const char* parent;
        const char* expected;
    };
    for (const Case& c :
         {Case{"line-1", "page-1"}, Case{"frame-1", "frame-1"}, Case{"nowhere", "page-1"}}) {
        ClipboardStore store;
        store.put(line("line-1", 0, 0, 10, 0));
        EXPECT_TRUE(store.pasteExternalNodes({std::make_shared<const Node>(child("r", c.parent))}));
        EXPECT_EQ(store.selectedNode(0).parentId, c.expected) << c.parent;
    }
}

// The coordinates are near the double limit, where shifting to the point or taking the union's
// width can overflow. Every stored x and y must still be finite.
TEST(Clipboard, PastingNodesFarApartAtAPointStoresOnlyFiniteNumbers) {
    struct Case {
        const char* name;
        double firstX, secondX, pointX;
    };
    const Case cases[] = {
        {"the shift overflows one copy", -1.7e308, 0, -1e308},
        {"the union is wider than any number", -1e308, 1e308, 0},
    };
    for (const Case& c : cases) {
        Node first = child("a", "page-1");
        first.x = c.firstX;
        Node second = child("b", "page-1");
        second.x = c.secondX;
        ClipboardStore store;
        EXPECT_TRUE(store.pasteExternalNodes(
            {std::make_shared<const Node>(first), std::make_shared<const Node>(second)},
            Point{c.pointX, 0}));
        ASSERT_EQ(store.state().selectedIds.size(), 2u) << c.name;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(std::isfinite(store.selectedNode(i).x)) << c.name << ' ' << i;
            EXPECT_TRUE(std::isfinite(store.selectedNode(i).y)) << c.name << ' ' << i;
        }
    }
}

// The last "nodes" key wins at the top level, and the last "type" wins inside a node. A final
// "nodes": null therefore leaves nothing.
TEST(Clipboard, ARepeatedKeyTakesItsLastValueAtEveryLevel) {
    const auto nodes = parseClipboardText(
        R"(quorvia:{"nodes":[{"id":"a","type":"star"}],)"
        R"("nodes":[{"id":"b","type":"star","type":"ellipse"},{"id":"c","type":"text"}]})");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->id, "b");
    EXPECT_EQ(nodes[0]->type, NodeType::Ellipse);
    EXPECT_TRUE(parseClipboardText(R"(quorvia:{"nodes":[{"id":"a"}],"nodes":null})").empty());
}

// The prefix must be exactly "quorvia:", followed by an object whose "nodes" array is non-empty.
// Non-object entries such as 7 are skipped, not rejected.
TEST(Clipboard, OnlyQuorviaTextWithNodesPastes) {
    for (const char* text : {"", "hello", "quorvia:", "quorvia:not json", "quorvia:{\"nodes\": []}",
                             "quorvia:{\"nodes\": {}}", "Quorvia:{\"nodes\": [{\"id\": \"a\"}]}",
                             "quorvia:[{\"id\": \"a\"}]"}) {
        EXPECT_TRUE(parseClipboardText(text).empty()) << text;
    }
    const auto nodes =
        parseClipboardText(R"(quorvia:{"version":1,"nodes":[7,{"id":"a","type":"star"}]})");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->type, NodeType::Star);
}

} // namespace
} // namespace quorvia
