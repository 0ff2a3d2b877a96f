// SPDX-License-Identifier: MIT
#include "editor/canvas/picking.h"

#include "editor/canvas/hit_test.h"
#include "editor/document/model.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace quorvia {
namespace {

bool isContainer(const Node& node) {
    return node.type == NodeType::Frame || node.type == NodeType::Group;
}

} // namespace

std::vector<NodePtr> flattenPageNodes(const OrderedMap<NodePtr>& nodes, std::string_view pageId) {
    std::vector<NodePtr> out;
    std::string_view rootId = pageId;
    const NodePtr* wanted = nodes.find(pageId);
    if (!wanted || !*wanted || (*wanted)->type != NodeType::Page) {
        const auto first = std::find_if(nodes.begin(), nodes.end(), [](const auto& entry) {
            return entry.second && entry.second->type == NodeType::Page;
        });
        if (first == nodes.end())
            return out;
        rootId = first->first;
    }

    // Parent id → its visible children in document order, each with its sort key beside it so
    // the sort reads contiguous memory. A list is sorted once, when it is first walked, and
    // never walked again, which is what ends a walk round a parent cycle.
    struct Child {
        double order;
        const NodePtr* node;
    };
    struct Children {
        std::vector<Child> list;
        bool walked = false;
    };
    std::unordered_map<std::string_view, Children> children;
    std::string_view lastParent;
    Children* lastList = nullptr;
    for (const auto& [id, node] : nodes) {
        if (!node || !node->visible || node->type == NodeType::Page || !node->parentId)
            continue;
        // Siblings tend to sit together in the map: skip the hash while the parent repeats.
        if (!lastList || *node->parentId != lastParent) {
            lastParent = *node->parentId;
            lastList = &children[lastParent];
        }
        // A NaN order would break the sort's ordering; it counts as a missing one.
        const double order = node->sortOrder.value_or(0);
        lastList->list.push_back({std::isnan(order) ? 0 : order, &node});
    }
    const auto takeChildren = [&](std::string_view parentId) -> const Children* {
        const auto found = children.find(parentId);
        if (found == children.end() || found->second.walked)
            return nullptr;
        auto& entry = found->second;
        entry.walked = true;
        std::ranges::stable_sort(entry.list, {}, &Child::order);
        return &entry;
    };

    // Depth first without recursion: a deep tree from a file must not exhaust the stack.
    std::vector<std::pair<const Children*, std::size_t>> stack;
    if (const auto* top = takeChildren(rootId))
        stack.emplace_back(top, 0);
    out.reserve(nodes.size());
    while (!stack.empty()) {
        auto& [level, next] = stack.back();
        if (next == level->list.size()) {
            stack.pop_back();
            continue;
        }
        const NodePtr& node = *level->list[next++].node;
        out.push_back(node);
        // The id lives in the map's record, so the view outlives the walk.
        if (const auto* below = takeChildren(node->id))
            stack.emplace_back(below, 0);
    }
    return out;
}

NodePtr pickNodeAt(std::span<const NodePtr> list, Point worldPoint) {
    NodePtr best;
    double bestArea = 0;
    for (const NodePtr& node : list) {
        if (!node || node->locked || !hitTestNode(*node, worldPoint))
            continue;
        const auto box = getNodeBounds(*node);
        if (!box)
            continue;
        const double area = box->width * box->height;
        if (!best || area < bestArea ||
            (area == bestArea && isContainer(*best) && !isContainer(*node))) {
            best = node;
            bestArea = area;
        }
    }
    return best;
}

} // namespace quorvia
