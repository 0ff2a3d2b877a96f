// SPDX-License-Identifier: MIT
#include "editor/canvas/picking.h"

#include "editor/canvas/hit_test.h"
#include "editor/document/children_index.h"
#include "editor/document/model.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvia {
namespace {

bool isContainer(const Node& node) {
    return node.type == NodeType::Frame || node.type == NodeType::Group;
}

} // namespace

std::vector<NodePtr> flattenPageNodes(const OrderedMap<NodePtr>& nodes, std::string_view pageId) {
    const ChildrenIndex tree(nodes);
    // The walk only lists numbers. Taking a reference writes to the counts at the head of each
    // record, so the records are asked for well ahead of that, and the map entries that point
    // to them further ahead still.
    std::vector<std::uint32_t> order;
    order.reserve(tree.size());
    tree.walk(tree.pageOrFirst(pageId), [&](std::uint32_t index) {
        order.push_back(index);
        return true; // every type's children are listed
    });
    std::vector<NodePtr> out;
    out.reserve(order.size());
    constexpr std::size_t Ahead = 16;
    const std::size_t n = order.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * Ahead < n)
            __builtin_prefetch(&tree.node(order[i + 2 * Ahead]));
        if (i + Ahead < n)
            __builtin_prefetch(tree.node(order[i + Ahead]).get(), 1);
        out.push_back(tree.node(order[i]));
    }
    return out;
}

NodePtr pickNodeAt(std::span<const NodePtr> list, Point worldPoint) {
    NodePtr best;
    double bestArea = 0;
    // A record spans many cache lines: the fields read here are asked for well ahead, and a
    // vector's points (a block of their own) once its record has arrived, half as far ahead.
    constexpr std::size_t Ahead = 16;
    constexpr std::size_t PointsAhead = 8;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + Ahead < list.size() && list[i + Ahead]) {
            const Node& ahead = *list[i + Ahead];
            __builtin_prefetch(&ahead.type);
            __builtin_prefetch(&ahead.locked);
            __builtin_prefetch(&ahead.x);
            __builtin_prefetch(&ahead.width);
            __builtin_prefetch(&ahead.y2);
            __builtin_prefetch(&ahead.pathPoints);
        }
        if (i + PointsAhead < list.size() && list[i + PointsAhead]) {
            const Node& ahead = *list[i + PointsAhead];
            if (ahead.type == NodeType::Vector && ahead.pathPoints && !ahead.pathPoints->empty())
                __builtin_prefetch(ahead.pathPoints->data());
        }
        const NodePtr& node = list[i];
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
