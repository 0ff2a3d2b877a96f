// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/instance_copies.h"
#include "editor/geometry/page_scene.h"
#include "editor/model/document.h"
#include "editor/model/node.h"

#include <string_view>
#include <vector>

namespace quorvia {

// The nodes to paint for a page, back to front. The page is `pageId` when that names a page,
// else the first page in document order; with no page the list is empty. From the page down,
// each parent's visible children are taken by sortOrder (missing counts 0, ties in document
// order); each child is emitted, and a frame's or group's own children follow it, depth first.
// A hidden node hides its whole subtree; pages, and children of other node types, are never
// emitted. An instance is emitted as what it draws: its component's nodes moved to it, with its
// overrides (nothing when its component is missing). Every node is emitted with its linked
// styles applied, and every line with its anchored ends following the nodes they are attached
// to. Parent cycles and parents that do not exist cannot make the walk loop: only nodes
// reachable from the page are visited, each parent at most once.
std::vector<NodePtr> paintOrder(const Document& document, std::string_view pageId);

// The page's scene, all from one walk of its tree: the paint order above, each entry's source,
// the pick list (flattenPageNodes of the same page, every line as drawn), the anchor candidates
// and the index of the page's drawn lines. A line the page draws is resolved once and its one
// record serves the paint order, the pick list and the selection lookup; a line the page lists
// but does not draw (below a node other than a frame or group) is resolved for the pick list.
// With `reuse`, copies the last build made for instances are taken again where nothing they
// were made from changed, and this build's are kept for the next.
PageScene buildPageScene(const Document& document, std::string_view pageId,
                         InstanceCopies* reuse = nullptr);

} // namespace quorvia
