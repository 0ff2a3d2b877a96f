// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/bounds.h"
#include "editor/model/model.h"
#include "tests/support/test_document_store.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using Align = DocumentStore::AlignMode;
using Direction = DocumentStore::LayerDirection;
using Drop = DocumentStore::DropPosition;

// The default document ("page-1" holding "frame-1") plus the nodes a case puts in.
using StructureStore = test::TestDocumentStore;

// The name is copied from the id, and sortOrder defaults to absent; every other Node field keeps
// its default.
Node box(std::string id, NodeType type, std::string parent, double x, double y, double w, double h,
         std::optional<double> order = std::nullopt) {
    Node node;
    node.id = std::move(id);
    node.type = type;
    node.name = node.id;
    node.parentId = std::move(parent);
    node.sortOrder = order;
    node.x = x;
    node.y = y;
    node.width = w;
    node.height = h;
    return node;
}

Node rect(std::string id, std::string parent, double x, double y, double w, double h,
          std::optional<double> order = std::nullopt) {
    return box(std::move(id), NodeType::Rectangle, std::move(parent), x, y, w, h, order);
}

// A line on page-1 with no width, height or sortOrder set; its extent comes only from the two
// ends.
Node line(std::string id, double x, double y, double x2, double y2) {
    Node node;
    node.id = std::move(id);
    node.type = NodeType::Line;
    node.parentId = "page-1";
    node.x = x;
    node.y = y;
    node.x2 = x2;
    node.y2 = y2;
    return node;
}

// Takes the node by value and returns a locked copy, so it can wrap a builder call inline.
Node locked(Node node) {
    node.locked = true;
    return node;
}

TEST(StructureGroup, GroupOfNodesInsideAFrameGoesOnThePageInFrontAroundThem) {
    setIdSeed(3);
    StructureStore store;
    // "a" spans 200..250 × 100..140 and "b" spans 300..320 × 180..200.
    store.put(rect("a", "frame-1", 200, 100, 50, 40, 0));
    store.put(rect("b", "frame-1", 300, 180, 20, 20, 7));
    store.select({"b", "a"});
    store.groupSelected();

    ASSERT_EQ(store.state().selectedIds.size(), 1u);
    const Node& group = store.at(store.state().selectedIds[0]);
    EXPECT_TRUE(group.id.starts_with("group-"));
    EXPECT_EQ(group.type, NodeType::Group);
    EXPECT_EQ(group.name, "Group 1");
    // The group goes onto the page, not into frame-1, and takes the order just in front of
    // frame-1.
    EXPECT_EQ(group.parentId, "page-1");
    EXPECT_EQ(group.sortOrder, 2); // "frame-1" sits at 1
    // Union of the two children: from (200, 100) to (320, 200), hence 120 × 100.
    EXPECT_EQ(getNodeBounds(group), (Bounds{200, 100, 120, 100}));
    EXPECT_EQ(group.rotation, 0);
    EXPECT_EQ(group.opacity, 1);
    EXPECT_TRUE(group.visible);
    EXPECT_FALSE(group.locked);
    // Children keep their own sortOrder values and absolute positions; they are not renumbered or
    // shifted into group-relative coordinates.
    for (const auto& [id, order] : {std::pair{"a", 0.0}, std::pair{"b", 7.0}}) {
        EXPECT_EQ(store.at(id).parentId, group.id) << id;
        EXPECT_EQ(store.at(id).sortOrder, order) << id;
    }
    EXPECT_EQ(store.at("a").x, 200);
    EXPECT_EQ(store.steps(), 1u);

    // One undo removes the group and restores both the children's old parent and the selection in
    // its original order.
    store.undo();
    EXPECT_FALSE(store.has(group.id));
    EXPECT_EQ(store.at("a").parentId, "frame-1");
    EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{"b", "a"}));
}

TEST(StructureGroup, NeedsTwoNodesButWithoutAPageLeavesAnEmptyStep) {
    StructureStore store;
    store.put(rect("a", "page-1", 0, 0, 10, 10));
    // Leaving out the page leaves a single node, so no group is made and no step is recorded.
    store.select({"a", "page-1"}); // a page is not a node to group
    store.groupSelected();
    EXPECT_EQ(store.steps(), 0u);
    EXPECT_EQ(store.at("a").parentId, "page-1");

    OrderedMap<NodePtr> orphans;
    orphans.insertOrAssign("a", std::make_shared<const Node>(rect("a", "gone", 0, 0, 10, 10)));
    orphans.insertOrAssign("b", std::make_shared<const Node>(rect("b", "gone", 5, 5, 10, 10)));
    // Loading replaces the whole document, which is why only the two orphans remain afterwards and
    // page-1 and frame-1 are gone.
    store.loadDocument(orphans, {}, {});
    store.select({"a", "b"});
    store.groupSelected();
    EXPECT_EQ(store.steps(), 1u);
    EXPECT_EQ(store.state().document.nodes.size(), 2u);
    // With no page to put the group on, the step is still recorded but no group node is added and
    // the parents stay "gone".
    EXPECT_EQ(store.at("a").parentId, "gone");
}

TEST(StructureGroup, UngroupHandsChildrenToTheGroupsParentKeepingTheirOrder) {
    StructureStore store;
    store.put(box("g", NodeType::Group, "frame-1", 0, 0, 100, 100, 5));
    store.put(rect("first", "g", 0, 0, 10, 10, 9));
    store.put(rect("other", "page-1", 0, 0, 10, 10, 4));
    store.put(rect("second", "g", 50, 50, 10, 10, 2));
    store.select({"other", "g"});
    // Only the group is dissolved. "other" is not a group, so it stays where it is and leaves the
    // selection.
    store.ungroupSelected();

    EXPECT_FALSE(store.has("g"));
    EXPECT_EQ(store.at("first").parentId, "frame-1");
    // Freed children keep their own sortOrder rather than taking the group's 5.
    EXPECT_EQ(store.at("first").sortOrder, 9);
    EXPECT_EQ(store.at("second").parentId, "frame-1");
    EXPECT_EQ(store.at("second").sortOrder, 2);
    EXPECT_EQ(store.at("second").x, 50);
    // The new selection is the freed children in the order they were put in, not by sortOrder (9
    // then 2).
    EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(store.steps(), 1u);

    store.select({"other"}); // no group selected
    store.ungroupSelected();
    // With no group in the selection, ungrouping records no step.
    EXPECT_EQ(store.steps(), 1u);
}

TEST(StructureGroup, UngroupingNestedGroupsTogetherEndsWithTheSurvivingChildren) {
    StructureStore store;
    store.put(box("outer", NodeType::Group, "page-1", 0, 0, 100, 100, 3));
    store.put(box("inner", NodeType::Group, "outer", 0, 0, 50, 50, 0));
    store.put(rect("leaf", "inner", 0, 0, 10, 10, 1));
    store.select({"outer", "inner"});
    store.ungroupSelected();

    EXPECT_FALSE(store.has("outer"));
    EXPECT_FALSE(store.has("inner"));
    EXPECT_EQ(store.at("leaf").parentId, "page-1");
    // Dissolving both levels hands "leaf" up twice, to the page, and the selection holds only
    // nodes that still exist.
    EXPECT_EQ(store.state().selectedIds, (std::vector<std::string>{"leaf"}));
}

TEST(StructureGroup, NoRouteSelectsANodeTwiceSoDuplicateCopiesEachOnce) {
    struct Case {
        const char* route;
        void (*act)(StructureStore&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ungroup after dragging one selected group into the other",
         [](StructureStore& store) {
             store.put(box("ga", NodeType::Group, "page-1", 0, 0, 10, 10, 1));
             store.put(rect("a", "ga", 0, 0, 10, 10));
             store.put(box("gb", NodeType::Group, "page-1", 50, 50, 10, 10, 2));
             store.put(rect("b", "gb", 50, 50, 10, 10));
             store.select({"ga", "gb"});
             // Dropping "ga" after "b" makes "ga" a child of "gb" while both stay selected, so
             // ungrouping both must not list "a" twice.
             store.reorderNode("ga", "b", Drop::After);
             store.ungroupSelected();
         },
         {"a", "b"}},
        {"ungroup of an inner group selected before its outer one",
         [](StructureStore& store) {
             store.put(box("outer", NodeType::Group, "page-1", 0, 0, 100, 100, 3));
             store.put(box("inner", NodeType::Group, "outer", 0, 0, 50, 50, 0));
             store.put(rect("leaf", "inner", 0, 0, 10, 10, 1));
             store.put(rect("side", "outer", 60, 60, 10, 10, 2));
             store.select({"inner", "outer"});
             store.ungroupSelected();
         },
         {"leaf", "side"}},
        {"an id handed in twice",
         [](StructureStore& store) {
             store.setSelectedIds({"frame-1", "frame-1"});
         },
         {"frame-1"}},
    };
    for (const Case& c : cases) {
        StructureStore store;
        c.act(store);
        auto selected = store.state().selectedIds;
        // Sorted because only the membership matters here, not the selection order.
        std::ranges::sort(selected);
        EXPECT_EQ(selected, c.expected) << c.route;

        const auto before = store.count();
        store.duplicateSelected();
        // Duplicating adds one copy per distinct selected id, so any id listed twice would show up
        // as an extra node.
        EXPECT_EQ(store.count(), before + c.expected.size()) << c.route;
    }
}

// Siblings "a", "b", "c" in "frame-1" at 0, 1, 2, or "a" without an order.
TEST(StructureLayerOrder, ExchangesWithTheNeighbourOrDoesNothingAtTheEnd) {
    struct Case {
        const char* name;
        std::string id;
        Direction direction;
        bool aHasOrder;
        std::optional<std::pair<double, double>> aAndB; // new orders; none: no step
        double c = 2;
    };
    // Forward and backward exchange sortOrder with the adjacent sibling: a at 0 moving forward
    // gives a = 1 and b = 0, and "c" keeps 2. An "a" without an order acts as index 0 and gets the
    // same result. At either end, for a page, or for an unknown id, there is no step and the node
    // map is unchanged.
    const std::vector<Case> cases{
        {"front-most forward", "c", Direction::Forward, true, std::nullopt},
        {"back-most backward", "a", Direction::Backward, true, std::nullopt},
        {"forward", "a", Direction::Forward, true, std::pair{1.0, 0.0}},
        {"backward", "b", Direction::Backward, true, std::pair{1.0, 0.0}},
        {"missing order hands over its index", "a", Direction::Forward, false, std::pair{1.0, 0.0}},
        {"page", "page-1", Direction::Forward, true, std::nullopt},
        {"unknown id", "nope", Direction::Backward, true, std::nullopt},
    };
    for (const Case& c : cases) {
        StructureStore store;
        store.put(rect("a", "frame-1", 0, 0, 10, 10,
                       c.aHasOrder ? std::optional<double>(0) : std::nullopt));
        store.put(rect("b", "frame-1", 0, 0, 10, 10, 1));
        store.put(rect("c", "frame-1", 0, 0, 10, 10, 2));
        const auto before = store.state().document.nodes;
        store.moveLayerOrder(c.id, c.direction);
        if (!c.aAndB) {
            EXPECT_EQ(store.steps(), 0u) << c.name;
            EXPECT_TRUE(store.state().document.nodes == before) << c.name;
            continue;
        }
        EXPECT_EQ(store.steps(), 1u) << c.name;
        EXPECT_EQ(store.at("a").sortOrder, c.aAndB->first) << c.name;
        EXPECT_EQ(store.at("b").sortOrder, c.aAndB->second) << c.name;
        EXPECT_EQ(store.at("c").sortOrder, c.c) << c.name;
    }
}

TEST(StructureReorder, DropsNextToTheTargetAndRenumbersItsSiblings) {
    StructureStore store;
    store.put(rect("a", "frame-1", 0, 0, 10, 10, 0));
    store.put(rect("b", "frame-1", 0, 0, 10, 10, 5));
    store.put(rect("c", "frame-1", 0, 0, 10, 10, 9));
    // Dropping "c" before "a" gives the order c, a, b, and the siblings are renumbered to
    // consecutive values 0, 1, 2, replacing the old 0, 5, 9.
    store.reorderNode("c", "a", Drop::Before);
    EXPECT_EQ(store.at("c").sortOrder, 0);
    EXPECT_EQ(store.at("a").sortOrder, 1);
    EXPECT_EQ(store.at("b").sortOrder, 2);
    EXPECT_EQ(store.steps(), 1u);

    // Into another parent, behind nothing: after the front-most of the page.
    store.reorderNode("a", "frame-1", Drop::After);
    EXPECT_EQ(store.at("a").parentId, "page-1");
    // The page's children are renumbered too, so frame-1 goes from 1 to 0 and "a" takes 1 just
    // after it.
    EXPECT_EQ(store.at("frame-1").sortOrder, 0);
    EXPECT_EQ(store.at("a").sortOrder, 1);
    EXPECT_EQ(store.steps(), 2u);

    store.undo();
    EXPECT_EQ(store.at("a").parentId, "frame-1");
    // Undo restores the state after the first drop, where "a" had order 1 in frame-1.
    EXPECT_EQ(store.at("a").sortOrder, 1);
}

TEST(StructureReorder, RefusesDropsThatWouldBreakTheTreeWithoutAStep) {
    struct Case {
        const char* name;
        std::string id;
        std::string target;
    };
    // Each refused drop would make a node its own ancestor, move a page, place a node into a
    // page's sibling list, or name an unknown node. None records a step or changes the map.
    const std::vector<Case> cases{
        {"page as target", "inner", "page-1"},         {"target is a child", "frame-1", "inner"},
        {"target is deeper below", "frame-1", "leaf"}, {"same node", "inner", "inner"},
        {"moving a page", "page-1", "inner"},          {"unknown node", "nope", "inner"},
        {"unknown target", "inner", "nope"},
    };
    for (const Case& c : cases) {
        StructureStore store;
        store.put(box("inner", NodeType::Group, "frame-1", 0, 0, 10, 10, 0));
        store.put(rect("leaf", "inner", 0, 0, 10, 10, 0));
        const auto before = store.state().document.nodes;
        store.reorderNode(c.id, c.target, Drop::Before);
        EXPECT_EQ(store.steps(), 0u) << c.name;
        EXPECT_TRUE(store.state().document.nodes == before) << c.name;
    }
}

TEST(StructureReorder, ATargetInsideAParentCycleStillTakesTheDrop) {
    StructureStore store;
    store.put(box("x", NodeType::Group, "y", 0, 0, 10, 10, 0));
    store.put(box("y", NodeType::Group, "x", 0, 0, 10, 10, 0));
    store.put(rect("r", "page-1", 0, 0, 10, 10, 3));
    // Dropping after "x" puts "r" into x's parent "y" at order 1, right after x's 0, even though x
    // and y form a cycle.
    store.reorderNode("r", "x", Drop::After);
    EXPECT_EQ(store.at("r").parentId, "y");
    EXPECT_EQ(store.at("r").sortOrder, 1);
    EXPECT_EQ(store.steps(), 1u);
}

// "a" is 20 × 10 at (0, 0), "b" 60 × 50 at (40, 30): the edges are 0, 100, 0 and 80.
TEST(StructureAlign, MovesEachBoxToTheSharedEdgeOrCentre) {
    struct Case {
        Align mode;
        Point a;
        Point b;
    };
    // Worked numbers: the union spans x 0..100 and y 0..80. CenterH aims for 50, so "a" (20 wide)
    // goes to 40 and "b" (60 wide) to 20. CenterV aims for 40, so "a" (10 high) goes to 35 and "b"
    // (50 high) to 15. Right gives 100 − 20 = 80 and 100 − 60 = 40.
    const std::vector<Case> cases{
        {Align::Left, {0, 0}, {0, 30}},      {Align::CenterH, {40, 0}, {20, 30}},
        {Align::Right, {80, 0}, {40, 30}},   {Align::Top, {0, 0}, {40, 0}},
        {Align::CenterV, {0, 35}, {40, 15}}, {Align::Bottom, {0, 70}, {40, 30}},
    };
    for (const Case& c : cases) {
        StructureStore store;
        store.put(rect("a", "page-1", 0, 0, 20, 10));
        store.put(rect("b", "page-1", 40, 30, 60, 50));
        store.select({"a", "b"});
        store.alignSelected(c.mode);
        // Cast only so the mode can be printed in a failure message.
        const auto mode = static_cast<int>(c.mode);
        EXPECT_EQ((Point{store.at("a").x, store.at("a").y}), c.a) << mode;
        EXPECT_EQ((Point{store.at("b").x, store.at("b").y}), c.b) << mode;
        EXPECT_EQ(store.steps(), 1u) << mode;
    }
}

TEST(StructureAlign, RightKeepsALinesLengthAndAngle) {
    StructureStore store;
    store.put(rect("a", "page-1", 0, 0, 50, 50));
    store.put(rect("b", "page-1", 100, 20, 30, 30));
    // The line's bounds span x 10..40 and y 100..130; the right edge of the union is b's 100 + 30
    // = 130.
    store.put(line("l", 40, 130, 10, 100));
    store.select({"a", "l", "b"});
    store.alignSelected(Align::Right);

    for (const char* id : {"a", "b", "l"}) {
        const auto bounds = getNodeBounds(store.at(id));
        EXPECT_EQ(bounds->x + bounds->width, 130) << id;
    }
    const Node& moved = store.at("l");
    // Both ends shift by the same +90, so x goes 40 → 130 and x2 goes 10 → 100 while y and y2
    // stay; length and angle are kept.
    EXPECT_EQ((Point{moved.x, moved.y}), (Point{130, 130}));
    EXPECT_EQ((Point{*moved.x2, *moved.y2}), (Point{100, 100}));
}

TEST(StructureAlign, CarriesDescendantsOnceAndLeavesLockedOnesBehind) {
    // A child selected along with its frame moves once: with the frame when the frame comes
    // first, else on its own (to the right edge, 310) and then no further with the frame.
    struct Case {
        std::vector<std::string> selection;
        double childX;
    };
    // The union's right edge is r's 310, so f moves by 210 to x = 210. With f first, c is carried
    // from 10 to 220 and is then not aligned again. With c first, it moves to 310 − 5 = 305 and f
    // does not carry it further.
    const std::vector<Case> cases{{{"f", "c", "r"}, 220}, {{"c", "f", "r"}, 305}};
    for (const Case& c : cases) {
        StructureStore store;
        // A locked frame is aligned all the same; its locked child and that child's subtree
        // stay.
        store.put(locked(box("f", NodeType::Frame, "page-1", 0, 0, 100, 100)));
        store.put(rect("c", "f", 10, 10, 5, 5));
        store.put(locked(box("held", NodeType::Group, "f", 20, 20, 30, 30)));
        store.put(rect("under", "held", 25, 25, 5, 5));
        Node wire = line("wire", 0, 50, 30, 60);
        wire.parentId = "f";
        store.put(wire);
        store.put(rect("r", "page-1", 300, 0, 10, 10));
        store.select(c.selection);
        store.alignSelected(Align::Right);

        const std::string order = c.selection[0];
        EXPECT_EQ(store.at("f").x, 210) << order;
        EXPECT_EQ(store.at("c").x, c.childX) << order;
        // The locked group and its child stay put even though their frame moves.
        EXPECT_EQ(store.at("held").x, 20) << order;
        EXPECT_EQ(store.at("under").x, 25) << order;
        EXPECT_EQ(store.at("r").x, 300) << order;
        // The line inside the frame is carried by the same 210, so both of its ends shift: 0 → 210
        // and 30 → 240.
        EXPECT_EQ((Point{store.at("wire").x, *store.at("wire").x2}), (Point{210, 240})) << order;
        EXPECT_EQ(store.steps(), 1u) << order;
    }
}

TEST(StructureAlign, NeedsTwoSelectedNodes) {
    StructureStore store;
    store.put(rect("a", "page-1", 50, 0, 20, 10));
    // The missing id and the page are not counted, leaving one node, so nothing moves and no step
    // is recorded.
    store.select({"a", "missing", "page-1"});
    store.alignSelected(Align::Left);
    EXPECT_EQ(store.steps(), 0u);
    EXPECT_EQ(store.at("a").x, 50);
}

// Listeners hear of one call once, whatever it changes: an alignment moving several nodes and
// what frames carry along, a drop into another parent that renumbers its new siblings.
TEST(StructureNotifications, OneCallNotifiesOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> selection;
        std::function<void(StructureStore&)> call;
    };
    const std::vector<Case> cases{
        {"align three nodes",
         {"a", "b", "c"},
         [](StructureStore& s) { s.alignSelected(Align::Right); }},
        {"align a frame that carries its children",
         {"frame-1", "r"},
         [](StructureStore& s) { s.alignSelected(Align::Right); }},
        {"drop into another parent",
         {},
         [](StructureStore& s) { s.reorderNode("r", "b", Drop::After); }},
        {"drop among its siblings",
         {},
         [](StructureStore& s) { s.reorderNode("c", "a", Drop::Before); }},
    };
    for (const Case& c : cases) {
        StructureStore store;
        store.put(rect("a", "frame-1", 130, 90, 10, 10, 0));
        store.put(rect("b", "frame-1", 170, 120, 20, 20, 1));
        store.put(rect("c", "frame-1", 200, 95, 10, 10, 2));
        store.put(rect("r", "page-1", 2000, 50, 10, 10, 5));
        store.select(c.selection);
        const auto before = store.state().document.nodes;
        int notified = 0;
        // Subscribed after setup, so the put and select calls are not counted.
        const auto counting = store.subscribe([&](const DocumentState&) { ++notified; });
        c.call(store);
        // Guards against a call that changed nothing passing the count check.
        EXPECT_FALSE(store.state().document.nodes == before) << c.name << ": nothing changed";
        EXPECT_EQ(notified, 1) << c.name;
        EXPECT_EQ(store.steps(), 1u) << c.name;
    }
}

} // namespace
} // namespace quorvia
