// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/document.h"
#include "editor/document/geometry.h"
#include "editor/document/node.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// Identifiers: the prefix, a hyphen and 8 lowercase hexadecimal digits drawn at random (as the
// first 8 characters of a random version 4 UUID would be), such as "frame-0c3f9a1e". No
// collision check is made. Safe to call from any thread.
std::string makeId(std::string_view prefix);
// Restarts the random source from a seed, so that the ids that follow are reproducible.
void setIdSeed(std::uint64_t seed);

// The display word of a node type: "Frame", "Rectangle", ...; "Page" for pages and for any
// type text that is not a known object type.
std::string_view nodeTypeLabel(NodeType type);
std::string_view nodeTypeLabel(std::string_view typeText);

// The number of nodes of the type in the whole map (every page).
std::size_t countNodesOfType(const OrderedMap<NodePtr>& nodes, NodeType type);
// A new node's name: the label, a space and the number after the `existing` ones of its kind,
// so newNodeName("Rectangle", 2) is "Rectangle 3".
std::string newNodeName(std::string_view label, std::size_t existing);

// The sortOrder that puts a new child in front of the parent's other children: the highest
// sortOrder among them plus 1 (a missing one counts 0), or 0 when there are none. A null
// parent means the pages.
double nextSortOrder(const OrderedMap<NodePtr>& nodes, std::optional<std::string_view> parentId);

// The axis-aligned box used for grouping, alignment, marquee selection, pasting and fitting;
// rotation is ignored. None for pages. A line spans its two ends and is at least 1 wide and
// 1 tall; a text is at least 1 wide and one line tall (fontSize × lineHeight, with 32 and 1.2
// standing in for missing values); any other node is its x, y, width, height (missing
// size: 0).
std::optional<Bounds> getNodeBounds(const Node& node);

// The stored width of a text: 1 when empty, else max(length × fontSize × 0.56,
// fontSize × 0.5), the length counted in UTF-16 code units (line feeds included).
double estimateTextWidth(std::string_view text, double fontSize);

// The wanted page when it names a page; else the page with the lowest sortOrder (ties: document
// order); else "page-1".
std::string resolveActivePageId(const OrderedMap<NodePtr>& nodes,
                                std::optional<std::string_view> wanted = std::nullopt);

// The font families offered for text, in menu order.
inline constexpr std::array<std::string_view, 4> fontFamilies{
    "Inter, sans-serif",
    "-apple-system, BlinkMacSystemFont, sans-serif",
    "Georgia, serif",
    "Menlo, monospace",
};
// How a family is shown in lists: the part before its first comma.
std::string_view fontDisplayName(std::string_view family);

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
