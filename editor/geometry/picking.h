// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <span>
#include <string_view>
#include <vector>

namespace quorvia {

// The nodes a click can reach on a page, back to front. The page is `pageId` when that names a
// page, else the first page in document order; with no page the list is empty. From the page
// down, each node's visible children follow it at once, by sortOrder (missing counts 0, ties in
// document order), depth first; unlike the paint order every node type's children are listed
// and instances stand for themselves. A hidden node hides its subtree. Only nodes reachable from
// the page are listed, each once, so parent cycles and missing parents cannot make it loop.
// The listed pointers keep the nodes as they were alive together: while any of them is held, so
// is that version of the whole map.
std::vector<NodePtr> flattenPageNodes(const OrderedMap<NodePtr>& nodes, std::string_view pageId);

// The node a click at the world point selects: of the unlocked nodes of the list that the point
// hits, the one with the smallest box area. On equal areas a node that is not a frame or group
// replaces a frame or group found before it; otherwise the earlier one stays, so of two equal
// boxes the one further back wins. Null when nothing is hit.
NodePtr pickNodeAt(std::span<const NodePtr> list, Point worldPoint);

} // namespace quorvia
