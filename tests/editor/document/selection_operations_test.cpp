// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "tests/support/node_rows.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::idsOf;

using test::makeNode;

// Replaces the whole node map, as loading a file would.
struct SelectionStore : DocumentStore {
    // The nodes go in list order, and that order is the document order later expectations rely on.
    // The active page is set and the selection cleared, so no ids from an earlier scene carry
    // over.
    void setNodes(const std::vector<Node>& list, std::string activePage = "page-1") {
        apply([&](DocumentState& s) {
            s.document.nodes.clear();
            for (const Node& node : list) {
                const std::string id = node.id;
                s.document.nodes.insertOrAssign(id, std::make_shared<const Node>(node));
            }
            s.document.activePageId = std::move(activePage);
            s.selectedIds.clear();
        });
    }
    // Writes the ids directly and skips the rules selectNode applies, which lets a case set up any
    // "before" selection, including missing ids or pages.
    void select(std::vector<std::string> ids) {
        apply([&](DocumentState& s) { s.selectedIds = std::move(ids); });
    }
    const std::vector<std::string>& selected() const { return state().selectedIds; }
};

using Ids = std::vector<std::string>;

// page-1: frame F (0,0 100×100) holding r1 and group G (holding g1); r2 beside it; a hidden
// group H holding r3 and a visible r4 below r3; a locked r5. page-2 holds r6 where F is.
std::vector<Node> scene() {
    // makeNode takes x, y, width, height and then sortOrder. H sits at order 3 and r5 at 4, behind
    // F (0) and r2 (1).
    Node hidden = makeNode("H", NodeType::Group, "page-1", {300, 0, 50, 50}, 3);
    hidden.visible = false;
    Node locked = makeNode("r5", NodeType::Rectangle, "page-1", {400, 0, 10, 10}, 4);
    locked.locked = true;
    // This list order is the document order, which is why a full-area rectangle selection yields
    // r1, g1, r2, r5.
    return {
        makeNode("page-1", NodeType::Page, std::nullopt),
        makeNode("F", NodeType::Frame, "page-1", {0, 0, 100, 100}, 0),
        makeNode("r1", NodeType::Rectangle, "F", {10, 10, 20, 20}, 0),
        makeNode("G", NodeType::Group, "F", {50, 50, 30, 30}, 1),
        makeNode("g1", NodeType::Ellipse, "G", {50, 50, 30, 30}, 0),
        makeNode("r2", NodeType::Rectangle, "page-1", {200, 0, 50, 50}, 1),
        hidden,
        makeNode("r3", NodeType::Rectangle, "H", {300, 0, 10, 10}, 0),
        makeNode("r4", NodeType::Rectangle, "r3", {320, 0, 10, 10}, 0),
        locked,
        makeNode("page-2", NodeType::Page, std::nullopt, {}, 1),
        makeNode("r6", NodeType::Rectangle, "page-2", {0, 0, 50, 50}, 0),
    };
}

TEST(SelectionOperations, NormalizeDropsContainersWithSelectedDescendantsOnly) {
    // Together with the A/B pair below, this adds broken parent links, which normalization must
    // handle without looping.
    Node selfParent = makeNode("S", NodeType::Frame, "S");
    std::vector<Node> list = scene();
    // A and B are each other's parent; C hangs below A and so below B as well.
    list.push_back(makeNode("A", NodeType::Frame, "B"));
    list.push_back(makeNode("B", NodeType::Group, "A"));
    list.push_back(makeNode("C", NodeType::Frame, "A"));
    list.push_back(selfParent);
    SelectionStore store;
    store.setNodes(list);
    struct Case {
        const char* name;
        Ids ids;
        Ids expected;
    };
    // A frame or group is dropped when any other selected id lies somewhere below it. A rectangle
    // above a selected node is kept, and duplicates, unknown ids and pages are left untouched. In
    // the A/B cycle each container is an ancestor of the other, so both go. With C and B, B lies
    // above C through A, so only C remains.
    const Case cases[] = {
        {"frame then child", {"F", "r1"}, {"r1"}},
        {"child then frame", {"r1", "F", "r2"}, {"r1", "r2"}},
        {"grandchild through a group", {"F", "G", "g1"}, {"g1"}},
        {"only non-containers above", {"r3", "r4"}, {"r3", "r4"}},
        {"unrelated frame stays", {"F", "r2"}, {"F", "r2"}},
        {"missing ids and pages stay", {"nope", "page-1", "r6"}, {"nope", "page-1", "r6"}},
        {"a duplicate is not another id", {"F", "F"}, {"F", "F"}},
        {"a node that is its own parent", {"S"}, {"S"}},
        {"two containers in a cycle", {"A", "B"}, {}},
        {"a cycle member and a child hanging off it", {"C", "B"}, {"C"}},
    };
    for (const Case& c : cases) {
        // normalizeSelection reads only the node map it is handed, not the store's current
        // selection.
        EXPECT_EQ(normalizeSelection(store.state().document.nodes, c.ids), c.expected) << c.name;
    }
}

TEST(SelectionOperations, SelectNode) {
    std::vector<Node> list = scene();
    struct Case {
        const char* name;
        Ids before;
        std::string id;
        bool additive;
        Ids expected;
    };
    // Additive mode toggles an id already selected and then normalizes against the result. Plain
    // mode replaces the selection, so a locked node, a page or an unknown id leaves nothing
    // selected. Additive mode with such an id keeps what was there.
    const Case cases[] = {
        {"plain replaces", {"r2", "F"}, "r1", false, {"r1"}},
        {"additive appends", {"r2"}, "r1", true, {"r2", "r1"}},
        {"additive toggles off", {"r2", "r1"}, "r2", true, {"r1"}},
        {"additive child of the selected frame drops the frame", {"F"}, "r1", true, {"r1"}},
        {"additive frame of a selected child is dropped", {"r1"}, "F", true, {"r1"}},
        {"plain locked empties", {"r2"}, "r5", false, {}},
        {"additive locked keeps", {"r2"}, "r5", true, {"r2"}},
        {"plain page empties", {"r2"}, "page-1", false, {}},
        {"additive missing keeps", {"r2"}, "nope", true, {"r2"}},
        {"plain missing empties", {"r2"}, "nope", false, {}},
    };
    for (const Case& c : cases) {
        SelectionStore store;
        store.setNodes(list);
        store.select(c.before);
        store.selectNode(c.id, c.additive);
        EXPECT_EQ(store.selected(), c.expected) << c.name;
        // Changing the selection never records an undo step.
        EXPECT_TRUE(store.state().past.empty()) << c.name;
    }
}

TEST(SelectionOperations, SelectNodesInRect) {
    std::vector<Node> list = scene();
    struct Case {
        const char* name;
        Ids before;
        Bounds area;
        bool additive;
        Ids expected;
    };
    // Areas are x, y, width, height, and a node counts only if it overlaps the area with positive
    // extent; an area that merely shares an edge or corner catches nothing. For example, {250, 0,
    // 10, 10} starts exactly at r2's right edge (200 + 50), so plain mode empties the selection.
    // With negative size, {260, 60, -70, -70} covers x 190..260 and y -10..60, which contains r2.
    const Case cases[] = {
        {"frame and contents give the contents", {}, {5, 5, 10, 10}, false, {"r1"}},
        {"touching a right edge", {"r2"}, {250, 0, 10, 10}, false, {}},
        {"touching a corner", {}, {-10, -10, 10, 10}, false, {}},
        {"touching a left edge", {}, {-10, 10, 10, 10}, false, {}},
        {"touching a bottom edge", {}, {210, 50, 10, 10}, false, {}},
        {"negative size moves the corner", {}, {260, 60, -70, -70}, false, {"r2"}},
        {"hidden ancestor", {}, {295, -5, 40, 20}, false, {}},
        {"locked is caught", {}, {395, 0, 20, 20}, false, {"r5"}},
        {"everything, in document order, never page two",
         {"r2"},
         {-1000, -1000, 3000, 3000},
         false,
         {"r1", "g1", "r2", "r5"}},
        {"additive appends new hits", {"r2"}, {5, 5, 10, 10}, true, {"r2", "r1"}},
        {"additive keeps what is already selected",
         {"r2", "r1"},
         {190, 10, 20, 5},
         true,
         {"r2", "r1"}},
        {"additive over nothing keeps", {"r2"}, {1000, 1000, 5, 5}, true, {"r2"}},
    };
    for (const Case& c : cases) {
        SelectionStore store;
        store.setNodes(list);
        store.select(c.before);
        store.selectNodesInRect(c.area, c.additive);
        EXPECT_EQ(store.selected(), c.expected) << c.name;
    }

    // The page that is shown decides; with no page nothing is caught.
    SelectionStore store;
    // Switching the active page to page-2 makes r6 the only node in reach of the same huge area.
    store.setNodes(list, "page-2");
    store.selectNodesInRect({-1000, -1000, 3000, 3000});
    EXPECT_EQ(store.selected(), (Ids{"r6"}));
    // An empty active page id with a parentless node catches nothing, even though the area covers
    // r7.
    store.setNodes({makeNode("r7", NodeType::Rectangle, std::nullopt, {0, 0, 10, 10})}, "");
    store.selectNodesInRect({-5, -5, 30, 30});
    EXPECT_TRUE(store.selected().empty());
}

TEST(SelectionOperations, SelectNodesInRectSurvivesParentCycles) {
    SelectionStore store;
    store.setNodes({
        makeNode("page-1", NodeType::Page, std::nullopt),
        makeNode("F", NodeType::Frame, "page-1", {0, 0, 100, 100}),
        makeNode("a", NodeType::Frame, "b", {0, 0, 10, 10}),
        makeNode("b", NodeType::Frame, "a", {0, 0, 10, 10}),
        makeNode("c", NodeType::Rectangle, "c", {0, 0, 10, 10}),
    });
    // The area overlaps every node; only F lies below a page.
    store.selectNodesInRect({-5, -5, 30, 30});
    // Nodes in a cycle hang below no page.
    EXPECT_EQ(store.selected(), (Ids{"F"}));
}

TEST(SelectionOperations, SetSelectedIdsKeepsTheListAsGiven) {
    SelectionStore store;
    store.setNodes(scene());
    // Both a frame and its own child stay, and an unknown id is kept. Repeated ids are a separate
    // matter, tested with duplication.
    store.setSelectedIds({"F", "r1", "nope"});
    EXPECT_EQ(store.selected(), (Ids{"F", "r1", "nope"}));
    store.clearSelection();
    EXPECT_TRUE(store.selected().empty());

    // Draft and marquee are stored as given, negative extents included, and nullopt clears each
    // one.
    store.setDraft(DraftShape{ShapeKind::Line, 1, 2, -3, 4, 5, 6});
    store.setMarquee(Bounds{1, 2, -3, -4});
    EXPECT_EQ(store.state().draft, (DraftShape{ShapeKind::Line, 1, 2, -3, 4, 5, 6}));
    EXPECT_EQ(store.state().marquee, (Bounds{1, 2, -3, -4}));
    store.setDraft(std::nullopt);
    store.setMarquee(std::nullopt);
    EXPECT_FALSE(store.state().draft);
    EXPECT_FALSE(store.state().marquee);
}

TEST(SelectionOperations, GetSelectedNodeIsTheFirstIdOnly) {
    SelectionStore store;
    store.setNodes(scene());
    struct Case {
        Ids ids;
        const char* expected; // null: no node
    };
    // The same store serves every case, since select overwrites the whole list each time.
    for (const Case& c : {Case{{"r2", "r1"}, "r2"}, Case{{"nope", "r1"}, nullptr},
                          Case{{"page-1", "r1"}, nullptr}, Case{{}, nullptr}}) {
        // Only the first id counts. When it is missing or a page the result is null, even though a
        // valid r1 follows.
        store.select(c.ids);
        const NodePtr node = store.getSelectedNode();
        if (c.expected) {
            ASSERT_TRUE(node);
            EXPECT_EQ(node->id, c.expected);
        } else {
            EXPECT_FALSE(node);
        }
    }
}

TEST(SelectionOperations, GetChildrenInSiblingOrderHiddenIncluded) {
    Node hidden = makeNode("d", NodeType::Rectangle, "F", {}, 1);
    hidden.visible = false;
    Node unordered = makeNode("e", NodeType::Rectangle, "F");
    unordered.sortOrder.reset();
    SelectionStore store;
    store.setNodes({
        makeNode("page-1", NodeType::Page, std::nullopt),
        makeNode("F", NodeType::Frame, "page-1"),
        makeNode("a", NodeType::Rectangle, "F", {}, 2),
        makeNode("b", NodeType::Rectangle, "F", {}, 1),
        makeNode("c", NodeType::Rectangle, "F", {}, -1),
        hidden,
        unordered,
        makeNode("x", NodeType::Rectangle, "page-1", {}, 0),
    });
    // Equal sortOrder values keep document order; a missing one counts as 0.
    EXPECT_EQ(idsOf(store.getChildren("F")), (Ids{"c", "e", "b", "d", "a"}));
    EXPECT_EQ(idsOf(store.getChildren("page-1")), (Ids{"F", "x"}));
    // An unknown parent id has no children rather than failing.
    EXPECT_TRUE(store.getChildren("nope").empty());
}

TEST(SelectionOperations, DrawableAndExportedNodes) {
    std::vector<Node> list = scene();
    list.push_back(makeNode("i1", NodeType::Instance, "page-2", {0, 0, 10, 10}, 1));
    SelectionStore store;
    store.setNodes(list);
    // These are page-1's descendants in document order. Pages and the hidden H with r3 and r4 are
    // left out, and page-2's r6 and i1 never appear.
    const Ids pageOne{"F", "r1", "G", "g1", "r2", "r5"};
    EXPECT_EQ(idsOf(store.getDrawableNodes()), pageOne);
    // With nothing selected, export falls back to every drawable node of the active page.
    EXPECT_EQ(idsOf(store.exportSelectedNodes()), pageOne);

    // The selection as stored, in selection order, pages and missing ids left out.
    store.select({"r2", "page-1", "nope", "r6"});
    EXPECT_EQ(idsOf(store.exportSelectedNodes()), (Ids{"r2", "r6"}));
    // An instance needs its expansion: the whole page goes out.
    store.select({"r2", "i1"});
    // The instance lives on page-2, yet the export is the active page's drawable list, not the
    // instance's page.
    EXPECT_EQ(idsOf(store.exportSelectedNodes()), pageOne);

    store.setNodes(list, "page-2");
    // After switching to page-2, r6 (order 0) comes before i1 (order 1).
    EXPECT_EQ(idsOf(store.getDrawableNodes()).front(), "r6");
}

} // namespace
} // namespace quorvia
