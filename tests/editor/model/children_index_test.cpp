// SPDX-License-Identifier: MIT
#include "editor/model/children_index.h"
#include "tests/support/node_rows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using test::nodesOf;

// A frame holding a hidden and a visible rectangle out of sibling order, a page that names the
// frame as its parent (a damaged file), a parent cycle and a node whose parent is missing.
OrderedMap<NodePtr> damagedTree() {
    return nodesOf({
        {"page-1", NodeType::Page, {}, 0},
        {"frame", NodeType::Frame, "page-1", 0},
        {"hidden", NodeType::Rectangle, "frame", 5, false},
        {"shown", NodeType::Rectangle, "frame", 1},
        {"page-2", NodeType::Page, "frame", 2},
        {"loop-a", NodeType::Group, "loop-b", 0},
        {"loop-b", NodeType::Group, "loop-a", 0},
        {"orphan", NodeType::Rectangle, "missing", 0},
    });
}

std::vector<std::string> childKeys(const ChildrenIndex& tree, std::string_view parentId) {
    std::vector<std::string> keys;
    const std::uint32_t parent = tree.parentNamed(parentId);
    if (parent == ChildrenIndex::npos)
        return keys;
    for (const std::uint32_t child : tree.children(parent))
        keys.push_back(tree.key(child));
    return keys;
}

TEST(ChildrenIndex, EachScopeListsItsOwnChildren) {
    const auto nodes = damagedTree();
    struct Case {
        ChildrenIndex::Scope scope;
        std::string parentId;
        std::vector<std::string> children;
    };
    const Case cases[] = {
        // drawn: visible nodes but pages, in sibling order
        {ChildrenIndex::Scope::Visible, "frame", {"shown"}},
        {ChildrenIndex::Scope::Visible, "page-1", {"frame"}},
        // stored: every node naming the parent, in document order
        {ChildrenIndex::Scope::Stored, "frame", {"hidden", "shown", "page-2"}},
        // listed: hidden nodes too, pages never, in sibling order
        {ChildrenIndex::Scope::Listed, "frame", {"shown", "hidden"}},
        {ChildrenIndex::Scope::Listed, "loop-a", {"loop-b"}},
        {ChildrenIndex::Scope::Stored, "loop-a", {"loop-b"}},
        // a parent that is not in the map, or a node without children, has nothing below it
        {ChildrenIndex::Scope::Stored, "missing", {}},
        {ChildrenIndex::Scope::Stored, "shown", {}},
    };
    for (const auto& c : cases) {
        const ChildrenIndex tree(nodes, c.scope);
        EXPECT_EQ(childKeys(tree, c.parentId), c.children) << c.parentId;
    }
}

TEST(ChildrenIndex, WalksThatShareTheirMarksGoBelowEachNodeOnce) {
    const auto nodes = damagedTree();
    const ChildrenIndex tree(nodes, ChildrenIndex::Scope::Stored);
    std::vector<std::string> visited;
    const auto visit = [&](std::uint32_t index) {
        visited.push_back(tree.key(index));
        return true;
    };
    std::vector<bool> expanded(tree.size(), false);

    // The cycle is walked round once: loop-a is met again below loop-b but not gone below.
    tree.walk(tree.parentNamed("loop-a"), visit, expanded);
    EXPECT_EQ(visited, (std::vector<std::string>{"loop-b", "loop-a"}));
    // loop-b was gone below by the first walk, so a second one from it finds nothing new.
    visited.clear();
    tree.walk(tree.parentNamed("loop-b"), visit, expanded);
    EXPECT_TRUE(visited.empty());
    // A walk of its own starts afresh.
    tree.walk(tree.parentNamed("loop-b"), visit);
    EXPECT_EQ(visited, (std::vector<std::string>{"loop-a", "loop-b"}));
}

} // namespace
} // namespace quorvia
