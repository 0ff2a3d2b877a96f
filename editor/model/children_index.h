// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/node.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorvia {

// The tree of a node map, built in one pass: every node numbered in document order, and each
// node's children. Flat arrays rather than per-parent lists, because it is rebuilt for every
// click and every frame of a 100,000-node document. It points into the map, which must outlive
// it unchanged.
class ChildrenIndex {
public:
    static constexpr std::uint32_t npos = UINT32_MAX;

    // Which nodes count as children, and in what order.
    enum class Scope : std::uint8_t {
        // The tree as drawn, for walks over a page: visible nodes other than pages, in sibling
        // order (sortOrder ascending, a missing or NaN one counting 0, ties in document order).
        Visible,
        // The tree as stored, for operations that carry, copy or remove whole subtrees: every
        // node that names a parent, hidden ones and pages included, in document order.
        Stored,
        // The tree as listed in the layers panel: every node other than pages, hidden ones
        // included, in sibling order.
        Listed,
    };

    explicit ChildrenIndex(const OrderedMap<NodePtr>& nodes, Scope scope = Scope::Visible);
    ~ChildrenIndex();
    ChildrenIndex(ChildrenIndex&&) noexcept;
    ChildrenIndex& operator=(ChildrenIndex&&) noexcept;

    std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
    const NodePtr& node(std::uint32_t index) const { return entries_[index]->second; }
    const std::string& key(std::uint32_t index) const { return entries_[index]->first; }
    const OrderedMap<NodePtr>::value_type& entry(std::uint32_t index) const {
        return *entries_[index];
    }
    std::span<const std::uint32_t> children(std::uint32_t parent) const;
    // `pageId` when it names a page, else the first page in document order; npos without pages.
    std::uint32_t pageOrFirst(std::string_view pageId) const;
    // The node under `id` when it has children, the only nodes with anything below them to
    // walk; npos otherwise.
    std::uint32_t parentNamed(std::string_view id) const;

    // Depth first below `root`: calls visit(index) — or visit(index, parentIndex) — for each
    // child in order and, when it answers true, walks that node's children next. Each node's
    // children are walked at most once, so a parent cycle cannot make the walk loop; there is
    // no recursion, so depth is no limit.
    template <class Visit> void walk(std::uint32_t root, Visit&& visit) const {
        std::vector<bool> expanded(entries_.size(), false);
        walk(root, visit, expanded);
    }
    // The same, with the nodes whose children were walked marked in `expanded` (one flag per
    // node), kept by the caller across walks: what an earlier walk went below, this one does
    // not, root included.
    template <class Visit>
    void walk(std::uint32_t root, Visit&& visit, std::vector<bool>& expanded) const {
        if (root == npos || expanded[root])
            return;
        struct Level {
            std::span<const std::uint32_t> children;
            std::size_t next;
            std::uint32_t parent;
        };
        std::vector<Level> stack;
        expanded[root] = true;
        stack.push_back({children(root), 0, root});
        while (!stack.empty()) {
            Level& level = stack.back();
            if (level.next == level.children.size()) {
                stack.pop_back();
                continue;
            }
            const std::uint32_t child = level.children[level.next++];
            bool descend;
            if constexpr (std::is_invocable_v<Visit&, std::uint32_t, std::uint32_t>)
                descend = visit(child, level.parent);
            else
                descend = visit(child);
            if (descend && !expanded[child]) {
                expanded[child] = true;
                if (!children(child).empty())
                    stack.push_back({children(child), 0, child});
            }
        }
    }

private:
    class ParentTable;

    std::vector<const OrderedMap<NodePtr>::value_type*> entries_;
    // The ids named as a parent, each with its number, and the node each number is (npos for
    // an id no node has).
    std::unique_ptr<ParentTable> parents_;
    std::vector<std::uint32_t> nodeOfParent_;
    // Per node, its number among the nodes that are named as a parent (npos for the others);
    // the children of parent number k are childList_[childStart_[k] .. childStart_[k + 1]).
    std::vector<std::uint32_t> numberOf_;
    std::vector<std::uint32_t> childStart_;
    std::vector<std::uint32_t> childList_;
};

} // namespace quorvia
