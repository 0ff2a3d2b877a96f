// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/node.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorvia {

// The tree of a node map, built in one pass for walks over a whole page: every node numbered in
// document order, and each node's visible children (pages never count as children) in sibling
// order — sortOrder ascending, a missing or NaN one counting 0, ties in document order. Flat
// arrays rather than per-parent lists, because it is rebuilt for every click and every frame of
// a 100,000-node document. It points into the map, which must outlive it unchanged.
class ChildrenIndex {
public:
    static constexpr std::uint32_t npos = UINT32_MAX;

    explicit ChildrenIndex(const OrderedMap<NodePtr>& nodes);

    std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
    const NodePtr& node(std::uint32_t index) const { return entries_[index]->second; }
    const std::string& key(std::uint32_t index) const { return entries_[index]->first; }
    std::span<const std::uint32_t> children(std::uint32_t parent) const;
    // `pageId` when it names a page, else the first page in document order; npos without pages.
    std::uint32_t pageOrFirst(std::string_view pageId) const;

    // Depth first below `root`: calls visit(index) — or visit(index, parentIndex) — for each
    // child in order and, when it answers true, walks that node's children next. Each node's
    // children are walked at most once, so a parent cycle cannot make the walk loop; there is
    // no recursion, so depth is no limit.
    template <class Visit> void walk(std::uint32_t root, Visit&& visit) const {
        if (root == npos)
            return;
        struct Level {
            std::span<const std::uint32_t> children;
            std::size_t next;
            std::uint32_t parent;
        };
        std::vector<bool> expanded(entries_.size(), false);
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
    std::vector<const OrderedMap<NodePtr>::value_type*> entries_;
    // Per node, its number among the nodes that are named as a parent (npos for the others);
    // the children of parent number k are childList_[childStart_[k] .. childStart_[k + 1]).
    std::vector<std::uint32_t> numberOf_;
    std::vector<std::uint32_t> childStart_;
    std::vector<std::uint32_t> childList_;
};

} // namespace quorvia
