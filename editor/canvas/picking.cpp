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

// The fields beyond the common ones that the hit test of this type reads.
void prefetchHitFields(const Node& node) {
    switch (node.type) {
    case NodeType::Line:
        __builtin_prefetch(&node.strokeWidth);
        __builtin_prefetch(&node.lineStyle);
        __builtin_prefetch(&node.curveOffsetY);
        break;
    case NodeType::Polygon:
        __builtin_prefetch(&node.sides);
        break;
    case NodeType::Star:
        __builtin_prefetch(&node.starPoints);
        __builtin_prefetch(&node.innerRadiusRatio);
        break;
    case NodeType::Vector:
        __builtin_prefetch(&node.strokeWidth);
        __builtin_prefetch(&node.pathPoints);
        break;
    case NodeType::Text:
        __builtin_prefetch(&node.fontSize);
        __builtin_prefetch(&node.lineHeight);
        break;
    default:
        break;
    }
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
    // A record spans many cache lines. The lines every hit test reads are asked for well ahead;
    // once they have arrived the type tells which further fields that hit test needs, and a
    // vector's points (a block of their own) are asked for last.
    constexpr std::size_t Ahead = 16;
    constexpr std::size_t FieldsAhead = 8;
    constexpr std::size_t PointsAhead = 4;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + Ahead < n && list[i + Ahead]) {
            const Node& ahead = *list[i + Ahead];
            __builtin_prefetch(&ahead.type);
            __builtin_prefetch(&ahead.locked);
            __builtin_prefetch(&ahead.y2);
        }
        if (i + FieldsAhead < n && list[i + FieldsAhead])
            prefetchHitFields(*list[i + FieldsAhead]);
        if (i + PointsAhead < n && list[i + PointsAhead]) {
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
