// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using test::makeNode;

// Builds a Line from makeNode with a zero size, then clears width and height so the node is
// described only by its two ends, (x, y) and (x2, y2).
Node makeLine(std::string id, std::string parent, double x, double y, double x2, double y2) {
    Node node = makeNode(std::move(id), NodeType::Line, std::move(parent), {x, y, 0, 0});
    node.width.reset();
    node.height.reset();
    node.x2 = x2;
    node.y2 = y2;
    return node;
}

// Gives tests the store's apply so they can set nodes and selection in one action; the AddNode
// test shows that setNodes and select leave the undo history empty.
struct NodeStore : DocumentStore {
    // Clears the node map and inserts in list order, which order() reads back, so each test's
    // "document order" is the order of its list.
    void setNodes(const std::vector<Node>& list) {
        apply([&](DocumentState& s) {
            s.document.nodes.clear();
            for (const Node& node : list) {
                const std::string id = node.id;
                s.document.nodes.insertOrAssign(id, std::make_shared<const Node>(node));
            }
            // Every test starts on page-1 with nothing selected, whatever the previous state held.
            s.document.activePageId = "page-1";
            s.selectedIds.clear();
        });
    }
    // Stores ids verbatim, including pages, missing ids and repeats, so tests can check how each
    // operation filters them.
    void select(std::vector<std::string> ids) {
        apply([&](DocumentState& s) { s.selectedIds = std::move(ids); });
    }
    // Dereferences the stored node without a presence check; where a node may be gone, tests check
    // contains first.
    const Node& at(const std::string& id) const { return *state().document.nodes.at(id); }
    // Returns keys in the map's iteration order, which the tests treat as document order.
    std::vector<std::string> order() const {
        std::vector<std::string> ids;
        for (const auto& [id, node] : state().document.nodes)
            ids.push_back(id);
        return ids;
    }
};

using Ids = std::vector<std::string>;

// A new id is appended after the existing nodes, an existing id is replaced in its old position,
// and a null pointer is ignored; selection and history are untouched.
TEST(NodeOperations, AddNodeAppendsOrReplacesInPlaceAndNothingElse) {
    NodeStore store;
    store.setNodes({makeNode("page-1", NodeType::Page, std::nullopt),
                    makeNode("a", NodeType::Rectangle, "page-1"),
                    makeNode("b", NodeType::Rectangle, "page-1")});
    store.select({"b"});
    store.addNode(std::make_shared<const Node>(makeNode("c", NodeType::Ellipse, "page-1")));
    Node renamed = makeNode("a", NodeType::Rectangle, "page-1");
    renamed.name = "Renamed";
    // "a" already exists, so this replaces it and it stays second in order().
    store.addNode(std::make_shared<const Node>(renamed));
    store.addNode(nullptr);
    EXPECT_EQ(store.order(), (Ids{"page-1", "a", "b", "c"}));
    EXPECT_EQ(store.at("a").name, "Renamed");
    EXPECT_EQ(store.state().selectedIds, (Ids{"b"}));
    EXPECT_TRUE(store.state().past.empty());
}

// With nothing selected no step is recorded; otherwise one step sets each patched field on every
// selected non-page node, skipping ids that are not in the document.
TEST(NodeOperations, UpdateSelectedMergesDirectly) {
    NodeStore store;
    Node vector = makeNode("v", NodeType::Vector, "page-1", {0, 0, 100, 50});
    vector.pathPoints = std::vector<VectorPoint>{{0, 0, {}, {}}, {100, 50, {}, {}}};
    store.setNodes({makeNode("page-1", NodeType::Page, std::nullopt),
                    makeNode("r", NodeType::Rectangle, "page-1"), vector});

    NodePatch changes;
    // Fields left unset in the patch are not applied; only opacity and width change here.
    changes.opacity.set(0.5);
    changes.width.set(200);
    store.updateSelectedWithHistory(changes);
    EXPECT_TRUE(store.state().past.empty()) << "nothing selected, no step";

    // The selection mixes a vector, a page, a missing id and a rectangle to cover every filter in
    // one call.
    store.select({"v", "page-1", "nope", "r"});
    store.updateSelectedWithHistory(changes);
    EXPECT_EQ(store.state().past.size(), 1u);
    EXPECT_EQ(store.at("r").opacity, 0.5);
    EXPECT_EQ(store.at("r").width, 200);
    // No resize about the centre: only the given fields change.
    EXPECT_EQ(store.at("v").x, 0);
    EXPECT_EQ(store.at("v").width, 200);
    // The width doubles from 100 to 200, but the path points keep their stored values and x stays
    // 0.
    EXPECT_EQ(store.at("v").pathPoints, vector.pathPoints);
    EXPECT_EQ(store.at("page-1").opacity, 1) << "pages are left alone";
    EXPECT_FALSE(store.state().document.nodes.contains("nope"));
}

// Direct children of a deleted node are reparented to the first page left in document order,
// grandchildren keep their parent, and every call records one step and clears the selection, even
// when nothing matched.
TEST(NodeOperations, DeleteSelectedHandsDirectChildrenToTheFirstPage) {
    const std::vector<Node> base{
        makeNode("page-1", NodeType::Page, std::nullopt, {}, 5),
        makeNode("keep", NodeType::Rectangle, "page-1"),
        makeNode("page-2", NodeType::Page, std::nullopt, {}, 0),
        makeNode("F", NodeType::Frame, "page-2", {0, 0, 100, 100}, 2),
        makeNode("c1", NodeType::Rectangle, "F", {10, 20, 5, 5}, 7),
        makeNode("G", NodeType::Group, "F", {30, 30, 5, 5}, 3),
        makeNode("g1", NodeType::Ellipse, "G", {30, 30, 5, 5}, 1),
    };
    struct Case {
        const char* name;
        Ids selected;
        // Each pair gives an id that must survive and its expected parentId, with nullopt meaning
        // a root.
        std::vector<std::pair<std::string, std::optional<std::string>>> parents;
        Ids gone;
    };
    // In the second case F's children would go to page-1, but page-1 is deleted too, so they and
    // page-1's own "keep" end up on page-2.
    const Case cases[] = {
        // The first page in document order, not by sortOrder.
        {"a frame on page two", {"F"}, {{"c1", "page-1"}, {"G", "page-1"}, {"g1", "G"}}, {"F"}},
        {"children handed to a page that is then deleted",
         {"F", "page-1"},
         {{"c1", "page-2"}, {"G", "page-2"}, {"keep", "page-2"}},
         {"F", "page-1"}},
        {"the last page stays",
         {"page-1", "page-2"},
         {{"keep", "page-2"}, {"F", "page-2"}, {"page-2", std::nullopt}},
         {"page-1"}},
        {"missing ids", {"nope"}, {{"c1", "F"}}, {}},
        {"nothing selected", {}, {{"c1", "F"}}, {}},
    };
    for (const Case& c : cases) {
        NodeStore store;
        store.setNodes(base);
        store.select(c.selected);
        store.deleteSelected();
        const auto& s = store.state();
        // A step is recorded even for a missing id or an empty selection.
        EXPECT_EQ(s.past.size(), 1u) << c.name;
        EXPECT_TRUE(s.selectedIds.empty()) << c.name;
        for (const auto& gone : c.gone)
            EXPECT_FALSE(s.document.nodes.contains(gone)) << c.name << ' ' << gone;
        for (const auto& [id, parent] : c.parents) {
            // ASSERT stops this case before at() can dereference a missing node.
            ASSERT_TRUE(s.document.nodes.contains(id)) << c.name << ' ' << id;
            EXPECT_EQ(store.at(id).parentId, parent) << c.name << ' ' << id;
        }
    }

    // Coordinates and sortOrder stay; undo brings the frame back.
    NodeStore store;
    store.setNodes(base);
    store.select({"F"});
    store.deleteSelected();
    // Reparenting keeps stored coordinates and sortOrder: c1 stays at (10, 20) with sortOrder 7
    // under page-1.
    EXPECT_EQ(store.at("c1").x, 10);
    EXPECT_EQ(store.at("c1").y, 20);
    EXPECT_EQ(store.at("c1").sortOrder, 7);
    // Undo restores both the parent link and the selection that was deleted.
    store.undo();
    EXPECT_EQ(store.at("c1").parentId, "F");
    EXPECT_EQ(store.state().selectedIds, (Ids{"F"}));
}

// a and b name each other as parent and s names itself, so the reparenting walk must stop; all
// three go and only page-1 remains.
TEST(NodeOperations, DeleteSelectedSurvivesParentCycles) {
    NodeStore store;
    store.setNodes({makeNode("page-1", NodeType::Page, std::nullopt),
                    makeNode("a", NodeType::Frame, "b"), makeNode("b", NodeType::Frame, "a"),
                    makeNode("s", NodeType::Group, "s")});
    store.select({"a", "s", "b"});
    store.deleteSelected();
    EXPECT_EQ(store.order(), (Ids{"page-1"}));
}

// For each operation given a missing id, one step is still recorded and redo is cleared, but the
// node map is unchanged.
TEST(NodeOperations, TogglesAndRenameOnMissingIdsLeaveAnEmptyStep) {
    const std::vector<std::pair<const char*, std::function<void(DocumentStore&)>>> operations{
        {"toggleVisibility", [](DocumentStore& s) { s.toggleVisibility("nope"); }},
        {"toggleLock", [](DocumentStore& s) { s.toggleLock("nope"); }},
        {"renameNode", [](DocumentStore& s) { s.renameNode("nope", "Name"); }},
    };
    for (const auto& [name, operation] : operations) {
        NodeStore store;
        store.setNodes({makeNode("page-1", NodeType::Page, std::nullopt),
                        makeNode("r", NodeType::Rectangle, "page-1")});
        // Recording and then undoing leaves one redo entry, so the test can see the operation
        // clear it.
        store.recordHistory();
        store.undo();
        ASSERT_EQ(store.state().future.size(), 1u);
        const auto before = store.state().document.nodes;
        operation(store);
        EXPECT_EQ(store.state().past.size(), 1u) << name;
        EXPECT_TRUE(store.state().future.empty()) << name << ": redo is cleared";
        EXPECT_EQ(store.state().document.nodes, before) << name;
    }
}

// Each toggle records its own step: three in all. Two undos revert the second visibility toggle
// and the lock, leaving r hidden by the first toggle and unlocked.
TEST(NodeOperations, TogglesFlipAndUndo) {
    NodeStore store;
    store.setNodes({makeNode("page-1", NodeType::Page, std::nullopt),
                    makeNode("r", NodeType::Rectangle, "page-1")});
    store.toggleVisibility("r");
    store.toggleLock("r");
    EXPECT_FALSE(store.at("r").visible);
    EXPECT_TRUE(store.at("r").locked);
    store.toggleVisibility("r");
    EXPECT_TRUE(store.at("r").visible);
    EXPECT_EQ(store.state().past.size(), 3u);
    store.undo();
    store.undo();
    EXPECT_FALSE(store.at("r").visible);
    EXPECT_FALSE(store.at("r").locked);
}

// Leading and trailing whitespace is trimmed, including tab, newline, no-break space and
// ideographic space, while inner runs and accented letters stay. A blank result gives "Layer" for
// the rectangle and keeps "Cover" for the page.
TEST(NodeOperations, RenameTrimsAndFallsBack) {
    struct Case {
        const char* id;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"r", "  Hero  ", "Hero"},
        {"r", "   ", "Layer"},
        {"r", "", "Layer"},
        {"r", "\t\u00A0Card\u3000\n", "Card"},
        {"r", "Two  words", "Two  words"},
        {"r", "\u00E9t\u00E9", "\u00E9t\u00E9"},
        {"page-1", "   ", "Cover"},
        {"page-1", " Intro ", "Intro"},
    };
    for (const Case& c : cases) {
        NodeStore store;
        Node page = makeNode("page-1", NodeType::Page, std::nullopt);
        page.name = "Cover";
        store.setNodes({page, makeNode("r", NodeType::Rectangle, "page-1")});
        store.renameNode(c.id, c.name);
        EXPECT_EQ(store.at(c.id).name, c.expected) << '"' << c.name << '"';
        EXPECT_EQ(store.state().past.size(), 1u);
    }
}

// page-1: frame F holding c1 (which holds k), a locked L (holding l1) and a group G (holding g1); a
// line; a locked frame LF holding lf1; a rectangle r on page two.
std::vector<Node> moveScene() {
    // Children use the same coordinate space as their parents: g1 and G both sit at x 40, so a
    // carried child shifts by the same delta.
    Node locked = makeNode("L", NodeType::Rectangle, "F", {20, 0, 10, 10}, 1);
    locked.locked = true;
    Node lockedFrame = makeNode("LF", NodeType::Frame, "page-1", {500, 0, 100, 100}, 2);
    lockedFrame.locked = true;
    return {
        makeNode("page-1", NodeType::Page, std::nullopt),
        makeNode("F", NodeType::Frame, "page-1", {0, 0, 100, 100}),
        makeNode("c1", NodeType::Rectangle, "F", {10, 0, 10, 10}),
        makeNode("k", NodeType::Rectangle, "c1", {12, 0, 2, 2}),
        locked,
        makeNode("l1", NodeType::Rectangle, "L", {20, 0, 5, 5}),
        makeNode("G", NodeType::Group, "F", {40, 0, 10, 10}, 2),
        makeNode("g1", NodeType::Ellipse, "G", {40, 0, 10, 10}),
        makeLine("line", "page-1", 200, 0, 300, 50),
        lockedFrame,
        makeNode("lf1", NodeType::Rectangle, "LF", {510, 0, 10, 10}),
        makeNode("page-2", NodeType::Page, std::nullopt, {}, 1),
        makeNode("r", NodeType::Rectangle, "page-2", {0, 0, 10, 10}),
    };
}

// A selected frame or group carries its unlocked descendants at every depth, while a selected
// rectangle moves alone. Locked nodes stay put and shield their subtree, yet a child of a locked
// node moves when selected itself. Each node moves once, pages and missing ids are ignored, nodes
// on another page still move, and no step is recorded.
TEST(NodeOperations, MoveSelected) {
    struct Case {
        const char* name;
        Ids selected;
        double dx, dy;
        Ids moved;
    };
    const Case cases[] = {
        {"a frame carries unlocked descendants", {"F"}, 5, -3, {"F", "c1", "k", "G", "g1"}},
        {"a child already moved with its frame moves once",
         {"F", "c1", "g1"},
         5,
         -3,
         {"F", "c1", "k", "G", "g1"}},
        {"a child before its frame moves once", {"c1", "F"}, 5, -3, {"F", "c1", "k", "G", "g1"}},
        {"a rectangle does not carry what hangs below it", {"c1"}, 5, -3, {"c1"}},
        {"a locked frame moves nothing of it", {"LF"}, 5, -3, {}},
        {"a locked node stays even when selected alone", {"L", "l1"}, 5, -3, {"l1"}},
        {"a group alone", {"G"}, 5, -3, {"G", "g1"}},
        {"a node on another page", {"r", "nope", "page-1"}, 5, -3, {"r"}},
        {"no movement", {"F"}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        NodeStore store;
        const auto base = moveScene();
        store.setNodes(base);
        store.select(c.selected);
        store.moveSelected(c.dx, c.dy);
        for (const Node& node : base) {
            // Listed nodes must shift by exactly (dx, dy), for example F from (0, 0) to (5, -3);
            // every other node keeps its coordinates.
            const bool expected = std::ranges::find(c.moved, node.id) != c.moved.end();
            const Node& now = store.at(node.id);
            EXPECT_EQ(now.x, expected ? node.x + c.dx : node.x) << c.name << ' ' << node.id;
            EXPECT_EQ(now.y, expected ? node.y + c.dy : node.y) << c.name << ' ' << node.id;
        }
        EXPECT_TRUE(store.state().past.empty()) << c.name;
    }
}

// Both ends shift by (-10, 4): (200, 0) to (190, 4) and (300, 50) to (290, 54).
TEST(NodeOperations, MoveSelectedMovesBothEndsOfALine) {
    NodeStore store;
    store.setNodes(moveScene());
    store.select({"line"});
    store.moveSelected(-10, 4);
    const Node& line = store.at("line");
    EXPECT_EQ(line.x, 190);
    EXPECT_EQ(line.y, 4);
    EXPECT_EQ(line.x2, 290);
    EXPECT_EQ(line.y2, 54);
}

// Selecting a carries b through the cycle, and s is also its own parent; each still moves exactly
// once, from (0, 0) to (1, 2).
TEST(NodeOperations, MoveSelectedSurvivesParentCycles) {
    NodeStore store;
    store.setNodes({makeNode("page-1", NodeType::Page, std::nullopt),
                    makeNode("a", NodeType::Frame, "b", {0, 0, 1, 1}),
                    makeNode("b", NodeType::Group, "a", {0, 0, 1, 1}),
                    makeNode("s", NodeType::Frame, "s", {0, 0, 1, 1})});
    store.select({"a", "s"});
    store.moveSelected(1, 2);
    for (const char* id : {"a", "b", "s"}) {
        EXPECT_EQ(store.at(id).x, 1) << id;
        EXPECT_EQ(store.at(id).y, 2) << id;
    }
}

// Unlike moveSelected, nudging records a step even with an empty selection; c1 then goes from x 10
// to 20, and undo brings it back to 10.
TEST(NodeOperations, NudgeRecordsAStepEvenWhenNothingMoves) {
    NodeStore store;
    store.setNodes(moveScene());
    store.nudgeSelected(1, 0);
    EXPECT_EQ(store.state().past.size(), 1u);

    store.select({"c1"});
    store.nudgeSelected(10, 0);
    EXPECT_EQ(store.at("c1").x, 20);
    EXPECT_EQ(store.state().past.size(), 2u);
    store.undo();
    EXPECT_EQ(store.at("c1").x, 10);
}

} // namespace
} // namespace quorvia
