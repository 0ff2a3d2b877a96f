// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/node.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvia {

// The copies one instance adds to a paint order, entries first .. first + count - 1, when they
// are the copies of an earlier instance of the same component moved by (dx, dy): the instance
// has no overrides, and its component no attached line and no picture. `model` is the index,
// among the runs, of that earlier instance's run (its own index for the first). A zoomed-out
// view can then draw every such run from one drawing of its model.
struct InstanceRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t model = 0;
    double dx = 0;
    double dy = 0;
};

// A page as it is drawn and as the tools reach it, built in one walk of its tree whenever what it
// is drawn from changes (buildPageScene, editor/document) and shared, unchanged, by the renderer
// and the canvas tools until the next change. Its two lists differ by design: the paint order
// expands instances and draws only what frames and groups hold, while the pick list names every
// visible node as itself. A line is resolved once: where it is drawn, the pick list and the
// selection lookup hold the very record of the paint order.
struct PageScene {
    // The node map the page was built from; the selection lookup falls back to it.
    OrderedMap<NodePtr> nodes;
    // What is drawn, back to front: linked styles applied, instances expanded, line ends
    // resolved.
    std::vector<NodePtr> paintOrder;
    // Per paint entry, the index in `pickList` of the page node it is drawn for: itself, or the
    // instance it was expanded from.
    std::vector<std::uint32_t> paintSource;
    // The instances of the paint order whose copies repeat an earlier instance's, in order.
    std::vector<InstanceRun> instanceRuns;
    // The nodes a click can reach, in the order of flattenPageNodes, with every line as drawn.
    // Other nodes are as stored (not styled).
    std::vector<NodePtr> pickList;
    // The shapes a line end can attach to: the pick list without lines and texts.
    std::vector<NodePtr> anchorCandidates;
    // The page's own lines in the paint order, by id, at their entry there.
    std::unordered_map<std::string_view, std::uint32_t> drawnLines;

    // The page node the paint entry at `paintIndex` is drawn for.
    const Node& drawnFor(std::size_t paintIndex) const {
        return *pickList[paintSource[paintIndex]];
    }
    // The record the selection chrome and the line end handles work with: a line the page draws
    // with its resolved ends, any other node of the document as stored; null for an unknown id.
    NodePtr forSelection(std::string_view id) const;
};

} // namespace quorvia
