// SPDX-License-Identifier: MIT
#pragma once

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
// emitted. Parent cycles and parents that do not exist cannot make the walk loop: only nodes
// reachable from the page are visited, each parent at most once.
std::vector<NodePtr> paintOrder(const Document& document, std::string_view pageId);

// The three stages of the paint order that belong to other parts of the editor; each is the
// single place where that part plugs in.
//
// Instance expansion: appends what an instance draws (its component's nodes, moved to the
// instance and with its overrides) to `out`; nothing when its component is missing.
void appendInstanceForPaint(const Document& document, const Node& instance,
                            std::vector<NodePtr>& out);
// Style application: the node as it is drawn with its linked colour and text styles.
NodePtr applyStylesForPaint(const Document& document, NodePtr node);
// Line ends: replaces each line of the finished list by a copy whose anchored ends follow the
// nodes they are attached to.
void resolveLineEndsForPaint(const Document& document, std::vector<NodePtr>& nodes);

} // namespace quorvia
