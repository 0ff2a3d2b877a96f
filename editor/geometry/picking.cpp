// SPDX-License-Identifier: MIT
#include "editor/geometry/picking.h"

#include "base/thread_runs.h"
#include "editor/geometry/hit_test.h"
#include "editor/model/bounds.h"
#include "editor/model/children_index.h"
#include "editor/model/model.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvia {
namespace {

// Below this many nodes a run of picking is not worth a thread of its own.
constexpr std::size_t NodesPerRun = 16384;

bool isContainer(const Node& node) {
    return node.type == NodeType::Frame || node.type == NodeType::Group;
}

// The fields beyond the common ones that the hit test of this type always reads. Other types
// are mostly turned away on their stored box, so their further fields are not asked for.
void prefetchHitFields(const Node& node) {
    switch (node.type) {
    case NodeType::Line:
        __builtin_prefetch(&node.strokeWidth);
        __builtin_prefetch(&node.lineStyle);
        __builtin_prefetch(&node.curveOffsetY);
        break;
    case NodeType::Star:
        __builtin_prefetch(&node.starPoints);
        __builtin_prefetch(&node.innerRadiusRatio);
        break;
    case NodeType::Vector:
        __builtin_prefetch(&node.strokeWidth);
        __builtin_prefetch(&node.pathPoints);
        break;
    default:
        break;
    }
}

} // namespace

std::vector<NodePtr> flattenPageNodes(const OrderedMap<NodePtr>& nodes, std::string_view pageId) {
    const ChildrenIndex tree(nodes);
    std::vector<std::uint32_t> order;
    order.reserve(tree.size());
    tree.walk(tree.pageOrFirst(pageId), [&](std::uint32_t index) {
        order.push_back(index);
        return true; // every type's children are listed
    });
    // Every listed pointer shares one owner, a copy of the map (cheap: its parts are shared),
    // rather than each its record's own counts: taking 100,000 references then touches one
    // count, not a cache line in each record, and so does dropping them.
    const auto owner = std::make_shared<const OrderedMap<NodePtr>>(nodes);
    std::vector<NodePtr> out;
    out.reserve(order.size());
    for (const std::uint32_t index : order)
        out.emplace_back(owner, tree.node(index).get());
    return out;
}

namespace {

// The best hit of a stretch of the list, with its box area.
struct Pick {
    const NodePtr* node = nullptr;
    double area = 0;
};

// Whether `later`, found after `best`, takes its place: a smaller box, or an equal one that is
// not a frame or group where the best so far is.
bool replaces(const Pick& best, const Pick& later) {
    return !best.node || later.area < best.area ||
           (later.area == best.area && isContainer(**best.node) && !isContainer(**later.node));
}

Pick pickIn(std::span<const NodePtr> list, Point worldPoint) {
    Pick best;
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
        const Pick found{&node, box->width * box->height};
        if (replaces(best, found))
            best = found;
    }
    return best;
}

} // namespace

NodePtr pickNodeAt(std::span<const NodePtr> list, Point worldPoint) {
    // The list is split into stretches picked from at once; taken in order, each stretch's best
    // replaces the best before it by the same rule as one node replaces another, which gives the
    // answer of one pass.
    const std::size_t runs = threadRunCount(list.size(), NodesPerRun);
    std::vector<Pick> found(runs);
    runOnThreads(runs, [&](std::size_t run) {
        const std::size_t first = runStart(list.size(), runs, run);
        found[run] =
            pickIn(list.subspan(first, runStart(list.size(), runs, run + 1) - first), worldPoint);
    });
    Pick best;
    for (const Pick& pick : found) {
        if (pick.node && replaces(best, pick))
            best = pick;
    }
    return best.node ? *best.node : nullptr;
}

} // namespace quorvia
