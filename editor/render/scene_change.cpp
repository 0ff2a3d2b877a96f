// SPDX-License-Identifier: MIT
#include "editor/render/scene_change.h"

#include <algorithm>

namespace quorvia {
namespace {

// Past this many changed areas, redrawing everything is cheaper than testing each.
constexpr std::size_t kMaxAreas = 2048;

// The same drawing: the same record, or records of the same id with equal fields (resolved
// styles and instances make fresh records of unchanged nodes on every rebuild).
bool sameDrawing(const NodePtr& a, const NodePtr& b) {
    if (a == b)
        return true;
    return a && b && a->id == b->id && *a == *b;
}

bool sameId(const NodePtr& a, const NodePtr& b) {
    return a == b || (a && b && a->id == b->id);
}

std::size_t listSize(const DrawList& list) {
    return std::min(list.nodes.size(), list.reach.size());
}

void add(SceneChange& change, const NodeReach& reach) {
    if (change.everything || !reach.valid)
        return;
    if (change.areas.size() >= kMaxAreas) {
        change.everything = true;
        change.areas.clear();
        return;
    }
    change.areas.push_back(reach);
}

// Same length and the same ids in the same places: only records changed.
bool sameOrder(const DrawList& before, const DrawList& after, SceneChange& change) {
    const std::size_t count = listSize(before);
    if (count != listSize(after))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const NodePtr& a = before.nodes[i];
        const NodePtr& b = after.nodes[i];
        if (a == b)
            continue;
        if (!sameId(a, b))
            return false;
        if (*a == *b)
            continue;
        add(change, before.reach[i]);
        add(change, after.reach[i]);
    }
    return true;
}

} // namespace

SceneChange sceneChange(const DrawList& before, const DrawList& after) {
    SceneChange change;
    if (sameOrder(before, after, change))
        return change;
    change = {};
    // Nodes came, went or moved: what lies between the common start and the common end of the
    // two lists is redrawn.
    const std::size_t countBefore = listSize(before);
    const std::size_t countAfter = listSize(after);
    std::size_t head = 0;
    while (head < countBefore && head < countAfter &&
           sameDrawing(before.nodes[head], after.nodes[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < countBefore - head && tail < countAfter - head &&
           sameDrawing(before.nodes[countBefore - 1 - tail], after.nodes[countAfter - 1 - tail]))
        ++tail;
    for (std::size_t i = head; i < countBefore - tail && !change.everything; ++i)
        add(change, before.reach[i]);
    for (std::size_t i = head; i < countAfter - tail && !change.everything; ++i)
        add(change, after.reach[i]);
    return change;
}

} // namespace quorvia
