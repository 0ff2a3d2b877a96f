// SPDX-License-Identifier: MIT
#include "editor/geometry/picking.h"
#include "tests/support/node_rows.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvia {
namespace {
using test::idsOf;
using test::mapOf;

// Checks flattenPageNodes and pickNodeAt. Flattening lists a page's descendants depth first, with
// siblings in sortOrder and ties in document order. It leaves out hidden nodes with their
// subtrees, other pages, cycles and orphans, and falls back to the first page when the id is not a
// page. Picking takes such a list and returns the hit node with the smallest box. The tests expect
// equal boxes to be settled by kind (shapes over groups over frames) and, among equal kinds, the
// earlier node to stay. Locked nodes are passed over but their children are not. Large inputs must
// give the same answers as small ones.
Node child(std::string id, NodeType type, std::string parent, double sortOrder) {
    return Node{.id = std::move(id),
                .type = type,
                .parentId = std::move(parent),
                .sortOrder = sortOrder,
                .x = 0,
                .y = 0,
                .width = 10,
                .height = 10};
}

// Under page-1 the sort orders are frame 1, instance 2, front 3 and hidden 5, and hidden is left
// out with its child. Inside frame, inFrameA (1) and its child inGroup come before inFrameB (2).
// tieFirst and tieSecond share order 0 and keep their document order, which makes 9 ids in all.
TEST(FlattenPageNodes, DepthFirstInSiblingOrderForEveryType) {
    Node hidden = child("hidden", NodeType::Frame, "page-1", 5);
    hidden.visible = false;
    const auto nodes = mapOf({
        {.id = "page-1", .type = NodeType::Page, .sortOrder = 0},
        child("front", NodeType::Rectangle, "page-1", 3),
        child("frame", NodeType::Frame, "page-1", 1),
        child("inFrameB", NodeType::Ellipse, "frame", 2),
        child("inFrameA", NodeType::Group, "frame", 1),
        child("inGroup", NodeType::Text, "inFrameA", 0),
        // Children of a rectangle or an instance are listed too (they are never drawn).
        child("underRect", NodeType::Rectangle, "front", 0),
        child("instance", NodeType::Instance, "page-1", 2),
        child("tieFirst", NodeType::Star, "instance", 0),
        child("tieSecond", NodeType::Star, "instance", 0),
        hidden,
        child("underHidden", NodeType::Rectangle, "hidden", 0),
        {.id = "page-2", .type = NodeType::Page, .sortOrder = 1},
        child("elsewhere", NodeType::Rectangle, "page-2", 0),
    });
    EXPECT_EQ(idsOf(flattenPageNodes(nodes, "page-1")),
              (std::vector<std::string>{"frame", "inFrameA", "inGroup", "inFrameB", "instance",
                                        "tieFirst", "tieSecond", "front", "underRect"}));
    EXPECT_EQ(idsOf(flattenPageNodes(nodes, "page-2")), std::vector<std::string>{"elsewhere"});
    // An id that is not a page falls back to the first page in document order.
    EXPECT_EQ(flattenPageNodes(nodes, "frame").size(), 9u);
    EXPECT_EQ(flattenPageNodes(nodes, "nope").size(), 9u);
    // With no page in the map there is nothing to fall back to, so the list is empty.
    EXPECT_TRUE(
        flattenPageNodes(mapOf({child("orphan", NodeType::Rectangle, "x", 0)}), "x").empty());
}

TEST(FlattenPageNodes, CyclesAndMissingParentsEnd) {
    const auto nodes = mapOf({
        {.id = "page-1", .type = NodeType::Page},
        child("a", NodeType::Group, "page-1", 0),
        child("b", NodeType::Group, "a", 0),
        child("c", NodeType::Group, "b", 0),
        // "a" is listed under the page; "c" also claims to parent "b", which closes nothing.
        child("loopX", NodeType::Group, "loopY", 0),
        child("loopY", NodeType::Group, "loopX", 0),
        child("self", NodeType::Group, "self", 0),
        child("orphan", NodeType::Rectangle, "gone", 0),
        child("pageChild", NodeType::Group, "page-1", 1),
        // A child that names the page's own child as parent again, and the page as a child.
        child("back", NodeType::Group, "pageChild", 0),
        {.id = "page-1b", .type = NodeType::Page, .parentId = "back"},
    });
    // loopX, loopY and self are never reached from the page, orphan's parent does not exist, and
    // page-1b is a page, so none of them is listed. Every other node appears once.
    EXPECT_EQ(idsOf(flattenPageNodes(nodes, "page-1")),
              (std::vector<std::string>{"a", "b", "c", "pageChild", "back"}));
}

// The node is held as const behind a shared pointer, so lists share it without copying and cannot
// change it.
NodePtr shared(Node node) {
    return std::make_shared<const Node>(std::move(node));
}

Node boxNode(std::string id, NodeType type, double x, double y, double size) {
    return Node{.id = std::move(id), .type = type, .x = x, .y = y, .width = size, .height = size};
}

// The locked 10 box lies in front of the 50 box and is smaller, yet it is skipped, so the 50 box
// behind it is picked.
TEST(PickNodeAt, SmallestHitBoxWinsAndTiesKeepTheBackOne) {
    Node locked = boxNode("locked", NodeType::Rectangle, 0, 0, 10);
    locked.locked = true;
    const struct {
        const char* name;
        std::vector<NodePtr> list;
        Point p;
        const char* expected; // empty: nothing picked
    } cases[] = {
        {"equal boxes: the back one",
         {shared(boxNode("back", NodeType::Rectangle, 0, 0, 10)),
          shared(boxNode("front", NodeType::Ellipse, 0, 0, 10))},
         {5, 5},
         "back"},
        {"a child inside a frame beats the frame",
         {shared(boxNode("frame", NodeType::Frame, 0, 0, 100)),
          shared(boxNode("child", NodeType::Rectangle, 10, 10, 20))},
         {15, 15},
         "child"},
        {"the frame where its child is not",
         {shared(boxNode("frame", NodeType::Frame, 0, 0, 100)),
          shared(boxNode("child", NodeType::Rectangle, 10, 10, 20))},
         {50, 50},
         "frame"},
        {"an equal shape replaces a frame before it",
         {shared(boxNode("frame", NodeType::Frame, 0, 0, 10)),
          shared(boxNode("shape", NodeType::Rectangle, 0, 0, 10))},
         {5, 5},
         "shape"},
        {"an equal group after a shape does not replace it",
         {shared(boxNode("shape", NodeType::Rectangle, 0, 0, 10)),
          shared(boxNode("group", NodeType::Group, 0, 0, 10))},
         {5, 5},
         "shape"},
        {"an equal frame after a group does not replace it",
         {shared(boxNode("group", NodeType::Group, 0, 0, 10)),
          shared(boxNode("frame", NodeType::Frame, 0, 0, 10))},
         {5, 5},
         "group"},
        {"a locked node is passed over for one behind it",
         {shared(boxNode("behind", NodeType::Frame, 0, 0, 50)), shared(locked)},
         {5, 5},
         "behind"},
        {"nothing hit", {shared(boxNode("a", NodeType::Rectangle, 0, 0, 10))}, {20, 20}, ""},
        {"empty list", {}, {0, 0}, ""},
    };
    for (const auto& c : cases) {
        const NodePtr picked = pickNodeAt(c.list, c.p);
        EXPECT_EQ(picked ? picked->id : "", c.expected) << c.name;
    }
}

TEST(PickNodeAt, ChildrenOfLockedNodesAndNotOfHiddenOnes) {
    Node lockedFrame = boxNode("lockedFrame", NodeType::Frame, 0, 0, 100);
    lockedFrame.parentId = "page-1";
    lockedFrame.locked = true;
    Node inside = boxNode("inside", NodeType::Rectangle, 10, 10, 20);
    inside.parentId = "lockedFrame";
    Node hiddenFrame = boxNode("hiddenFrame", NodeType::Frame, 200, 0, 100);
    hiddenFrame.parentId = "page-1";
    hiddenFrame.visible = false;
    Node underHidden = boxNode("underHidden", NodeType::Rectangle, 210, 10, 20);
    underHidden.parentId = "hiddenFrame";
    // The list comes from flattenPageNodes, so underHidden never reaches pickNodeAt. The point
    // (50, 50) lies only in the locked frame, and (215, 15) lies only in hidden nodes, so both
    // give null.
    const auto list = flattenPageNodes(mapOf({{.id = "page-1", .type = NodeType::Page},
                                              lockedFrame,
                                              inside,
                                              hiddenFrame,
                                              underHidden}),
                                       "page-1");
    ASSERT_TRUE(pickNodeAt(list, {15, 15}));
    EXPECT_EQ(pickNodeAt(list, {15, 15})->id, "inside");
    EXPECT_EQ(pickNodeAt(list, {50, 50}), nullptr);
    EXPECT_EQ(pickNodeAt(list, {215, 15}), nullptr);
}

// Long lists are picked from in stretches at once; the answer must be that of one pass, with
// the deciding nodes on either side of any split.
TEST(PickNodeAt, LongListsGiveTheAnswerOfOnePass) {
    // The filler is one shared 5-unit box at (1000, 1000), which never contains (5, 5), so only
    // the placed nodes can be hit.
    constexpr std::size_t Count = 60000;
    // Every slot starts as the same filler pointer; the placed nodes overwrite their indices.
    const auto listWith = [](std::initializer_list<std::pair<std::size_t, Node>> placed) {
        std::vector<NodePtr> list(Count,
                                  shared(boxNode("far", NodeType::Rectangle, 1000, 1000, 5)));
        for (const auto& [at, node] : placed)
            list[at] = shared(node);
        return list;
    };
    const struct {
        const char* name;
        std::vector<NodePtr> list;
        const char* expected;
    } cases[] = {
        {"equal shapes at both ends: the first",
         listWith({{10, boxNode("first", NodeType::Rectangle, 0, 0, 10)},
                   {Count - 10, boxNode("last", NodeType::Rectangle, 0, 0, 10)}}),
         "first"},
        {"a frame early, an equal shape late: the shape",
         listWith({{10, boxNode("frame", NodeType::Frame, 0, 0, 10)},
                   {Count - 10, boxNode("shape", NodeType::Ellipse, 0, 0, 10)}}),
         "shape"},
        {"a group early, an equal frame late: the group",
         listWith({{10, boxNode("group", NodeType::Group, 0, 0, 10)},
                   {Count - 10, boxNode("frame", NodeType::Frame, 0, 0, 10)}}),
         "group"},
        {"the smallest box, wherever it is",
         listWith({{10, boxNode("big", NodeType::Rectangle, 0, 0, 10)},
                   {Count / 2, boxNode("small", NodeType::Rectangle, 0, 0, 8)},
                   {Count - 10, boxNode("middle", NodeType::Rectangle, 0, 0, 9)}}),
         "small"},
        {"nothing hit", listWith({}), ""},
    };
    for (const auto& c : cases) {
        const NodePtr picked = pickNodeAt(c.list, {5, 5});
        EXPECT_EQ(picked ? picked->id : "", c.expected) << c.name;
    }
}

// Large pages are read in runs at once: parents first named late, children on both sides of
// any split, and sibling order against document order must still give one depth-first list.
TEST(FlattenPageNodes, LargePagesListAsSmallOnesDo) {
    constexpr int PerParent = 25000;
    OrderedMap<NodePtr> nodes;
    const auto add = [&](Node node) {
        const std::string id = node.id;
        nodes.insertOrAssign(id, shared(std::move(node)));
    };
    add({.id = "page-1", .type = NodeType::Page});
    // Children of "a" by document order, of "b" against it; the two interleaved, "a" named first
    // in the first quarter and "b" from then on, so later runs meet the parents the other way.
    for (int i = 0; i < PerParent; ++i) {
        // The children of a get sortOrder i, which rises with document order. The children of b
        // get PerParent − i, which falls, so b's children must come out reversed.
        Node a = child("a" + std::to_string(i), NodeType::Rectangle, "a", i);
        Node b = child("b" + std::to_string(i), NodeType::Rectangle, "b", PerParent - i);
        // From i = 6250 onwards, each b child is added before its a twin.
        if (i >= PerParent / 4)
            std::swap(a, b);
        add(std::move(a));
        add(std::move(b));
    }
    Node hidden = child("hidden", NodeType::Group, "page-1", 2);
    hidden.visible = false;
    add(hidden);
    add(child("underHidden", NodeType::Rectangle, "hidden", 0));
    add(child("orphan", NodeType::Rectangle, "gone", 0));
    // The parents come last.
    add(child("b", NodeType::Frame, "page-1", 1));
    add(child("a", NodeType::Group, "page-1", 0));

    // The expected list is a, a0 … a24999, b, b24999 … b0. The hidden group with its child and the
    // orphan are left out.
    std::vector<std::string> expected{"a"};
    for (int i = 0; i < PerParent; ++i)
        expected.push_back("a" + std::to_string(i));
    expected.push_back("b");
    for (int i = PerParent - 1; i >= 0; --i)
        expected.push_back("b" + std::to_string(i));
    EXPECT_EQ(idsOf(flattenPageNodes(nodes, "page-1")), expected);
}

TEST(FlattenPageNodes, TheListKeepsItsNodesAsListed) {
    auto nodes = std::make_unique<OrderedMap<NodePtr>>(mapOf(
        {{.id = "page-1", .type = NodeType::Page}, child("a", NodeType::Rectangle, "page-1", 0)}));
    const auto list = flattenPageNodes(*nodes, "page-1");
    // The map moves on and then goes; the listed node is still the one that was listed.
    nodes->insertOrAssign("a", shared(child("a2", NodeType::Ellipse, "page-1", 0)));
    nodes.reset();
    ASSERT_EQ(list.size(), 1u);
    // The list still holds the first node, so its id and type are those of the Rectangle "a", not
    // the Ellipse "a2" that replaced it in the map.
    EXPECT_EQ(list[0]->id, "a");
    EXPECT_EQ(list[0]->type, NodeType::Rectangle);
}

} // namespace
} // namespace quorvia
